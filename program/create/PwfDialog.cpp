/*
 * Lets the user pick a waveform definition, set its parameters by entry field or scroll bar and
 * watch the curve, and on OK puts the generated points into the current wave. A change of
 * definition or value ends in Make_PwfExpr, which reads the entry fields, generates into
 * createTarget_ and redraws. Values are kept in the program-wide PwfDefinitions. Form_Load has to
 * run before exec(), and OK, Cancel, Escape and the close box all end in Form_QueryUnload. The
 * flags scrollGuard_, generating_ and closing_ stop the handlers from setting each other off.
 */
#include "PwfDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "CreatePreview.h"
#include "PwfGeneration.h"
#include "PwfUtil.h"
#include "brontal.h"
#include "core/Captions.h"
#include "core/CreatePages.h"
#include "core/FieldCommit.h"
#include "core/Language.h"
#include "core/MessageService.h"
#include "core/Messages.h"
#include "core/NumberText.h"
#include "core/TextBoxHelpers.h"
#include "core/UnitConv.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "vellix.h"

namespace {

// The smallest outer size of the dialog, in twips.
constexpr int kMinWidthTwips = 6135;
constexpr int kMinHeightTwips = 5925;
// The inner size it opens at, in twips: the parameter scroll bar long
// enough to set a value with the mouse, the preview as wide as the page.
constexpr int kOpenWidthTwips = 8400;
constexpr int kOpenHeightTwips = 6900;
// The preview leaves this much of the inner height to the controls above
// it (152) and the buttons below it (27).
constexpr int kPictureTop = 152;
constexpr int kPictureLeft = 68;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

// A twip is 1/1440 inch, so 6135 twips at 96 dpi are 409 pixels.
int twipsToPixels(int twips, int dpi) { return static_cast<int>(std::lround(double(twips) * dpi / 1440.0)); }

// "OK", the program's title, no icon.
void showNotice(int code) {
    MessageBoxRequest box;
    box.title = QCoreApplication::applicationName();
    box.text = Get_ErrMessage(code);
    messageService().showMessage(box);
}

// Returns the widget it names, so that creating, naming and storing fit in one expression. The
// object names matter: Init_PwfDisplay finds its menu actions by them.
template <class W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

// ---- the preview surface ----

// ---- construction ----

PwfDialog::PwfDialog(QWidget* parent, PwfDialogHost host) : QDialog(parent), host_(std::move(host)) {
    setObjectName(QStringLiteral("PwfDialog"));
    setModal(true);
    buildControls();
    // The callback's result tells whether the field's entry was accepted. leaveField maps the
    // widget to its parameter and accepts widgets that are no parameter field.
    auto* commit = new FieldCommit(this, [this](QWidget* field) { return leaveField(field); });
    // The bar sets the chosen parameter without taking the focus.
    commit->takeBeforeControl(hScroll1_);
}

PwfDialog::~PwfDialog() { releaseList(); }

void PwfDialog::releaseList() {
    // Unregisters only while this dialog is the registered list, so a second call does nothing and
    // a list registered by someone else stays. The cast matters because the list base may lie at
    // another address than the dialog itself.
    if (&pwfDefinitionList() == static_cast<PwfDefinitionList*>(this)) {
        setPwfDefinitionList(nullptr);
    }
}

void PwfDialog::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menuBar = named(new QMenuBar(this), QStringLiteral("MenuBar"));
    layout->setMenuBar(menuBar);
    auto addMenu = [this, menuBar](const char* name, const char* caption) {
        QMenu* menu = menuBar->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("_popup"));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setParent(this);
        return menu;
    };
    auto addItem = [this](QMenu* menu, const char* name, const char* caption, const char* keys) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setParent(this);
        action->setObjectName(QString::fromLatin1(name));
        if (keys != nullptr) {
            action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        }
        return action;
    };
    QMenu* file = addMenu("Menu_File", "&File");
    connect(addItem(file, "Menu_FileOpen", "&Open...", "Ctrl+O"), &QAction::triggered, this,
            &PwfDialog::Menu_FileOpen_Click);
    connect(addItem(file, "Menu_FileSave", "&Save...", "Ctrl+S"), &QAction::triggered, this,
            &PwfDialog::Menu_FileSave_Click);
    QAction* sepa = file->addSeparator();
    sepa->setParent(this);
    sepa->setObjectName(QStringLiteral("Menu_Sepa"));
    connect(addItem(file, "Menu_Print", "&Print...", "Ctrl+P"), &QAction::triggered, this,
            &PwfDialog::Menu_Print_Click);
    // The create dialog's page commands, kept by name and never shown.
    QMenu* edit = addMenu("Menu_Edit", "&Edit");
    addItem(edit, "Menu_Clear", "&Clear", nullptr);
    addItem(edit, "Menu_AllClear", "&All Clear", nullptr);
    edit->menuAction()->setVisible(false);

    canvas_ = named(new QWidget(this), QStringLiteral("Canvas"));
    layout->addWidget(canvas_);
    // The controls on the canvas are placed by hand, so eventFilter watches for its resize and
    // calls Form_Resize.
    canvas_->installEventFilter(this);

    line1_ = named(new QFrame(canvas_), QStringLiteral("Line1"));
    line1_->setFrameShape(QFrame::HLine);
    line1_->setFrameShadow(QFrame::Sunken);

    comb_Wave_ = named(new QComboBox(canvas_), QStringLiteral("Comb_Wave"));
    auto* labelWave = named(new QLabel(QStringLiteral("Func&tion"), canvas_), QStringLiteral("Label_Wave"));
    labelWave->setBuddy(comb_Wave_);
    labelWave->setGeometry(6, 8, 64, 18);
    comb_Wave_->setGeometry(72, 6, 240, 22);

    // The covered expression frame of the create dialog, kept by name; it
    // lies under the parameter frame and is never shown.
    frame_Expr_ = named(new QGroupBox(canvas_), QStringLiteral("Frame_Expr"));
    named(new QLineEdit(frame_Expr_), QStringLiteral("Txt_Const"));
    named(new QLineEdit(frame_Expr_), QStringLiteral("Txt_Expr"));
    named(new QPushButton(frame_Expr_), QStringLiteral("Btn_Comp"));
    named(new QLabel(frame_Expr_), QStringLiteral("Label_Const"));
    named(new QLabel(frame_Expr_), QStringLiteral("Label_Other"));
    frame_Expr_->hide();
    named(new QLabel(canvas_), QStringLiteral("Label_Unit"))->hide();

    frame_Std_ =
        named(new QGroupBox(QStringLiteral("[Parameter Setting]"), canvas_), QStringLiteral("Frame_Std"));
    for (int i = 0; i < 6; ++i) {
        labelParam_[size_t(i)] = named(new QLabel(frame_Std_), QStringLiteral("Label_Param(%1)").arg(i));
        text_[size_t(i)] = named(new QLineEdit(frame_Std_), QStringLiteral("Text(%1)").arg(i));
        labelParam_[size_t(i)]->setBuddy(text_[size_t(i)]);
        // The sixth field shares the row of the fifth, at y = 16 + 20*4 = 96. They never show
        // together: a definition has at most five parameters, and Show_PwfParams leaves the sixth
        // hidden.
        const int y = 16 + 20 * (i < 5 ? i : 4);
        labelParam_[size_t(i)]->setGeometry(8, y + 1, 92, 18);
        text_[size_t(i)]->setGeometry(104, y, 84, 19);
        text_[size_t(i)]->installEventFilter(this);
        text_[size_t(i)]->hide();
        labelParam_[size_t(i)]->hide();
    }
    comb_PrmSel_ = named(new QComboBox(frame_Std_), QStringLiteral("Comb_PrmSel"));
    auto* labelPrmSel =
        named(new QLabel(QStringLiteral("Var Prmtr"), frame_Std_), QStringLiteral("Label_PrmSel"));
    labelPrmSel->setBuddy(comb_PrmSel_);
    labelPrmSel->setGeometry(204, 16, 140, 18);
    comb_PrmSel_->setGeometry(204, 36, 150, 22);
    hScroll1_ = named(new QScrollBar(Qt::Horizontal, frame_Std_), QStringLiteral("HScroll1"));
    hScroll1_->setRange(0, 0);

    pictWave_ = named(new PictureBox(canvas_), QStringLiteral("PictWave"));
    label_Max_ = named(new QLabel(canvas_), QStringLiteral("Label_Max"));
    label_Offs_ = named(new QLabel(canvas_), QStringLiteral("Label_Offs"));
    label_Min_ = named(new QLabel(canvas_), QStringLiteral("Label_Min"));
    for (QLabel* l : {label_Max_, label_Offs_, label_Min_}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->resize(kPictureLeft - 4, 16);
    }

    btn_OK_ = named(new QPushButton(QStringLiteral("OK"), canvas_), QStringLiteral("Btn_OK"));
    btn_Cancel_ = named(new QPushButton(QStringLiteral("Cancel"), canvas_), QStringLiteral("Btn_Cancel"));
    btn_OK_->setDefault(true);
    btn_OK_->resize(kButtonWidth, kButtonHeight);
    btn_Cancel_->resize(kButtonWidth, kButtonHeight);

    // Keyboard order as the controls stand on the dialog.
    QWidget* order[] = {comb_Wave_, text_[0],     text_[1],  text_[2], text_[3],
                        text_[4],   comb_PrmSel_, hScroll1_, btn_OK_,  btn_Cancel_};
    // Each call puts one control behind the one before it, so the chain has to be built from front
    // to back.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }

    connect(comb_Wave_, &QComboBox::currentIndexChanged, this, &PwfDialog::Comb_Wave_Click);
    connect(comb_PrmSel_, &QComboBox::currentIndexChanged, this, &PwfDialog::Comb_PrmSel_Click);
    connect(hScroll1_, &QScrollBar::valueChanged, this, &PwfDialog::HScroll1_Change);
    connect(pictWave_, &PictureBox::resized, this, &PwfDialog::Draw_Wave_PWF);
    connect(btn_OK_, &QPushButton::clicked, this, &PwfDialog::Btn_OK_Click);
    connect(btn_Cancel_, &QPushButton::clicked, this, &PwfDialog::Btn_Cancel_Click);

    resize(twipsToPixels(kMinWidthTwips, logicalDpiX()), twipsToPixels(kMinHeightTwips, logicalDpiY()));
}

// ---- load ----

void PwfDialog::Form_Load() {
    Set_PwfDialogText(this);
    Set_FormFont(this, UIFontName, kUIFontSize);
    ActiveWindowId = kWindowPwf;

    // The definitions' expressions expect x in the user unit over 0..1 and
    // values in the user unit over -1..1.
    const PwfUnitChange change = forcePwfUserUnits(DeviceInfo);
    // The host learns of the unit changes before the notices appear, Y first (1) and then X (0).
    // The host callbacks are optional, so each one is tested before its call.
    if (host_.unitChanged) {
        if (change.yUnit) {
            host_.unitChanged(1);
        }
        if (change.xUnit) {
            host_.unitChanged(0);
        }
    }
    if (change.xUnit || change.yUnit) {
        showNotice(35);
        if (host_.refreshMainWindow) {
            host_.refreshMainWindow();
        }
    }
    // Separate from the unit notice: when both the units and the ranges had to change, the user
    // sees two messages, one after the other.
    if (change.ranges) {
        showNotice(36);
        if (host_.refreshMainWindow) {
            host_.refreshMainWindow();
        }
    }

    Init_PwfDisplay();
    if (clsRegistry* registry = Registry()) {
        registry->placeWindow(this);
    }

    // Set before anything can close the dialog, so that any end other than OK is reported as
    // Rejected.
    cancelled_ = true;
    {
        // While this scope lives, Comb_Wave_Click, Comb_PrmSel_Click and Draw_Wave_PWF return at
        // once; scrollGuard_ does the same for HScroll1_Change. Without them, filling the controls
        // would count as input from the user.
        const ControlsUpdatingScope updating;
        scrollGuard_ = true;
        Load_PwfDefinitions();
        // From here on the parameter files work on this dialog's list. releaseList takes the
        // registration back on closing and in the destructor, so no pointer to a dead dialog stays
        // registered.
        setPwfDefinitionList(this);
        Fill_PwfList();
        Show_PwfParams(0);
        isWaveIdx_ = 0;
        Set_PwfScroll(0, 0);
        Set_PwfScrollValue(0, 0);
        scrollGuard_ = false;
        // Has to follow Show_PwfParams, because the generation reads the texts of the entry fields
        // and not the values in the table.
        Make_PwfExpr(kPwfPreview);
    }
    // The preview was generated while the controls were being filled, when
    // no drawing happens.
    Draw_Wave_PWF();
}

void PwfDialog::Init_PwfDisplay() {
    // The lookups are used without a null test, so these names have to match the ones given in
    // buildControls.
    findChild<QAction*>(QStringLiteral("Menu_File"))->setEnabled(true);
    findChild<QAction*>(QStringLiteral("Menu_AllClear"))->setEnabled(true);
    createTarget_ = CreateBuffer;
    // The labels show the codes 32767, -32767 and 0 in the current Y unit, which is why Form_Load
    // forces the units before it calls this.
    label_Max_->setText(Text_YValue(32767));
    label_Min_->setText(Text_YValue(-32767));
    label_Offs_->setText(Text_YValue(0));
    if (host_.drawMainWave) {
        host_.drawMainWave();
    }
}

void PwfDialog::Fill_PwfList() {
    const QSignalBlocker block(comb_Wave_);
    comb_Wave_->clear();
    // Slots without a definition get an entry too, with whatever name they hold, so that the list
    // index is also the slot number in PwfDefinitions.
    for (const PwfDefinition& d : PwfDefinitions) {
        comb_Wave_->addItem(d.Name);
    }
    comb_Wave_->setCurrentIndex(0);
}

// Fills the fields and the parameter list from one definition and hides and empties the fields it
// does not use. With the parameter list's signals blocked, Comb_PrmSel_Click does not run, so the
// scroll range is set at the end. The bar's position is left to the caller, through
// Set_PwfScrollValue.
void PwfDialog::Show_PwfParams(int definition) {
    const PwfDefinition& d = PwfDefinitions[size_t(std::clamp(definition, 0, kPwfDefinitionCount - 1))];
    {
        const QSignalBlocker block(comb_PrmSel_);
        comb_PrmSel_->clear();
        for (int p = 0; p < kPwfParamCount; ++p) {
            QLineEdit* text = text_[size_t(p)];
            QLabel* label = labelParam_[size_t(p)];
            if (p < d.ParamCount) {
                const PwfParam& param = d.Params[size_t(p)];
                text->setText(formatPwfValue(param.Value, param.Step));
                label->setText(param.ParamLabel);
                comb_PrmSel_->addItem(param.ParamLabel);
                text->show();
                label->show();
            } else {
                text->hide();
                label->hide();
                text->clear();
                label->clear();
            }
        }
        comb_PrmSel_->setCurrentIndex(d.ParamCount > 0 ? 0 : -1);
    }
    Set_PwfScroll(definition, 0);
}

void PwfDialog::Set_PwfScroll(int definition, int param) {
    const PwfDefinition& d = PwfDefinitions[size_t(std::clamp(definition, 0, kPwfDefinitionCount - 1))];
    // A parameter outside the definition, such as -1 from an empty list, gets the default range.
    const PwfScrollRange range =
        param >= 0 && param < d.ParamCount ? pwfScrollRange(d.Params[size_t(param)]) : PwfScrollRange{};
    // setRange may move the bar to keep it within the new limits; that is no
    // move of the user's.
    const bool guard = scrollGuard_;
    scrollGuard_ = true;
    hScroll1_->setRange(range.minimum, range.maximum);
    hScroll1_->setEnabled(range.enabled);
    scrollGuard_ = guard;
}

// Moves the bar to the stored value. Callers raise scrollGuard_ first; otherwise HScroll1_Change
// would take the move for the user's and write the value of the bar's position back over the
// stored one. The range has to be set before this, as setValue keeps within the present range.
void PwfDialog::Set_PwfScrollValue(int definition, int param) {
    const PwfDefinition& d = PwfDefinitions[size_t(std::clamp(definition, 0, kPwfDefinitionCount - 1))];
    if (param < 0 || param >= d.ParamCount) {
        return;
    }
    const PwfParam& p = d.Params[size_t(param)];
    hScroll1_->setValue(pwfScrollPosition(p, pwfScrollRange(p)));
}

// ---- the definition list as the parameter files see it ----

int PwfDialog::selectedIndex() const { return comb_Wave_->currentIndex(); }

QString PwfDialog::itemText(int index) const {
    return index >= 0 && index < comb_Wave_->count() ? comb_Wave_->itemText(index) : QString();
}

void PwfDialog::selectItem(int index) {
    // Selecting shows that definition; the same item again shows it anew,
    // as a loaded file may have changed its values.
    if (comb_Wave_->currentIndex() == index) {
        Comb_Wave_Click(index);
    } else {
        comb_Wave_->setCurrentIndex(index);
    }
}

// ---- handlers ----

void PwfDialog::showDefinition() {
    Show_PwfParams(isWaveIdx_);
    Set_PwfScroll(isWaveIdx_, 0);
    scrollGuard_ = true;
    Set_PwfScrollValue(isWaveIdx_, 0);
    scrollGuard_ = false;
    Make_PwfExpr(kPwfPreview);
    pictWave_->update();
}

void PwfDialog::Comb_Wave_Click(int index) {
    // An index of -1 means that nothing is selected, and there is no slot to show for it.
    if (ControlsUpdating || index < 0) {
        return;
    }
    isWaveIdx_ = index;
    showDefinition();
}

void PwfDialog::Comb_PrmSel_Click(int index) {
    if (ControlsUpdating) {
        return;
    }
    // Choosing a parameter changes no value: the guard keeps the bar's jump to the new range and
    // position from being stored, and no new curve is generated.
    scrollGuard_ = true;
    Set_PwfScroll(isWaveIdx_, index);
    Set_PwfScrollValue(isWaveIdx_, index);
    scrollGuard_ = false;
}

void PwfDialog::HScroll1_Change(int position) {
    if (scrollGuard_) {
        return;
    }
    const int p = comb_PrmSel_->currentIndex();
    PwfDefinition& d = PwfDefinitions[size_t(isWaveIdx_)];
    if (p < 0 || p >= d.ParamCount) {
        return;
    }
    PwfParam& param = d.Params[size_t(p)];
    const double v = pwfValueAtPosition(param, pwfScrollRange(param), position);
    // The value takes the way through the field's text, so the table holds exactly what the field
    // shows. At step 0.01 a position worth 0.1234 shows as "0.12", and 0.12 is stored.
    text_[size_t(p)]->setText(formatPwfValue(v, param.Step));
    param.Value = parseStrictNumber(text_[size_t(p)]->text()).value_or(v);
    Make_PwfExpr(kPwfPreview);
}

// Takes a field's entry into the table and returns whether it was accepted. Text that is no number
// is replaced by the stored value. A number beyond a limit is replaced by that limit in the field
// only: with Max 10, an entry of 12 turns into 10 and is refused, and 10 reaches the table when
// the field is next checked.
bool PwfDialog::Text_Validate(int index) {
    // While the dialog closes, fields still lose the focus as they hide; their texts must no
    // longer change the table.
    if (closing_) {
        return true;
    }
    PwfDefinition& d = PwfDefinitions[size_t(isWaveIdx_)];
    if (index < 0 || index >= d.ParamCount) {
        return true;
    }
    QLineEdit* text = text_[size_t(index)];
    PwfParam& param = d.Params[size_t(index)];
    const std::optional<double> v = parseStrictNumber(text->text());
    if (!v) {
        showStoredValue(index);
        return false;
    }
    if (*v > param.Max || *v < param.Min) {
        text->setText(numberQText(*v > param.Max ? param.Max : param.Min));
        text->selectAll();
        return false;
    }
    text->setText(formatPwfValue(*v, param.Step));
    param.Value = parseStrictNumber(text->text()).value_or(*v);
    // The bar stands for the parameter chosen in the list, so it follows only when that is the one
    // just entered.
    if (comb_PrmSel_->currentIndex() == index) {
        scrollGuard_ = true;
        Set_PwfScrollValue(isWaveIdx_, index);
        scrollGuard_ = false;
    }
    Make_PwfExpr(kPwfPreview);
    return true;
}

void PwfDialog::showStoredValue(int index) {
    const PwfDefinition& d = PwfDefinitions[size_t(std::clamp(isWaveIdx_, 0, kPwfDefinitionCount - 1))];
    if (index < 0 || index >= d.ParamCount) {
        return;
    }
    // No message says why the text was refused, so the field must not keep
    // showing it: what it shows is what the next action uses, as after a
    // value beyond a limit.
    QLineEdit* text = text_[size_t(index)];
    text->setText(formatPwfValue(d.Params[size_t(index)].Value, d.Params[size_t(index)].Step));
    text->selectAll();
}

bool PwfDialog::leaveField(const QWidget* field) {
    for (int i = 0; i < int(text_.size()); ++i) {
        if (field == text_[size_t(i)]) {
            return Text_Validate(i);
        }
    }
    return true;
}

bool PwfDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == canvas_ && event->type() == QEvent::Resize) {
        Form_Resize();
        // Not consumed, so the canvas still handles its own resize event.
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        if (watched != text_[size_t(i)]) {
            continue;
        }
        switch (event->type()) {
            case QEvent::FocusIn:
                // After the click that gave the focus has placed the cursor.
                QTimer::singleShot(0, text_[size_t(i)], &QLineEdit::selectAll);
                break;
            case QEvent::FocusOut: {
                // Is_FieldLeft decides whether this loss of focus counts as leaving the field. The
                // event goes on to the line edit whether or not the entry was accepted.
                if (Is_FieldLeft(event)) Text_Validate(i);
                break;
            }
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // Enter takes the entry here rather than pressing OK; Tab
                // takes it as the focus leaves.
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    Text_Validate(i);
                    // Consuming the key keeps it from the dialog, whose default button is OK.
                    return true;
                }
                break;
            }
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Generates the curve for the entries as they stand in the fields, a preview or the whole length
// according to mode, and returns true only when it was made. On a bad entry the focus goes to the
// field at fault; a refusal by the generation brings a message. In these cases the picture is not
// redrawn.
bool PwfDialog::Make_PwfExpr(int mode) {
    // A message box of this generation can move the focus out of a field,
    // whose check would start another one; and once the dialog is closing,
    // the focus leaving a field as it hides must not generate again into
    // the buffer just cleared.
    if (generating_ || closing_) {
        return false;
    }
    // Each return below has to clear this flag again, or no later generation would run. It stays
    // set through the focus changes and the message further down, because those can bring
    // Text_Validate back here.
    generating_ = true;
    PwfEntries entries;
    entries.definition = isWaveIdx_;
    for (int p = 0; p < kPwfParamCount; ++p) {
        entries.texts[size_t(p)] = text_[size_t(p)]->text();
    }
    // ypk_ carries this value from one generation to the next: it goes in here and is taken back
    // after a run with valid entries.
    entries.Ypk = ypk_;
    const PwfDefinition& d = PwfDefinitions[size_t(std::clamp(isWaveIdx_, 0, kPwfDefinitionCount - 1))];
    // A slot without a definition (pwf.fnc missing or holding fewer than
    // 25) has no expression: its preview is empty and nothing is wrong.
    if (mode == kPwfPreview && d.ExprTemplate.trimmed().isEmpty()) {
        // Only a preview takes this way out. On OK an empty template goes on to the generation,
        // whose outcome decides whether the dialog may close.
        W_ClearMemory(createTarget_, 0, pwfPointCount(mode, createTarget_));
        Draw_Wave_PWF();
        generating_ = false;
        return false;
    }
    // Checked ahead of the generation to decide on the wait cursor. With a faulty entry the same
    // call is made without it, and its outcome names the stage and the parameter for the switch
    // below.
    const PwfEntryFault fault = checkPwfEntries(d, entries);
    PwfOutcome out;
    if (fault.kind == PwfEntryFault::None) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        out = ::Make_PwfExpr(d, entries, mode, createTarget_);
        // Override cursors stack, so each one set has to be restored once. Doing it here also
        // gives a message box below the normal cursor.
        QApplication::restoreOverrideCursor();
        ypk_ = entries.Ypk;
    } else {
        out = ::Make_PwfExpr(d, entries, mode, createTarget_);
    }
    bool ok = false;
    switch (out.stage) {
        case PwfOutcome::NotNumber:
            showStoredValue(out.param);
            text_[size_t(out.param)]->setFocus(Qt::OtherFocusReason);
            break;
        case PwfOutcome::OutOfRange: {
            QLineEdit* text = text_[size_t(out.param)];
            text->selectAll();
            text->setFocus(Qt::OtherFocusReason);
            break;
        }
        case PwfOutcome::Refused:
            Show_ErrMessage(out.code);
            break;
        case PwfOutcome::Done:
            ok = true;
            Draw_Wave_PWF();
            break;
    }
    generating_ = false;
    return ok;
}

void PwfDialog::Draw_Wave_PWF() {
    if (ControlsUpdating) {
        return;
    }
    // The generated points over the whole picture, drawn as the create
    // dialog draws its page.
    Draw_Wave_Create(pictWave_->image(), createTarget_, 0, kPwfPreviewPoints);
    pictWave_->update();
}

// ---- OK, Cancel, closing ----

void PwfDialog::Btn_OK_Click() {
    // A failed generation leaves the dialog open with the wave still unchanged, so the user can
    // correct the entry and press OK again.
    if (!Make_PwfExpr(kPwfWhole)) {
        return;
    }
    // The undo copy only once there is something to put in the wave.
    if (host_.saveUndo) {
        host_.saveUndo();
    }
    // Set only after the generation, since Make_PwfExpr refuses to run once the dialog is closing,
    // and before hide(), which takes the focus from the fields.
    closing_ = true;
    const double pageStart = host_.currentPage ? host_.currentPage().first : PageList[1].PageStart;
    const double size = DeviceInfo.MemorySize;
    // A page start between two samples moves up to the next one, and the result is kept within the
    // memory; a start that is not finite counts as 0. With 1000 points and a page start of 250.4,
    // start is 251 and 749 points are copied. A start at the very end copies none.
    const double start = std::isfinite(pageStart) ? std::clamp(std::ceil(pageStart), 0.0, size) : 0.0;
    W_CopyMemory(createTarget_, WaveHandle[CurWave], start, start, size - start);
    hide();
    // Has to come before Form_QueryUnload, which picks the dialog's result from it.
    cancelled_ = false;
    Form_QueryUnload();
    ClearConstant();
}

void PwfDialog::Btn_Cancel_Click() {
    closing_ = true;
    cancelled_ = true;
    ClearConstant();
    Form_QueryUnload();
}

// The base class would only hide the dialog and end exec(), leaving the shared buffer, the
// constants, the registered list and the main window as they are while the dialog is open.
void PwfDialog::reject() {
    // The close box and Escape: as Cancel.
    Btn_Cancel_Click();
}

// The one way out for OK and Cancel. It keeps the window position, clears the shared state, gives
// up the list, ends exec() with the result and hands back to the main window last, when the dialog
// is already hidden.
void PwfDialog::Form_QueryUnload() {
    if (closed_) {
        return;
    }
    // Set before the work starts, so that a second close arriving while the window hides returns
    // at once.
    closed_ = true;
    // The position is kept only for a normal window; a maximized or minimized one would store a
    // geometry the user did not choose.
    if (clsRegistry* registry = Registry(); registry != nullptr && windowState() == Qt::WindowNoState) {
        registry->keepWindowPosition(this);
    }
    // Every way out leaves the shared buffer as clear over the current
    // page's span as the create dialog expects it, and the evaluator without
    // the dialog's constants; the buffer itself stays for the run.
    const std::pair<double, double> page =
        host_.currentPage ? host_.currentPage() : std::pair{PageList[1].PageStart, PageList[1].PageEnd};
    W_ClearMemory(createTarget_, 0, page.second - page.first);
    ClearConstant();
    releaseList();
    hide();
    done(cancelled_ ? QDialog::Rejected : QDialog::Accepted);
    if (host_.restoreMainWindow) {
        host_.restoreMainWindow();
    }
}

// ---- File menu ----

void PwfDialog::Menu_FileOpen_Click() {
    if (host_.fileOpen) {
        host_.fileOpen();
    } else {
        Show_NotAvailable();
    }
    // The opened file may have selected another definition or changed values of the present one,
    // so the index is read afresh and the definition shown again. An index of -1 becomes slot 0,
    // which keeps isWaveIdx_ usable as an index into the table.
    isWaveIdx_ = std::max(0, comb_Wave_->currentIndex());
    showDefinition();
}

void PwfDialog::Menu_FileSave_Click() {
    if (host_.fileSave) {
        host_.fileSave();
    } else {
        Show_NotAvailable();
    }
}

void PwfDialog::Menu_Print_Click() {
    if (host_.print) {
        host_.print();
    } else {
        Show_NotAvailable();
    }
}

// ---- size ----

QSize PwfDialog::sizeHint() const {
    // At 96 dpi this is 560 by 460 pixels.
    return {twipsToPixels(kOpenWidthTwips, logicalDpiX()), twipsToPixels(kOpenHeightTwips, logicalDpiY())};
}

QSize PwfDialog::minimumOuterSize() const {
    return {twipsToPixels(kMinWidthTwips, logicalDpiX()), twipsToPixels(kMinHeightTwips, logicalDpiY())};
}

// Holds the window to a least size that counts the frame, while resize() sets the inner size, so
// the frame is subtracted again. At 96 dpi the least width is 409 pixels; with 16 pixels of frame,
// an outer width of 380 leads to resize(393, ...).
void PwfDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (resizing_ || (windowState() & Qt::WindowMinimized)) {
        return;
    }
    const QSize least = minimumOuterSize();
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize outer = size() + frame;
    if (outer.width() < least.width() || outer.height() < least.height()) {
        // resize() brings another resize event into this method; the flag ends that inner call
        // early.
        resizing_ = true;
        resize(std::max(outer.width(), least.width()) - frame.width(),
               std::max(outer.height(), least.height()) - frame.height());
        resizing_ = false;
    }
}

// Places the controls for the canvas's present size. The parameter frame runs from 28 to 148 and
// so ends above the picture's top at 152; the picture takes the height that is left, and the
// buttons keep to the lower right corner. The max() calls keep sizes valid on a very small canvas.
void PwfDialog::Form_Resize() {
    const int w = canvas_->width();
    const int h = canvas_->height();
    line1_->setGeometry(0, 0, std::max(0, w - 3), 2);
    frame_Std_->setGeometry(3, 28, std::max(0, w - 6), 120);
    frame_Expr_->setGeometry(frame_Std_->geometry());
    // The bar starts at 204 inside the frame and ends 10 pixels before its right edge: a canvas
    // 560 wide gives a frame of 554 and a bar of 340, ending at 544.
    hScroll1_->setGeometry(204, 66, std::max(20, frame_Std_->width() - 214), 17);
    const int buttonTop = h - kButtonHeight - 3;
    btn_OK_->move(w - kButtonWidth * 2 - 6, buttonTop);
    btn_Cancel_->move(w - kButtonWidth - 3, buttonTop);
    // The picture ends at h - 27 and the buttons start at h - 26, so the two do not overlap while
    // the canvas is high enough.
    const int pictureHeight = std::max(1, h - kPictureTop - 27);
    pictWave_->setGeometry(kPictureLeft, kPictureTop, std::max(1, w - kPictureLeft - 3), pictureHeight);
    label_Max_->move(0, kPictureTop);
    label_Offs_->move(0, kPictureTop + pictureHeight / 2 - label_Offs_->height() / 2 + 3);
    label_Min_->move(0, kPictureTop + pictureHeight - label_Min_->height() - 1);
}

// Runs the dialog once and returns QDialog::Accepted after OK, else Rejected. Form_Load comes
// before exec() because it sets the units, fills the controls and makes the first preview; the
// dialog is destroyed on return.
int runPwfDialog(QWidget* mainWindow, const PwfDialogHost& host) {
    PwfDialog dialog(mainWindow, host);
    dialog.Form_Load();
    return dialog.exec();
}
