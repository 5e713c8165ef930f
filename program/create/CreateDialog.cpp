/*
 * Runs the waveform creation dialog: it builds the controls, lays them out in pixels and carries
 * user input to a CreateSession, which holds the page and computes the wave. Text fields are taken
 * when focus leaves them, so button handlers that need current values first commit the focused
 * field. Results come back through the view methods, which refill controls from the session's
 * page, and Make_Wave() must run before redrawPreview() for the picture to match. The global
 * ControlsUpdating suppresses repainting while controls are filled by code. One guarded unload
 * step serves each way of closing.
 */
#include "CreateDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cmath>

#include "core/Captions.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/TextBoxHelpers.h"
#include "core/UnitConv.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "create/LineBreaks.h"

namespace {

const QColor kWhiteField(0xFF, 0xFF, 0xFF);
const QColor kGreyField(0xC0, 0xC0, 0xC0);

// Which parameter fields each standard function shows.
constexpr bool kVisibleFields[5][8] = {
    {true, true, true, true, true, false, false, false},     // Sin
    {true, true, true, true, true, true, false, false},      // Triangle
    {true, true, true, true, true, false, true, true},       // Square
    {true, true, true, false, false, false, false, false},   // Noise
    {true, true, false, false, false, false, false, false},  // DC
};

// The preview picture: a persistent image that paintEvent only copies; the
// mouse goes to the dialog.
class PreviewPicture : public QWidget {
public:
    // The image is held by reference, so when redrawPreview() assigns a new QImage to preview_
    // this widget paints the new one without being told.
    PreviewPicture(QWidget* parent, const QImage& image) : QWidget(parent), image_(image) {
        // Without tracking, Qt sends move events only while a button is down, and the pointer
        // shape could not follow the mouse before a drag starts.
        setMouseTracking(true);
        // Qt does not clear the background of an opaque widget, so the image must cover the whole
        // area; redrawPreview() keeps its size equal to the widget's.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    std::function<void(QMouseEvent*)> pressed, moved, released;
    std::function<void()> resized;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (pressed) pressed(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (moved) moved(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (released) released(e);
    }
    void resizeEvent(QResizeEvent*) override {
        if (resized) resized();
    }

private:
    const QImage& image_;
};

// The 13 x 13 pictures of the page buttons: bar and triangle left, triangle
// left, triangle right, triangle and bar right.
QIcon pageButtonIcon(int index) {
    QImage image(13, 13, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const bool left = index < 2;
    // The triangle points to its tip: index 0 and 1 have the tip at x = 3 and the base at x = 9,
    // index 2 and 3 the reverse. The bar of index 0 starts at x = 1 and that of index 3 at x = 10,
    // each just beyond the tip.
    const int tip = left ? 3 : 9, base = left ? 9 : 3;
    p.drawPolygon(QPolygon({QPoint(tip, 6), QPoint(base, 1), QPoint(base, 11)}));
    if (index == 0) p.drawRect(1, 1, 2, 11);
    if (index == 3) p.drawRect(10, 1, 2, 11);
    return QIcon(QPixmap::fromImage(image));
}

// Host commands are optional: an empty std::function would throw when called, so it is tested
// first and the user gets a message instead.
void runOrNotAvailable(const std::function<void()>& hook) {
    if (hook)
        hook();
    else
        Show_NotAvailable();
}

}  // namespace

// The order matters. The session must exist before buildControls(), since the connected handlers
// use it, and Form_Load() needs both the controls and the session. The session gets this object as
// its view while no control exists yet, so view calls are usable only after buildControls().
CreateDialog::CreateDialog(CreateHost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
    setObjectName(QStringLiteral("CreateDialog"));
    session_ = std::make_unique<CreateSession>(static_cast<CreateView*>(this), host_);
    buildControls();
    Form_Load();
}

CreateDialog::~CreateDialog() = default;

// A twip is 1/1440 inch. At 96 dpi, 15 twips make one pixel, so twips(3) rounds 0.2 to 0 and
// twips(8) rounds 0.53 to 1; small margins may vanish, which is why layOut() puts a floor under
// some of them.
int CreateDialog::twips(int t) const { return int(std::lround(t * logicalDpiX() / 1440.0)); }

QSize CreateDialog::sizeHint() const {
    return {twips(kCreateDialogOpenWidthTwips), twips(kCreateDialogOpenHeightTwips)};
}

// Creates each control once, as a child of the dialog or of one of its frames, so Qt deletes them
// with their parent. Controls inside a frame mostly get fixed positions here; those that depend on
// the dialog's size are placed by layOut().
void CreateDialog::buildControls() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MenuBar"));
    menuFile_ = menuBar_->addMenu(QStringLiteral("&File"));
    menuFile_->setObjectName(QStringLiteral("Menu_File"));
    menuFile_->menuAction()->setObjectName(QStringLiteral("Menu_File"));
    // The action is returned so that a caller can keep it; only the All Page Clear action is kept,
    // because Init_CreateDialog() enables it by mode.
    auto addAction = [this](QMenu* menu, const char* name, const char* text, void (CreateDialog::*slot)()) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addAction(menuFile_, "Menu_FileOpen", "&Open...", &CreateDialog::Menu_FileOpen_Click);
    addAction(menuFile_, "Menu_FileSave", "&Save...", &CreateDialog::Menu_FileSave_Click);
    addAction(menuFile_, "Menu_Print", "&Print...", &CreateDialog::Menu_Print_Click);
    QMenu* edit = menuBar_->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Menu_Edit"));
    edit->menuAction()->setObjectName(QStringLiteral("Menu_Edit"));
    addAction(edit, "Menu_Clear", "&Page Clear", &CreateDialog::Menu_Clear_Click);
    menuAllClear_ = addAction(edit, "Menu_AllClear", "&All Page Clear", &CreateDialog::Menu_AllClear_Click);

    line1_ = new QFrame(this);
    line1_->setObjectName(QStringLiteral("Line1"));
    line1_->setFrameShape(QFrame::HLine);
    line1_->setFrameShadow(QFrame::Sunken);

    auto* labelWave = new QLabel(QStringLiteral("Func&tion"), this);
    // layOut() finds this label by its object name, as no member points to it; renaming it here
    // alone would leave it unplaced.
    labelWave->setObjectName(QStringLiteral("Label_Wave"));
    combWave_ = new QComboBox(this);
    combWave_->setObjectName(QStringLiteral("Comb_Wave"));
    labelWave->setBuddy(combWave_);
    // This signal comes for changes made by code as well as by the user, but not when the index
    // stays the same. selectFunction() therefore also ends in Comb_Wave_Click() whenever it really
    // changes the entry.
    connect(combWave_, &QComboBox::currentIndexChanged, this, [this] { Comb_Wave_Click(); });

    panelScope_ = new QFrame(this);
    panelScope_->setObjectName(QStringLiteral("Panel_Scope"));
    auto* labelScope = new QLabel(QStringLiteral("Area(&X)"), panelScope_);
    labelScope->setObjectName(QStringLiteral("Label_Scope_X"));
    auto* labelTo = new QLabel(QStringLiteral("to"), panelScope_);
    labelTo->setObjectName(QStringLiteral("Label_To"));
    labelTo->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 2; ++i) {
        textX_[size_t(i)] = new QLineEdit(panelScope_);
        textX_[size_t(i)]->setObjectName(QStringLiteral("Text_X(%1)").arg(i));
        textX_[size_t(i)]->setMaxLength(12);
        textX_[size_t(i)]->setAlignment(Qt::AlignRight);
        // The filter gives eventFilter() the focus and key events of the field. A field without it
        // would never be taken over when left, nor have its text selected on entry.
        textX_[size_t(i)]->installEventFilter(this);
    }
    labelScope->setBuddy(textX_[0]);
    labelScope->setGeometry(2, 4, 56, 20);
    textX_[0]->setGeometry(58, 3, 104, 22);
    labelTo->setGeometry(162, 4, 18, 20);
    textX_[1]->setGeometry(180, 3, 104, 22);

    frameStd_ = new QGroupBox(QStringLiteral("Standard"), this);
    frameStd_->setObjectName(QStringLiteral("Frame_Std"));
    static const char* const kParamLabels[8] = {"DC &Offset", "Si&ze",     "&Amplitude", "&Period",
                                                "P&hase",     "Sym&metry", "Duty&Ratio", "Tra&nsition"};
    for (int i = 0; i < 8; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kParamLabels[i]), frameStd_);
        label->setObjectName(QStringLiteral("Label_Param(%1)").arg(i));
        auto* field = new QLineEdit(frameStd_);
        field->setObjectName(QStringLiteral("Text(%1)").arg(i));
        field->setMaxLength(i == 0 ? 9 : 8);
        field->setAlignment(Qt::AlignRight);
        field->installEventFilter(this);
        label->setBuddy(field);
        // Two columns of four, filled downwards: field 5 gets column 1, row 1, so its label stands
        // at x = 208, y = 43 and its edit field at x = 296.
        const int column = i / 4, row = i % 4;
        label->setGeometry(8 + column * 200, 18 + row * 25, 86, 22);
        field->setGeometry(96 + column * 200, 18 + row * 25, 96, 22);
        labelParam_[size_t(i)] = label;
        text_[size_t(i)] = field;
    }

    frameExpr_ = new QGroupBox(QStringLiteral("Compute"), this);
    frameExpr_->setObjectName(QStringLiteral("Frame_Expr"));
    auto* labelConst = new QLabel(QStringLiteral("&Constant"), frameExpr_);
    labelConst->setObjectName(QStringLiteral("Label_Const"));
    txtConst_ = new QPlainTextEdit(frameExpr_);
    txtConst_->setObjectName(QStringLiteral("Txt_Const"));
    // Tab must leave this multi-line editor instead of inserting a tab character; fieldKeyPress()
    // does not handle this field.
    txtConst_->setTabChangesFocus(true);
    txtConst_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtConst_->installEventFilter(this);
    labelConst->setBuddy(txtConst_);
    txtExpr_ = new QLineEdit(frameExpr_);
    txtExpr_->setObjectName(QStringLiteral("Txt_Expr"));
    txtExpr_->setMaxLength(int(kExprTextChars));
    txtExpr_->installEventFilter(this);
    btnComp_ = new QPushButton(QStringLiteral("Co&mpute"), frameExpr_);
    btnComp_->setObjectName(QStringLiteral("Btn_Comp"));
    // Push buttons in a QDialog are auto-default unless told otherwise and would take Enter while
    // focused. Switching that off here and on the other buttons leaves Enter to btnOK_, the one
    // default button.
    btnComp_->setAutoDefault(false);
    connect(btnComp_, &QPushButton::clicked, this, &CreateDialog::Btn_Comp_Click);
    labelConst->setGeometry(8, 16, 90, 18);

    auto* picture = new PreviewPicture(this, preview_);
    picture->setObjectName(QStringLiteral("PictWave"));
    picture->pressed = [this](QMouseEvent* e) { PictWave_MouseDown(e); };
    picture->moved = [this](QMouseEvent* e) { PictWave_MouseMove(e); };
    picture->released = [this](QMouseEvent*) { drag_.release(); };
    picture->resized = [this] { redrawPreview(); };
    // pictWave_ is set only after the callbacks are in place; redrawPreview() tests it, so a
    // redraw asked for earlier does nothing.
    pictWave_ = picture;
    for (QLabel** label : {&labelMax_, &labelMin_, &labelOffs_}) *label = new QLabel(this);
    labelMax_->setObjectName(QStringLiteral("Label_Max"));
    labelMin_->setObjectName(QStringLiteral("Label_Min"));
    labelOffs_->setObjectName(QStringLiteral("Label_Offs"));
    for (QLabel* label : {labelMax_, labelMin_, labelOffs_})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    panelPage_ = new QFrame(this);
    panelPage_->setObjectName(QStringLiteral("Panel_Page"));
    txtPage_ = new QLineEdit(panelPage_);
    txtPage_->setObjectName(QStringLiteral("Txt_Page"));
    txtPage_->setMaxLength(3);
    txtPage_->setAlignment(Qt::AlignCenter);
    txtPage_->installEventFilter(this);
    txtPage_->setGeometry(4, 4, 40, 24);
    static const char* const kPageTips[4] = {"First page in effect", "Previous page", "Next page",
                                             "Last page in effect"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(panelPage_);
        button->setObjectName(QStringLiteral("Cmd_Page(%1)").arg(i));
        button->setIcon(pageButtonIcon(i));
        button->setIconSize(QSize(13, 13));
        button->setAutoDefault(false);
        button->setToolTip(QString::fromLatin1(kPageTips[i]));
        button->setGeometry(48 + i * 26, 4, 24, 24);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] { Cmd_Page_Click(i); });
        cmdPage_[size_t(i)] = button;
    }
    static const char* const kEffectCaptions[2] = {"Effect", "No Effect"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(kEffectCaptions[i]), panelPage_);
        option->setObjectName(QStringLiteral("Opt_effect(%1)").arg(i));
        // "No Effect" needs more room than "Effect"; both stay inside the
        // 320-pixel page panel.
        option->setGeometry(i == 0 ? 156 : 228, 6, i == 0 ? 72 : 88, 20);
        // clicked() is sent for user actions only, not for setChecked(), so showEffectOption() can
        // update the buttons without changing the page's Effect through this handler.
        connect(option, &QRadioButton::clicked, this, [this, i] { Opt_effect_Click(i); });
        optEffect_[size_t(i)] = option;
    }
    btnConfirm_ = new QPushButton(QStringLiteral("All Page O&K"), panelPage_);
    btnConfirm_->setObjectName(QStringLiteral("Btn_Confirm"));
    btnConfirm_->setAutoDefault(false);
    btnConfirm_->setGeometry(4, 32, 120, 26);
    connect(btnConfirm_, &QPushButton::clicked, this, &CreateDialog::Btn_Confirm_Click);

    btnOK_ = new QPushButton(QStringLiteral("Pa&ge OK"), this);
    btnOK_->setObjectName(QStringLiteral("Btn_OK"));
    btnOK_->setDefault(true);
    connect(btnOK_, &QPushButton::clicked, this, &CreateDialog::Btn_OK_Click);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("Btn_Cancel"));
    btnCancel_->setAutoDefault(false);
    connect(btnCancel_, &QPushButton::clicked, this, &CreateDialog::Btn_Cancel_Click);

    // The order of the controls as the user meets them.
    QList<QWidget*> chain = {combWave_, textX_[0], textX_[1]};
    for (QLineEdit* t : text_) chain << t;
    chain << txtConst_ << txtExpr_ << btnComp_ << txtPage_;
    for (QPushButton* b : cmdPage_) chain << b;
    chain << optEffect_[0] << optEffect_[1] << btnConfirm_ << btnOK_ << btnCancel_;
    // setTabOrder() links two widgets at a time, so each neighbouring pair is linked in turn.
    // Hidden or disabled controls stay in the chain and Qt skips them.
    for (int i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);

    resize(twips(kCreateDialogMinWidthTwips), twips(kCreateDialogMinHeightTwips));
}

// Sets the state that holds before a page is prepared. DialogCancelled starts as true because
// closeDialog() turns it into the result code: unless something clears it, the dialog ends as
// Rejected.
void CreateDialog::Form_Load() {
    Set_CreateDialogText(this);
    Set_FormFont(this, UIFontName, kUIFontSize);
    session_->SyncEffectOption = true;
    if (clsRegistry* registry = Registry()) registry->placeWindow(this);
    session_->DialogCancelled = true;
    session_->PageModified = true;
    CreateSession::seedRandom();
}

// Brings the dialog into one of two modes and shows the current page. For the main window pages,
// range, size field and File menu are usable; otherwise they are hidden or disabled, and the
// session works with operandBuffer. The session must be prepared first, since all values shown
// below are read from its page.
void CreateDialog::Init_CreateDialog(intptr_t operandBuffer) {
    const bool forMain = CreateForMain;
    session_->prepare(forMain, operandBuffer);
    const CreatePage& p = session_->page();
    menuAllClear_->setEnabled(forMain);
    panelPage_->setVisible(forMain);
    panelScope_->setEnabled(forMain);
    menuFile_->menuAction()->setEnabled(forMain);
    text_[kParamSize]->setEnabled(forMain);
    setFieldShade(text_[kParamSize], forMain);
    for (QLineEdit* x : textX_) setFieldShade(x, forMain);
    if (forMain) txtPage_->setText(QString::number(CurPage));
    textX_[0]->setText(Text_XValueLong(p.PageStart));
    textX_[1]->setText(Text_XValueLong(p.PageEnd));
    showEffectOption(p.Effect != 0);
    showParameters();
    txtConst_->setPlainText(displayLineBreaks(p.ConstText));
    txtExpr_->setText(p.ExprText);
    // Selecting the entry can fire Comb_Wave_Click() before the wave is made; the flag keeps
    // redrawPreview() from drawing until then. It must be cleared before the redraw below, which
    // would otherwise return at once.
    ControlsUpdating = true;
    selectFunction(p.WaveKind);
    // If the list already stood on this entry no signal came, so the fields are shown explicitly.
    showFunctionFields(combWave_->currentIndex());
    ControlsUpdating = false;
    // The scale labels convert full scale, its negative and zero into the current Y unit. They are
    // set only here, so a change of unit needs another call of this method.
    labelMax_->setText(Text_YValue(32767));
    labelMin_->setText(Text_YValue(-32767));
    labelOffs_->setText(Text_YValue(0));
    session_->Make_Wave(CurPage);
    redrawPreview();
    session_->Set_PageMarker();
}

void CreateDialog::setFieldShade(QWidget* field, bool white) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, white ? kWhiteField : kGreyField);
    field->setPalette(palette);
}

void CreateDialog::showParameters() {
    const CreatePage& p = session_->page();
    for (int i = 0; i < 8; ++i) text_[size_t(i)]->setText(CreateSession::parameterText(p, i));
}

// Shows the parameter fields or the expression frame; both frames share one rectangle, so just one
// may be visible. A kind outside both ranges, such as -1 for no selection, leaves the display as
// it was.
void CreateDialog::showFunctionFields(int kind) {
    if (kind >= kWaveSin && kind <= kWaveDC) {
        for (int i = 0; i < 8; ++i) {
            labelParam_[size_t(i)]->setVisible(kVisibleFields[kind][i]);
            text_[size_t(i)]->setVisible(kVisibleFields[kind][i]);
        }
        frameStd_->setVisible(true);
        frameExpr_->setVisible(false);
    } else if (kind == kWaveExpression) {
        frameExpr_->setVisible(true);
        frameStd_->setVisible(false);
    }
}

// For a listed kind the combo box's change signal does the rest of the work, including
// showFunctionFields().
void CreateDialog::selectFunction(int kind) {
    if (kind >= kWaveSin && kind <= kWaveExpression) {
        combWave_->setCurrentIndex(kind);
        return;
    }
    // A kind read from a file that the list does not have selects nothing.
    const QSignalBlocker block(combWave_);
    // With signals blocked Comb_Wave_Click() does not run, so the session is not handed -1 as a
    // chosen function and the frames stay as they are.
    combWave_->setCurrentIndex(-1);
}

// Refills the controls from the session's page without computing or drawing the wave. Only the
// texts belonging to the page's function are written; showPageAfterRead() adds the others itself.
// The caller decides whether ControlsUpdating is set around it.
void CreateDialog::Change_Parameter() {
    const CreatePage& p = session_->page();
    selectFunction(p.WaveKind);
    textX_[0]->setText(Text_XValueLong(p.PageStart));
    textX_[1]->setText(Text_XValueLong(p.PageEnd));
    if (p.WaveKind == kWaveExpression) {
        txtConst_->setPlainText(displayLineBreaks(p.ConstText));
        txtExpr_->setText(p.ExprText);
    } else {
        showParameters();
    }
    // The session can switch this off, and the option buttons then keep their state while the rest
    // of the page is shown.
    if (session_->SyncEffectOption) showEffectOption(p.Effect != 0);
}

void CreateDialog::showPageAfterRead() {
    txtPage_->setText(QString::number(CurPage));
    // The function shown is the page's, not a choice of the user: no first touch.
    ControlsUpdating = true;
    Change_Parameter();
    ControlsUpdating = false;
    // Texts of an expression page are shown whatever the function, so that
    // no field keeps the text of a page that was reset.
    txtConst_->setPlainText(displayLineBreaks(session_->page().ConstText));
    txtExpr_->setText(session_->page().ExprText);
    showParameters();
    // ControlsUpdating is already cleared here, so the redraw takes effect, and the wave is
    // computed first so that it shows the page just read.
    session_->Make_Wave(CurPage);
    redrawPreview();
}

void CreateDialog::showEffectOption(bool effect) { optEffect_[effect ? 0 : 1]->setChecked(true); }
void CreateDialog::showPageNumber(int page) { txtPage_->setText(QString::number(page)); }
void CreateDialog::showRange() {
    textX_[0]->setText(Text_XValueLong(session_->page().PageStart));
    textX_[1]->setText(Text_XValueLong(session_->page().PageEnd));
}
void CreateDialog::repaintPreview() { redrawPreview(); }

// Qt keeps override cursors on a stack, so each call with true needs one with false, or the wait
// cursor stays for the whole application.
void CreateDialog::setBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Draws the wave already computed into preview_ and schedules the repaint. It computes nothing
// itself, so after a change to the page Make_Wave() comes first.
void CreateDialog::redrawPreview() {
    if (ControlsUpdating || !pictWave_) return;
    const QSize size = pictWave_->size();
    // The image is replaced only when the widget's size differs. At least 1 x 1 is kept because a
    // QImage with a zero side is null and cannot be painted on.
    if (preview_.size() != size) preview_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const CreatePage& p = session_->page();
    // Only a page of the main window starts somewhere along the wave; an operand is drawn from its
    // buffer's beginning.
    const double start = session_->forMain() ? p.PageStart : 0.0;
    Draw_Wave_Create(preview_, CreateTarget, start, p.Param[kParamSize]);
    pictWave_->update();
}

void CreateDialog::unload() {
    if (unloaded_) return;
    // The flag is set before hide(), because hiding can move the focus: leaveField() then ignores
    // the field's FocusOut and no text is taken over during closing. It also makes a second call
    // do nothing, so Form_QueryUnload() runs once.
    unloaded_ = true;
    // The position is stored before hide() and only for a visible window.
    if (isVisible())
        if (clsRegistry* registry = Registry()) registry->keepWindowPosition(this);
    hide();
    session_->Form_QueryUnload();
}

void CreateDialog::closeDialog() {
    unload();
    // DialogCancelled is read after unload(), so the result code reflects anything
    // Form_QueryUnload() did to the flag.
    done(session_->DialogCancelled ? Rejected : Accepted);
}

// The close box: the same way out as every other, never refused.
void CreateDialog::closeEvent(QCloseEvent* event) {
    // QDialog's own handler would go through reject() and so Btn_Cancel_Click(); this override
    // replaces it and unloads directly.
    unload();
    event->accept();
}

// QDialog calls this for Escape, which therefore acts exactly like the Cancel button.
void CreateDialog::reject() { Btn_Cancel_Click(); }

// Enforces the minimum outer size, then places the controls. A minimized window is skipped, since
// its size says nothing about the layout to use.
void CreateDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (windowState() & Qt::WindowMinimized) return;
    // The outer size never falls below the minimum; the frame is what the
    // window system adds around the inner area.
    const QSize frame = frameGeometry().size() - size();
    // Qt's minimum applies to the inner area, so the frame is subtracted: with an outer minimum of
    // 400 pixels and 16 pixels of frame, the inner width may not fall below 384.
    const int minW = twips(kCreateDialogMinWidthTwips) - frame.width();
    const int minH = twips(kCreateDialogMinHeightTwips) - frame.height();
    setMinimumSize(minW, minH);
    if (width() < minW || height() < minH) {
        resize(std::max(width(), minW), std::max(height(), minH));
        // The resize brings another resize event with a valid size, and that one does the layout.
        // Each direction is raised separately, so a side that is large enough keeps its length.
        return;
    }
    layOut();
}

// Fixed heights are stacked from the top and the page panel and buttons hang from the bottom; the
// preview takes what remains between them.
void CreateDialog::layOut() {
    const int w = width(), h = height();
    const int top = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, w, top);
    line1_->setGeometry(0, top, w - twips(3), 2);
    if (QWidget* label = findChild<QWidget*>(QStringLiteral("Label_Wave")))
        label->setGeometry(6, top + 10, 62, 20);
    combWave_->setGeometry(70, top + 8, 120, 24);
    panelScope_->setGeometry(196, top + 6, 288, 30);
    const QRect frameRect(4, top + 40, w - 4 - twips(3), 126);
    frameStd_->setGeometry(frameRect);
    frameExpr_->setGeometry(frameRect);
    txtConst_->setGeometry(8, 34, frameRect.width() - 16, 50);
    txtExpr_->setGeometry(8, 92, frameRect.width() - 110, 24);
    btnComp_->setGeometry(frameRect.width() - 96, 92, 88, 26);
    const int buttonH = 26;
    panelPage_->setGeometry(0, h - twips(3) - 62, 320, 62);
    // The buttons keep the page panel's 4 pixels off the bottom and as many
    // off the right edge: flush with the edge their borders are cut off.
    const int edge = std::max(4, twips(3));
    btnCancel_->setGeometry(w - edge - 80, h - buttonH - edge, 80, buttonH);
    btnOK_->setGeometry(w - 80 - 90 - edge - std::max(2, twips(3)), h - buttonH - edge, 90, buttonH);
    // QRect::bottom() is the last row inside the rectangle. With a menu 22 pixels high the frame
    // covers rows 62 to 187, so the picture starts at 193 and five rows stay free.
    const int pictTop = frameRect.bottom() + 6;
    const int pictLeft = 64;
    const int pictBottom = panelPage_->y() - twips(8);
    // In a window too small for everything the difference could be zero or negative; width and
    // height are held at 1 or more.
    pictWave_->setGeometry(pictLeft, pictTop, std::max(1, w - twips(3) - pictLeft),
                           std::max(1, pictBottom - pictTop));
    const int labelH = 18;
    labelMax_->setGeometry(0, pictTop, pictLeft - 4, labelH);
    labelOffs_->setGeometry(0, pictTop + pictWave_->height() / 2 - labelH / 2 + twips(3), pictLeft - 4,
                            labelH);
    labelMin_->setGeometry(0, pictTop + pictWave_->height() - labelH - twips(1), pictLeft - 4, labelH);
    // Needed even though the picture redraws on its own resize: that event does not come when its
    // size is unchanged, and is delayed while it is hidden.
    redrawPreview();
}

// ---- entries ----

void CreateDialog::Comb_Wave_Click() {
    const int k = combWave_->currentIndex();
    showFunctionFields(k);
    session_->Comb_Wave_Click(k);
}

// The session takes the typed text and returns the text to show, so the field ends up with the
// session's form of the value rather than the raw input.
void CreateDialog::Text_LostFocus(int index) {
    text_[size_t(index)]->setText(session_->Text_LostFocus(index, text_[size_t(index)]->text()));
}

// Both ends go to the session and both are rewritten, because taking one end may affect how the
// other is shown; index tells which one was left.
void CreateDialog::Text_X_LostFocus(int index) {
    const CreateSession::RangeTexts shown =
        session_->Text_X_LostFocus(index, textX_[0]->text(), textX_[1]->text());
    textX_[0]->setText(shown.start);
    textX_[1]->setText(shown.end);
}

void CreateDialog::Txt_Const_LostFocus() {
    // The editor separates lines with a plain newline. This conversion is the counterpart of
    // displayLineBreaks(), used when the page's text is shown.
    session_->Txt_Const_LostFocus(windowsLineBreaks(txtConst_->toPlainText()));
}

void CreateDialog::Txt_Expr_LostFocus() { session_->Txt_Expr_LostFocus(txtExpr_->text()); }

void CreateDialog::Txt_Page_LostFocus() {
    const QString text = txtPage_->text();
    session_->pageFieldLeft(text);
}

// Finds the field by its pointer and runs its handler; a widget that is none of the fields, such
// as a button, matches nothing. Both a real loss of focus and commitFocusedField() come through
// here.
void CreateDialog::leaveField(const QObject* field) {
    if (!field || unloaded_) return;
    for (int i = 0; i < 8; ++i)
        if (field == text_[size_t(i)]) Text_LostFocus(i);
    for (int i = 0; i < 2; ++i)
        if (field == textX_[size_t(i)]) Text_X_LostFocus(i);
    if (field == txtConst_) Txt_Const_LostFocus();
    if (field == txtExpr_) Txt_Expr_LostFocus();
    if (field == txtPage_) Txt_Page_LostFocus();
}

// A button pressed by its access key or Enter leaves the focus where it is:
// the field being typed in is taken first, as if it had been left.
void CreateDialog::commitFocusedField() { leaveField(focusWidget()); }

// Moves to the next parameter field that can be used, skipping those the function hides and a
// disabled size field. For DC, leaving field 1 finds 2 to 7 hidden and goes on to the first page
// button, or to OK when the page panel is hidden.
void CreateDialog::focusAfterText(int index) {
    for (int j = index + 1; j < 8; ++j) {
        QLineEdit* next = text_[size_t(j)];
        if (next->isEnabled() && next->isVisible()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    if (session_->forMain())
        cmdPage_[0]->setFocus(Qt::TabFocusReason);
    else
        btnOK_->setFocus(Qt::TabFocusReason);
}

// Makes Enter move on like Tab in the listed fields. True means the key is used up, so Enter does
// not also press the default button; moving the focus takes the text over through FocusOut.
// Shift+Tab arrives as Key_Backtab and follows the normal tab order, as do keys in the constant
// and expression fields.
bool CreateDialog::fieldKeyPress(QObject* watched, int key) {
    const bool moveKey = key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!moveKey) return false;
    for (int i = 0; i < 8; ++i) {
        if (watched == text_[size_t(i)]) {
            focusAfterText(i);
            return true;
        }
    }
    if (watched == textX_[0]) {
        textX_[1]->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (watched == textX_[1] || watched == txtPage_) {
        optEffect_[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool CreateDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            if (auto* w = qobject_cast<QWidget*>(watched)) Select_AllText(w);
            break;
        case QEvent::FocusOut: {
            // Not each FocusOut counts as leaving the field; those that do not pass this test
            // leave the typed text unprocessed.
            if (!Is_FieldLeft(event)) break;
            leaveField(watched);
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // This comes before the page field's character filter, which would otherwise swallow
            // Enter and Tab because they carry a character.
            if (fieldKeyPress(watched, key->key())) return true;
            if (watched == txtPage_) {
                // Digits, Backspace and Delete only; keys without a
                // character (arrows, Home) still move the cursor.
                const QString t = key->text();
                const bool editingKey = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
                const bool digit = t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9');
                const bool command =
                    key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
                // Returning true drops the key. "7" passes and "a" does not; the left arrow has no
                // text and passes, but Ctrl with the left arrow is dropped because of the
                // modifier.
                if (!editingKey && !digit && (!t.isEmpty() || command)) return true;
            }
            break;
        }
        case QEvent::MouseButtonPress:
            for (QPushButton* b : cmdPage_)
                if (watched == b) pageButtonPressedByMouse_ = true;
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- page commands ----

void CreateDialog::Cmd_Page_Click(int index) {
    session_->Cmd_Page_Click(index);
    if (pageButtonPressedByMouse_) {
        // The release of the mouse shows the page once more, now with its
        // Effect; from the keyboard the option buttons stay as they were.
        pageButtonPressedByMouse_ = false;
        Change_Parameter();
    }
}

void CreateDialog::Opt_effect_Click(int index) { session_->Opt_effect_Click(index); }

void CreateDialog::Menu_Clear_Click() { session_->Menu_Clear_Click(); }
void CreateDialog::Menu_AllClear_Click() { session_->AllClear(); }

void CreateDialog::Menu_FileOpen_Click() {
    if (!host_.fileOpen) {
        Show_NotAvailable();
        return;
    }
    // The host's command may have changed the page, so the wave is computed again before drawing,
    // whatever the outcome.
    host_.fileOpen();
    session_->Make_Wave(CurPage);
    redrawPreview();
}

void CreateDialog::Menu_FileSave_Click() {
    // A menu does not count on the field having been left: the text still being typed is taken
    // first, so that the host saves current values.
    commitFocusedField();
    runOrNotAvailable(host_.fileSave);
}

void CreateDialog::Menu_Print_Click() { runOrNotAvailable(host_.print); }

void CreateDialog::Btn_Comp_Click() {
    commitFocusedField();
    session_->Btn_Comp_Click();
}

void CreateDialog::Btn_Confirm_Click() {
    commitFocusedField();
    session_->Btn_Confirm_Click();
}

void CreateDialog::Btn_OK_Click() {
    // Enter in the expression field reaches this button without moving the focus, so its text
    // would be missing from the page without this step. Cancel does no such commit.
    commitFocusedField();
    session_->Btn_OK_Click();
}

void CreateDialog::Btn_Cancel_Click() { session_->Btn_Cancel_Click(); }

// ---- preview ----

void CreateDialog::PictWave_MouseDown(QMouseEvent* event) {
    const QPointF pos = event->position();
    // The drag gets the picture's size and the page's function along with the position, so that it
    // can work out what was grabbed. The button's release ends it.
    drag_.press(event->button(), event->modifiers(), float(pos.x()), float(pos.y()),
                float(pictWave_->width()), float(pictWave_->height()), session_->page().WaveKind);
}

void CreateDialog::PictWave_MouseMove(QMouseEvent* event) {
    const QPointF pos = event->position();
    const float x = float(pos.x()), y = float(pos.y());
    CreatePage& p = session_->page();
    // The pointer shape is chosen on each move, with or without a drag; the page changes only
    // further down, when Dragging is set.
    switch (PreviewDrag::pointerAt(x, y, float(pictWave_->width()), float(pictWave_->height()), p.WaveKind)) {
        case PreviewDrag::Pointer::Arrow:
            pictWave_->setCursor(Qt::ArrowCursor);
            return;  // nothing else happens on an expression page
        case PreviewDrag::Pointer::SizeFDiag:
            pictWave_->setCursor(Qt::SizeFDiagCursor);
            break;
        case PreviewDrag::Pointer::SizeHor:
            pictWave_->setCursor(Qt::SizeHorCursor);
            break;
        case PreviewDrag::Pointer::SizeAll:
            pictWave_->setCursor(Qt::SizeAllCursor);
            break;
        case PreviewDrag::Pointer::Unchanged:
            break;
    }
    if (!drag_.Dragging) return;
    // The drag works on the page itself and returns one bit for each parameter field to refresh: a
    // value of 5 rewrites fields 0 and 2. The other fields keep their text, and the wave is then
    // computed from the page.
    const unsigned changed = drag_.move(x, y, p);
    for (int i = 0; i < 8; ++i)
        if (changed & (1u << i)) text_[size_t(i)]->setText(CreateSession::parameterText(p, i));
    session_->Make_Wave(CurPage);
    redrawPreview();
}
