#include "CalcDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "core/Captions.h"
#include "core/EditorState.h"
#include "core/Language.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "create/CreateDialog.h"
#include "create/CreatePreview.h"

namespace {

constexpr float kOperatorFontSize = 10.0f;

// A preview picture: a persistent image that paintEvent only copies.
class PicturePreview : public QWidget {
public:
    PicturePreview(QWidget* parent, const QImage& image) : QWidget(parent), image_(image) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    const QImage& image_;
};

void callMain(void (MainWindowSeam::*call)()) {
    if (MainWindowSeam* main = windowSeams().main) (main->*call)();
}

}  // namespace

CalcDialog::CalcDialog(ClipboardReader readClipboard, QWidget* parent)
    : QDialog(parent), readClipboard_(readClipboard) {
    setObjectName(QStringLiteral("CalcDialog"));
    buildControls();
    Form_Load();
}

CalcDialog::~CalcDialog() = default;

void CalcDialog::buildControls() {
    setFixedSize(664, 222);
    static const char* const kPictures[3] = {"Picture_Src", "Picture_Dest", "Picture_Result"};
    static const char* const kLabels[3] = {"Label_Src", "Label_Dest", "Label_Result"};
    static const int kLeft[3] = {8, 248, 488};
    // A caption may run on over the gap to the next picture ("Clip
    // Board/Created Waveform" is wider than its picture); the last stops at
    // the picture's right edge, inside the dialog.
    static const int kLabelWidth[3] = {232, 232, 168};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(kLabels[i]));
        label->setGeometry(kLeft[i], 6, kLabelWidth[i], 18);
        auto* picture = new PicturePreview(this, previews_[size_t(i)]);
        picture->setObjectName(QString::fromLatin1(kPictures[i]));
        picture->setGeometry(kLeft[i], 26, 168, 120);
        previews_[size_t(i)] = QImage(picture->size(), QImage::Format_RGB32);
        previews_[size_t(i)].fill(Qt::black);
        pictures_[size_t(i)] = picture;
    }
    combComp_ = new QComboBox(this);
    combComp_->setObjectName(QStringLiteral("Comb_Comp"));
    combComp_->setGeometry(184, 74, 56, 24);
    auto button = [this](const char* name, const char* caption, QRect at, void (CalcDialog::*handler)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(at);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    QPushButton* result =
        button("Btn_Result", "&Result", QRect(424, 72, 60, 28), &CalcDialog::Btn_Result_Click);
    QPushButton* cut = button("Btn_Cut", "Clip &Board", QRect(248, 154, 168, 28), &CalcDialog::Btn_Cut_Click);
    QPushButton* create =
        button("Btn_Create", "Created &Waveform", QRect(248, 186, 168, 28), &CalcDialog::Btn_Create_Click);
    QPushButton* ok = button("Btn_OK", "OK", QRect(488, 186, 80, 28), &CalcDialog::Btn_OK_Click);
    QPushButton* cancel =
        button("Btn_Cancel", "Cancel", QRect(576, 186, 80, 28), &CalcDialog::Btn_Cancel_Click);
    ok->setDefault(true);
    const QList<QWidget*> chain = {combComp_, result, cut, create, ok, cancel};
    for (int i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
}

void CalcDialog::Form_Load() {
    Set_CalcDialogText(this);
    Set_FormFont(this, UIFontName, kUIFontSize);
    Set_ControlFont(combComp_, SymbolFontName, kOperatorFontSize);
    if (clsRegistry* registry = Registry()) registry->placeWindow(this);
}

void CalcDialog::Init_CalcDialog() {
    work_.allocate();
    Draw_CalcSource();
    Draw_CalcOperand();
    Draw_CalcResult();
}

void CalcDialog::drawPreview(int index, intptr_t wave, double start) {
    QImage& image = previews_[size_t(index)];
    const double scope = EditRanges[CurWave].MarkB - EditRanges[CurWave].MarkA;
    Draw_Wave_Create(image, wave, start, scope);
    pictures_[size_t(index)]->update();
}

void CalcDialog::Draw_CalcSource() { drawPreview(0, WaveHandle[CurWave], EditRanges[CurWave].MarkA); }
void CalcDialog::Draw_CalcOperand() { drawPreview(1, work_.operand(), 0); }
void CalcDialog::Draw_CalcResult() { drawPreview(2, work_.result(), 0); }

void CalcDialog::Btn_Result_Click() {
    work_.computeResult(combComp_->currentIndex());
    Draw_CalcResult();
}

void CalcDialog::Btn_Cut_Click() {
    work_.takeClipboard(readClipboard_);
    Draw_CalcOperand();
}

void CalcDialog::Btn_Create_Click() {
    CreateForMain = false;
    CreateHost host;
    host.drawCalcOperand = [this] { Draw_CalcOperand(); };
    host.returnToOperation = [this] {
        setEnabled(true);
        activateWindow();
    };
    auto* dialog = new CreateDialog(std::move(host), this);
    if (registerWindow) registerWindow(dialog);
    dialog->Init_CreateDialog(work_.operand());
    if (onCreateOpened) onCreateOpened(*dialog);
    if (!dialog->unloaded()) dialog->exec();
    delete dialog;
    // A cancelled operand was emptied: the preview shows it as it is now.
    Draw_CalcOperand();
}

void CalcDialog::Btn_OK_Click() {
    // OK applies the operation the dialog shows, Result pressed or not: the
    // source, the operand and the operator give the same result again, and
    // a result left from before the last change of operator or operand (or
    // never computed) would write what the dialog no longer shows.
    work_.computeResult(combComp_->currentIndex());
    Save_Undo();
    callMain(&MainWindowSeam::Show_UndoState);
    work_.putResultIntoWave();
    unload();
    accept();
}

void CalcDialog::Btn_Cancel_Click() {
    unload();
    QDialog::reject();
}

void CalcDialog::reject() { Btn_Cancel_Click(); }

// The close box: the same way out as Cancel.
void CalcDialog::closeEvent(QCloseEvent* event) {
    unload();
    event->accept();
}

void CalcDialog::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (isVisible())
        if (clsRegistry* registry = Registry()) registry->keepWindowPosition(this);
    work_.Free_CalcMemory();
    callMain(&MainWindowSeam::Restore_MainWindow);
}

CalcTool::CalcTool(QWidget* parent, std::function<void(QWidget*)> registerWindow,
                   ClipboardReader readClipboard)
    : ModalTool<CalcDialog>(
          [parent, registerWindow, readClipboard] {
              auto* dialog = new CalcDialog(readClipboard, parent);
              // The operand builder it opens hides and shows with the main window too.
              dialog->registerWindow = registerWindow;
              dialog->Init_CalcDialog();
              return dialog;
          },
          registerWindow) {}
