/*
 * Lays out the compress/expand window and passes what the user does to an ElasticSession, which
 * holds the numbers and does the wave work. A field's text is taken when the field is left, by
 * focus loss through eventFilter or by a keyboard button press through FieldCommit. Both lead to
 * leaveField and on to Text_X_LostFocus or Text_Y_LostFocus, which hand the text to the session
 * and write the session's values back. OK, Cancel, Escape and the close box all pass through
 * unload, which ends the session once.
 */
#include "ElasticDialog.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/Captions.h"
#include "core/FieldCommit.h"
#include "core/Language.h"
#include "core/TextBoxHelpers.h"
#include "core/clsRegistry.h"

namespace {

const QColor kWhiteField(0xFF, 0xFF, 0xFF);
const QColor kGreyField(0xC0, 0xC0, 0xC0);

void shade(QWidget* field, bool white) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, white ? kWhiteField : kGreyField);
    field->setPalette(palette);
}

QLineEdit* entryField(QWidget* parent, const QString& name, QRect at) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignRight);
    field->setGeometry(at);
    return field;
}

QLabel* label(QWidget* parent, const QString& name, QRect at, QWidget* buddy = nullptr) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(at);
    if (buddy) l->setBuddy(buddy);
    return l;
}

}  // namespace

ElasticDialog::ElasticDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ElasticDialog"));
    // The controls must exist before Form_Load, which shades, enables and fills the fields through
    // the stored pointers.
    buildControls();
    // A button pressed from the keyboard takes the field being typed in
    // first, as leaving it would; the entries put a refused number back and
    // the button goes on.
    new FieldCommit(this, [this](QWidget* field) {
        leaveField(field);
        return true;
    });
    Form_Load();
}

ElasticDialog::~ElasticDialog() = default;

void ElasticDialog::buildControls() {
    setFixedSize(600, 272);
    auto button = [this](QWidget* parent, const char* name, const char* caption, QRect at,
                         void (ElasticDialog::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(at);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };

    auto* frameX = new QGroupBox(QStringLiteral("X"), this);
    frameX->setObjectName(QStringLiteral("Frame_X"));
    frameX->setGeometry(8, 8, 584, 90);
    for (int row = 0; row < 2; ++row) {
        const int y = 24 + row * 32;
        QLineEdit* x = entryField(frameX, QStringLiteral("Text_X(%1)").arg(row), QRect(104, y, 130, 24));
        QLineEdit* y2 = entryField(frameX, QStringLiteral("Text_X(%1)").arg(row + 2), QRect(318, y, 130, 24));
        label(frameX, QStringLiteral("Label(%1)").arg(row), QRect(10, y, 92, 24), x);
        label(frameX, QStringLiteral("Label(%1)").arg(row + 2), QRect(238, y, 78, 24));
        // The result's samples at A and B: shown, never typed in.
        y2->setReadOnly(true);
        // Click focus keeps the read-outs out of the Tab order, while their text can still be
        // selected and copied.
        y2->setFocusPolicy(Qt::ClickFocus);
        shade(y2, false);
        textX_[size_t(row)] = x;
        textX_[size_t(row + 2)] = y2;
    }
    btnLength_ =
        button(frameX, "Btn_Length", "Fit Length", QRect(456, 24, 120, 56), &ElasticDialog::Btn_Length_Click);

    auto* frameY = new QGroupBox(QStringLiteral("Y"), this);
    frameY->setObjectName(QStringLiteral("Frame_Y"));
    frameY->setGeometry(8, 104, 584, 124);
    static const char* const kOptions[2] = {"&Max/Min", "Amp/&Offs"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(kOptions[i]), frameY);
        option->setObjectName(QStringLiteral("Opt_Y(%1)").arg(i));
        option->setGeometry(10, 24 + i * 30, 124, 24);
        // setChecked does not send clicked, so the preset below never reaches Opt_Y_Click;
        // Form_Load calls it for the starting state.
        connect(option, &QRadioButton::clicked, this, [this, i] { Opt_Y_Click(i); });
        optY_[size_t(i)] = option;
    }
    optY_[0]->setChecked(true);
    // Maximum and minimum in the first column, amplitude and offset in the
    // second; the labels of index 1 name the first pair.
    for (int i = 0; i < 4; ++i) {
        // For i = 2 this gives column 1, row 0: the field at x 426, y 24, named by Label_Amp(0).
        // For i = 1 it gives column 0, row 1: x 206, y 54 and Label_Offs(1).
        const int column = i / 2, row = i % 2;
        const int y = 24 + row * 30;
        QLineEdit* field =
            entryField(frameY, QStringLiteral("Text_Y(%1)").arg(i), QRect(206 + column * 220, y, 130, 24));
        const QString labelName =
            row == 0 ? QStringLiteral("Label_Amp(%1)") : QStringLiteral("Label_Offs(%1)");
        QLabel* l = label(frameY, labelName.arg(1 - column), QRect(138 + column * 220, y, 66, 24), field);
        (row == 0 ? labelAmp_ : labelOffs_)[size_t(1 - column)] = l;
        textY_[size_t(i)] = field;
    }
    QPushButton* peak =
        button(frameY, "Btn_Peak", "Fit Peak-Peak", QRect(206, 86, 150, 28), &ElasticDialog::Btn_Peak_Click);
    btnAmpl_ =
        button(frameY, "Btn_Ampl", "Fit Amplitude", QRect(362, 86, 214, 28), &ElasticDialog::Btn_Ampl_Click);

    QPushButton* ok = button(this, "Btn_OK", "OK", QRect(424, 236, 80, 28), &ElasticDialog::Btn_OK_Click);
    QPushButton* cancel =
        button(this, "Btn_Cancel", "Cancel", QRect(512, 236, 80, 28), &ElasticDialog::Btn_Cancel_Click);
    ok->setDefault(true);

    for (QLineEdit* field : {textX_[0], textX_[1], textY_[0], textY_[1], textY_[2], textY_[3]})
        field->installEventFilter(this);
    const QList<QWidget*> chain = {textX_[0], textX_[1], btnLength_, optY_[0], optY_[1], textY_[0], textY_[1],
                                   textY_[2], textY_[3], peak,       btnAmpl_, ok,       cancel};
    for (int i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
}

void ElasticDialog::Form_Load() {
    Set_ElasticDialogText(this);
    Set_FormFont(this, UIFontName, kUIFontSize);
    if (clsRegistry* registry = Registry()) registry->placeWindow(this);
    Opt_Y_Click(optY_[0]->isChecked() ? 0 : 1);
    // Opening fills the session's values from the selection, so it must come before the two Show
    // calls. It also takes the undo step, which means that building the dialog already changes the
    // undo state.
    session_.open();
    Show_X_Values();
    Show_Y_Values();
}

// Only the view changes here: the session is not told, and the greyed pair keeps following the
// values through Show_Y_Values. Index 0 enables fields 0 and 1 and greys 2 and 3; index 1 does the
// reverse.
void ElasticDialog::Opt_Y_Click(int index) {
    const bool maxMin = index == 0;
    for (int i = 0; i < 4; ++i) {
        const bool active = (i < 2) == maxMin;
        textY_[size_t(i)]->setEnabled(active);
        shade(textY_[size_t(i)], active);
    }
    labelAmp_[1]->setEnabled(maxMin);
    labelOffs_[1]->setEnabled(maxMin);
    labelAmp_[0]->setEnabled(!maxMin);
    labelOffs_[0]->setEnabled(!maxMin);
}

void ElasticDialog::Show_X_Values() {
    for (int i = 0; i < 4; ++i) textX_[size_t(i)]->setText(session_.xText(i));
}

void ElasticDialog::Show_Y_Values() {
    for (int i = 0; i < 4; ++i) textY_[size_t(i)]->setText(session_.yText(i));
}

void ElasticDialog::Text_X_LostFocus(int index) {
    if (index < 0 || index > 1) return;  // the result's read-outs take no input
    QLineEdit* field = textX_[size_t(index)];
    // A taken position rebuilds the wave, so the read-outs are renewed with it. A refused or
    // unchanged one only puts the stored value back into this field. The levels are not rewritten,
    // as a position entry leaves them alone.
    if (session_.Text_X_Entered(index, field->text()))
        Show_X_Values();
    else
        field->setText(session_.xText(index));
}

void ElasticDialog::Text_Y_LostFocus(int index) {
    if (index < 0 || index > 3) return;
    QLineEdit* field = textY_[size_t(index)];
    // One level entry changes others of the four, as a new maximum does to amplitude and offset,
    // and it moves the samples shown in the X frame, so both groups are rewritten.
    if (session_.Text_Y_Entered(index, field->text())) {
        Show_X_Values();
        Show_Y_Values();
    } else {
        field->setText(session_.yText(index));
    }
}

// The fit buttons also renew the result's read-outs at A and B, which every
// change of the range or its level moves.
void ElasticDialog::Btn_Length_Click() {
    session_.Btn_Length_Click();
    Show_X_Values();
}

void ElasticDialog::Btn_Peak_Click() {
    session_.Btn_Peak_Click();
    Show_X_Values();
    Show_Y_Values();
}

void ElasticDialog::Btn_Ampl_Click() {
    session_.Btn_Ampl_Click();
    Show_X_Values();
    Show_Y_Values();
}

void ElasticDialog::Btn_OK_Click() {
    // Must be cleared before unload, because the session's close puts the starting wave back while
    // it is set.
    session_.RestoreOnClose = false;
    unload();
    accept();
}

void ElasticDialog::Btn_Cancel_Click() {
    unload();
    // The base class is named outright: this class's own reject calls this handler and would
    // recurse.
    QDialog::reject();
}

void ElasticDialog::reject() { Btn_Cancel_Click(); }

// The close box: the same way out as Cancel.
void ElasticDialog::closeEvent(QCloseEvent* event) {
    unload();
    event->accept();
}

void ElasticDialog::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // The position is kept only while the window is visible, so unload has to run before accept or
    // reject hides it.
    if (isVisible())
        if (clsRegistry* registry = Registry()) registry->keepWindowPosition(this);
    // The session ends first, so that the main window is handed back when the wave is already kept
    // or restored.
    session_.close();
    if (MainWindowSeam* main = windowSeams().main) main->Restore_MainWindow();
}

void ElasticDialog::leaveField(const QObject* field) {
    // Hiding the window can take the focus from a field. After unload such a late entry would
    // rebuild the wave over the one just restored, so it is dropped.
    if (!field || unloaded_) return;
    for (int i = 0; i < 2; ++i)
        if (field == textX_[size_t(i)]) Text_X_LostFocus(i);
    for (int i = 0; i < 4; ++i)
        if (field == textY_[size_t(i)]) Text_Y_LostFocus(i);
}

bool ElasticDialog::moveFocusFrom(const QObject* field) {
    QWidget* next = nullptr;
    if (field == textX_[0])
        next = textX_[1];
    else if (field == textX_[1])
        next = btnLength_;
    else if (field == textY_[0])
        next = textY_[1];
    else if (field == textY_[1] || field == textY_[2] || field == textY_[3])
        next = btnAmpl_;
    if (next == nullptr) return false;
    // Moving the focus sends FocusOut to the field being left, and that event, not the key, takes
    // its entry.
    next->setFocus(Qt::TabFocusReason);
    return true;
}

bool ElasticDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            if (auto* w = qobject_cast<QWidget*>(watched)) Select_AllText(w);
            break;
        case QEvent::FocusOut: {
            if (!Is_FieldLeft(event)) break;
            leaveField(watched);
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool moveKey = key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter;
            // Returning true swallows the key; otherwise Return would go on to the dialog and
            // press OK, its default button.
            if (moveKey && moveFocusFrom(watched)) return true;
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

ElasticTool::ElasticTool(QWidget* parent, std::function<void(QWidget*)> registerWindow)
    : ModalTool<ElasticDialog>([parent] { return new ElasticDialog(parent); }, std::move(registerWindow)) {}
