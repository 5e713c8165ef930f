/*
 * Shows a modal about box whose size follows from its texts. The constructor creates the controls
 * and calls Form_Load, which fills in the texts, sets the font, measures the controls and places
 * them through layoutVersionDialog. The box is centred on its owner at load and again at each
 * show. However it is closed, the owner is enabled before the dialog is hidden.
 */
#include "VersionDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "core/Captions.h"
#include "core/Language.h"

namespace {

int max3(int a, int b, int c) { return std::max({a, b, c}); }

// The designed place of the first line; the rest follows from the texts.
constexpr int kLabel1Top = 12;

}  // namespace

// Works from sizes alone, without widgets. With a top of 12, labels 16 high and a button 24 high,
// the tops are 12, 32, 56 and 80 and the height is 109. The width comes from the labels only: a
// widest label of 200 gives 220, so a button must fit into that.
VersionLayout layoutVersionDialog(int label1Top, QSize label1, QSize label2, QSize label3, QSize button) {
    VersionLayout out;
    const int top2 = label1Top + label1.height() + 4;
    const int top3 = top2 + label2.height() + 8;
    const int width = max3(label1.width(), label2.width(), label3.width()) + 20;
    const int buttonTop = top3 + label3.height() + 8;
    const int height = buttonTop + button.height() + 5;
    // The halving drops a remainder: a width of 80 in 221 leaves 70 pixels on the left and 71 on
    // the right.
    auto centred = [width](int top, QSize size) {
        return QRect((width - size.width()) / 2, top, size.width(), size.height());
    };
    out.label1 = centred(label1Top, label1);
    out.label2 = centred(top2, label2);
    out.label3 = centred(top3, label3);
    out.button = centred(buttonTop, button);
    out.client = QSize(width, height);
    return out;
}

VersionDialog::VersionDialog(QWidget* owner) : QDialog(owner), owner_(owner) {
    setObjectName(QStringLiteral("VersionDialog"));
    setModal(true);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->hide();
    command1_ = new QPushButton(QStringLiteral("OK"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setDefault(true);
    connect(command1_, &QPushButton::clicked, this, &VersionDialog::Command1_Click);
    // Comes last because the load uses all three labels and the button.
    Form_Load();
}

void VersionDialog::Form_Load() {
    for (QLabel* label : {label1_, label2_, label3_}) {
        label->setWordWrap(false);
        // Plain text keeps characters such as < in a text from being read as markup.
        label->setTextFormat(Qt::PlainText);
    }
    Set_VersionText(this);
    label3_->setVisible(true);
    Set_FormFont(this, UIFontName, kUIFontSize);

    // Measures with the final text and font, so both must be set before this; a later change of
    // either would need the layout done again.
    for (QLabel* label : {label1_, label2_, label3_}) label->adjustSize();
    command1_->adjustSize();
    const VersionLayout layout =
        layoutVersionDialog(kLabel1Top, label1_->size(), label2_->size(), label3_->size(), command1_->size());
    label1_->setGeometry(layout.label1);
    label2_->setGeometry(layout.label2);
    label3_->setGeometry(layout.label3);
    command1_->setGeometry(layout.button);
    setFixedSize(layout.client);

    centreOnOwner();
}

// The owner pointer turns null if the owner is destroyed, and the box then stays where it is.
void VersionDialog::centreOnOwner() {
    if (!owner_) return;
    // Centred on the owner's outer rectangle with the dialog's own outer
    // size; the frame is known only once the window exists, so the show
    // centres again.
    const QRect outer = owner_->frameGeometry();
    // An owner at left 100 and 800 wide puts a box 220 wide at 100 + 400 - 110 = 390.
    const QSize own = frameGeometry().size();
    // move() places a window by its frame.
    move(outer.left() + outer.width() / 2 - own.width() / 2,
         outer.top() + outer.height() / 2 - own.height() / 2);
}

// The base class may place the dialog itself, so the centring follows it. A box the user has moved
// returns to the centre when shown again.
void VersionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnOwner();
}

// Can run several times in one closing, since the OK button calls it directly and again through
// accept and done; repeating it changes nothing.
void VersionDialog::enableOwner() {
    if (owner_) owner_->setEnabled(true);
}

void VersionDialog::Command1_Click() {
    enableOwner();
    accept();
}

void VersionDialog::Form_QueryUnload() { enableOwner(); }

// For a visible dialog the base handler calls reject, so closing by the frame also passes through
// done and gives the rejected result.
void VersionDialog::closeEvent(QCloseEvent* event) {
    // Closing through the frame is never refused.
    Form_QueryUnload();
    event->accept();
    QDialog::closeEvent(event);
}

void VersionDialog::done(int result) {
    // Escape closes the box too; the owner comes back the same way.
    enableOwner();
    QDialog::done(result);
}
