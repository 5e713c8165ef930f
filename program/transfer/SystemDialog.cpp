/*
 * Runs the tabbed window in which the user edits the global DeviceInfo record and starts
 * transfers. Edits go into the record as a field is left or a list entry chosen; Show_SystemSetup
 * copies the record first, so that Cancel can put it back. Set_SystemDialogValues carries the
 * record to the controls, while ControlsUpdating makes the model, size, channel, range and
 * amplitude-mode handlers return at once. Choosing a model reloads its lists and limits before the
 * controls are rewritten. Keys and focus changes pass through one event filter to focusLeft, which
 * stores or refuses a text. A transfer button locks the window until its hook returns.
 */
#include "SystemDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "ReadBack.h"
#include "SystemSetupRules.h"
#include "SystemTransfer.h"
#include "TransferConnection.h"
#include "TransferSelection.h"
#include "TransferState.h"
#include "WaveBlock.h"
#include "WaveTransfer.h"
#include "core/Captions.h"
#include "core/CtrlPointData.h"
#include "core/DeviceInfo.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/EngNotation.h"
#include "core/FieldCommit.h"
#include "core/FileKind.h"
#include "core/Language.h"
#include "core/ListFill.h"
#include "core/MessageService.h"
#include "core/Messages.h"
#include "core/TextBoxHelpers.h"
#include "core/TextEncoding.h"
#include "core/UpDownControl.h"
#include "core/UsbtmcIdTable.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "interface/IntfcTypes.h"
#include "interface/RCMain.h"
#include "interface/USBTMC_MDL.h"

namespace {

// The model at this catalogue position is a power source: its channel list
// holds modes and its output has no "NO CHANGE".
constexpr int16_t kPowerSourceModel = 10;
constexpr int kFocusKeeperMs = 300;
constexpr int kNoListenersMessage = 202;
constexpr int kUsbtmcKind = 3;

template <class W>
W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

QLabel* label(QWidget* parent, const char* name, QWidget* buddy = nullptr, const QString& text = {}) {
    auto* l = named(new QLabel(text, parent), QString::fromLatin1(name));
    if (buddy) l->setBuddy(buddy);
    return l;
}

QStringList listed(const QStringList& names) {
    QStringList items;
    items.reserve(names.size());
    for (const QString& name : names) items << trimmedBlanks(name);
    return items;
}

// Casts across from the main window's interface to its widget. The result is null when no main
// window is set or when the one set is not a widget, so callers have to check it.
QWidget* mainWidget() { return dynamic_cast<QWidget*>(windowSeams().main); }

// Tab counts as Enter here: both commit the field and move on in the order that keyPressed lays
// down.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab; }

// Texts the model change composes into the dialog, in the chosen language.
QString modelPhrase(const char* key) {
    return captionPhrase(QStringLiteral("Comb_System_Click"), QString::fromLatin1(key));
}

// The amplitude's unit: peak to peak in the double-sided modes, peak in the
// single-sided ones.
QString amplitudeUnit(int mode) {
    return captionPhrase(QStringLiteral("Comb_AmplLim_Click"),
                         isSingleSided(mode) ? QStringLiteral("Peak") : QStringLiteral("PeakToPeak"));
}

// The instrument list's only item while it finds no instrument.
const QString kNoInstrument = QStringLiteral("None");

// The serial number an item of the instrument list names, blanks removed;
// empty for the "None" item.
QString listedSerial(const QString& item) {
    QString serial = item;
    serial.remove(QLatin1Char(' '));
    return serial == kNoInstrument ? QString() : serial;
}

}  // namespace

// Only builds the controls. Captions, position and lists come from Form_Load and Fill_Lists, which
// the constructor does not call.
SystemDialog::SystemDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SystemDialog"));
    setModal(false);
    buildControls();
    new FieldCommit(this, [this](QWidget* field) { return focusLeft(field); });
}

// Form_Load stores a function there that captures this dialog; left in place, it would be called
// on a destroyed object.
SystemDialog::~SystemDialog() {
    TransferSeams& seams = transferState().seams;
    seams.setupDialogEnabled = nullptr;
}

// The default hooks bring the transfer functions to one signature, a 16-bit result where 0 means
// done. Functions that report nothing count as done, and the yes or no of the wave transfer
// becomes 0 or -1. Btn_Trans_Click relies on the 0 before it reads a received file.
SystemDialogHooks::SystemDialogHooks()
    : transSystem([] {
          Trans_System();
          return int16_t(0);
      }),
      transWave([] { return Trans_Wave() ? int16_t(0) : int16_t(-1); }),
      recvWave([] { return Recv_Wave(); }),
      loopTest([] {
          Loop_Test();
          return int16_t(0);
      }),
      // Control-point positions of the reply come in steps of 4096.
      readRecvData([] { Read_RecvData(4096); }) {}

// Replaces the whole set, not single hooks. A transfer hook left empty makes its button show the
// "not available" message, an empty showAxisValues or readRecvData is skipped, and empty file
// hooks fall back to the window seams.
void SystemDialog::setHooks(SystemDialogHooks hooks) { hooks_ = std::move(hooks); }

// ---- layout ----

void SystemDialog::buildControls() {
    menuBar = named(new QMenuBar(this), QStringLiteral("MenuBar"));
    Menu_File = named(menuBar->addMenu(QStringLiteral("&File")), QStringLiteral("Menu_File"));
    Menu_FileOpen = named(Menu_File->addAction(QStringLiteral("&Open...")), QStringLiteral("Menu_FileOpen"));
    Menu_FileSave = named(Menu_File->addAction(QStringLiteral("&Save...")), QStringLiteral("Menu_FileSave"));
    Menu_Sepa = named(Menu_File->addSeparator(), QStringLiteral("Menu_Sepa"));
    Menu_FilePrint =
        named(Menu_File->addAction(QStringLiteral("&Print...")), QStringLiteral("Menu_FilePrint"));
    connect(Menu_FileOpen, &QAction::triggered, this, &SystemDialog::Menu_FileOpen_Click);
    connect(Menu_FileSave, &QAction::triggered, this, &SystemDialog::Menu_FileSave_Click);
    connect(Menu_FilePrint, &QAction::triggered, this, &SystemDialog::Menu_FilePrint_Click);

    SSTab = named(new QTabWidget(this), QStringLiteral("SSTab"));
    SSTab->addTab(buildSystemTab(), QStringLiteral("&System"));
    SSTab->addTab(buildUnitTab(), QStringLiteral("&Unit"));
    SSTab->addTab(buildWaveformTab(), QStringLiteral("&Waveform"));
    SSTab->addTab(buildOscillatorTab(), QStringLiteral("&Oscillator"));
    connect(SSTab, &QTabWidget::currentChanged, this, &SystemDialog::SSTab_Click);

    // The transfer buttons, OK and Cancel stay below the tabs, on every tab.
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        Btn_Trans[size_t(i)] = named(new QPushButton(this), arrayName("Btn_Trans", i));
        Btn_Trans[size_t(i)]->setAutoDefault(false);
        connect(Btn_Trans[size_t(i)], &QPushButton::clicked, this, [this, i] { Btn_Trans_Click(i); });
        buttons->addWidget(Btn_Trans[size_t(i)]);
    }
    buttons->addStretch();
    Btn_OK = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("Btn_OK"));
    Btn_OK->setDefault(true);
    Btn_Cancel = named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setAutoDefault(false);
    connect(Btn_OK, &QPushButton::clicked, this, &SystemDialog::Btn_OK_Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &SystemDialog::Btn_Cancel_Click);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);

    auto* top = new QVBoxLayout(this);
    // A QDialog has no menu bar of its own, so the layout reserves the room above the tabs for it.
    top->setMenuBar(menuBar);
    top->addWidget(SSTab);
    top->addLayout(buttons);

    timSetFocus = named(new QTimer(this), QStringLiteral("timSetFocus"));
    timSetFocus->setInterval(kFocusKeeperMs);
    connect(timSetFocus, &QTimer::timeout, this, &SystemDialog::timSetFocus_Timer);

    for (QLineEdit* e : {Txt_GPIB[0], Txt_GPIB[1], txtSerialNo, Txt_MName, Txt_Oscil[0], Txt_Oscil[1],
                         Txt_Oscil[2], Txt_Oscil[3], Txt_Unit[0], Txt_Unit[1], Txt_Unit[2], Txt_Unit[3],
                         Txt_Unit_Name[0], Txt_Unit_Name[1]})
        e->installEventFilter(this);
    // Collects the lists by search, so it covers those that exist at this moment. A list created
    // later would miss the filter, and with it the page turning by Ctrl+Tab.
    for (QComboBox* list : findChildren<QComboBox*>()) list->installEventFilter(this);

    // Tab order in the order the controls are described.
    const QList<QWidget*> order{
        Comb_System,  Comb_Intfc,       Txt_GPIB[0],   Comb_SerialNo, Comb_Unit[0], Txt_Unit[0],
        Txt_Unit[1],  Txt_Unit_Name[0], Comb_Unit[1],  Txt_Unit[2],   Txt_Unit[3],  Txt_Unit_Name[1],
        Comb_MSize,   Txt_MName,        Txt_GPIB[1],   Comb_Trns,     Comb_Channel, Txt_Oscil[0],
        Txt_Oscil[1], Comb_Range,       Txt_Oscil[2],  Txt_Oscil[3],  Comb_AmplLim, Opt_Offs[0],
        Opt_Offs[1],  Opt_Output[0],    Opt_Output[1], Opt_Output[2], Btn_Trans[0], Btn_Trans[1],
        Btn_Trans[2], Btn_OK,           Btn_Cancel};
    // Links neighbours pairwise, so the position in the list above is the whole tab order. A
    // control added to a page but not to this list keeps the place Qt gives it by creation.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

QWidget* SystemDialog::buildSystemTab() {
    auto* page = new QWidget;
    Frame[0] = named(new QGroupBox(page), arrayName("Frame", 0));
    auto* grid = new QGridLayout(Frame[0]);
    Comb_System = named(new QComboBox(Frame[0]), QStringLiteral("Comb_System"));
    Label_System = label(Frame[0], "Label_System", Comb_System);
    Comb_Intfc = named(new QComboBox(Frame[0]), QStringLiteral("Comb_Intfc"));
    Label_Intfc = label(Frame[0], "Label_Intfc", Comb_Intfc);
    Txt_GPIB[0] = named(new QLineEdit(Frame[0]), arrayName("Txt_GPIB", 0));
    Label_GPIB = label(Frame[0], "Label_GPIB", Txt_GPIB[0]);
    UD_GPIB[0] = named(new UpDownControl(Frame[0]), arrayName("UD_GPIB", 0));
    Comb_SerialNo = named(new QComboBox(Frame[0]), QStringLiteral("Comb_SerialNo"));
    Label_USB = label(Frame[0], "Label_USB", Comb_SerialNo);
    txtSerialNo = named(new QLineEdit(Frame[0]), QStringLiteral("txtSerialNo"));
    // Hidden from the start and hidden again by Comb_Intfc_Click; the serial number is picked from
    // Comb_SerialNo.
    txtSerialNo->hide();
    Comb_System->setMinimumContentsLength(16);
    Comb_SerialNo->setMinimumContentsLength(16);
    Txt_GPIB[0]->setMaximumWidth(60);

    auto* address = new QHBoxLayout;
    address->addWidget(Txt_GPIB[0]);
    address->addWidget(UD_GPIB[0]);
    address->addStretch();
    grid->addWidget(Label_System, 0, 0);
    grid->addWidget(Comb_System, 0, 1);
    grid->addWidget(Label_Intfc, 1, 0);
    grid->addWidget(Comb_Intfc, 1, 1);
    grid->addWidget(Label_GPIB, 2, 0);
    grid->addLayout(address, 2, 1);
    grid->addWidget(Label_USB, 3, 0);
    grid->addWidget(Comb_SerialNo, 3, 1);
    grid->addWidget(txtSerialNo, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);

    // The lambda drops the index that the signal carries. The handler reads the current index
    // itself, which also lets Btn_Cancel_Click call it directly.
    connect(Comb_System, &QComboBox::currentIndexChanged, this, [this] { Comb_System_Click(); });
    connect(Comb_Intfc, &QComboBox::currentIndexChanged, this, [this] { Comb_Intfc_Click(); });
    connect(UD_GPIB[0], &UpDownControl::upClicked, this, [this] { UD_GPIB_UpClick(0); });
    connect(UD_GPIB[0], &UpDownControl::downClicked, this, [this] { UD_GPIB_DownClick(0); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Frame[0]);
    return page;
}

QWidget* SystemDialog::buildUnitTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // One pass builds the group of one axis: 0 is time, 1 is voltage. The range fields are
    // numbered in pairs, lower bound 2 * axis and upper bound 2 * axis + 1, so time has fields 0
    // and 1 and voltage 2 and 3. Txt_Unit_LostFocus gets back to the axis by halving the field
    // number.
    for (int axis = 0; axis < 2; ++axis) {
        QGroupBox* frame = Frame1[size_t(axis)] = named(new QGroupBox(page), arrayName("Frame1", axis));
        auto* grid = new QGridLayout(frame);
        Comb_Unit[size_t(axis)] = named(new QComboBox(frame), arrayName("Comb_Unit", axis));
        Txt_Unit[size_t(2 * axis)] = named(new QLineEdit(frame), arrayName("Txt_Unit", 2 * axis));
        Txt_Unit[size_t(2 * axis + 1)] = named(new QLineEdit(frame), arrayName("Txt_Unit", 2 * axis + 1));
        Label_To[size_t(axis)] = label(frame, qPrintable(arrayName("Label_To", axis)));
        Txt_Unit_Name[size_t(axis)] = named(new QLineEdit(frame), arrayName("Txt_Unit_Name", axis));
        QLabel* unit =
            label(frame, axis == 0 ? "Label_Unit_Time" : "Label_Unit_Volt", Comb_Unit[size_t(axis)]);
        QLabel* range =
            label(frame, axis == 0 ? "Label_Unit_TUser" : "Label_Unit_VUser", Txt_Unit[size_t(2 * axis)]);
        QLabel* name =
            label(frame, axis == 0 ? "Label_Unit_Name_X" : "Label_Unit_Name_Y", Txt_Unit_Name[size_t(axis)]);
        (axis == 0 ? Label_Unit_Time : Label_Unit_Volt) = unit;
        (axis == 0 ? Label_Unit_TUser : Label_Unit_VUser) = range;
        (axis == 0 ? Label_Unit_Name_X : Label_Unit_Name_Y) = name;
        auto* span = new QHBoxLayout;
        span->addWidget(Txt_Unit[size_t(2 * axis)]);
        span->addWidget(Label_To[size_t(axis)]);
        span->addWidget(Txt_Unit[size_t(2 * axis + 1)]);
        grid->addWidget(unit, 0, 0);
        grid->addWidget(Comb_Unit[size_t(axis)], 0, 1);
        grid->addWidget(range, 1, 0);
        grid->addLayout(span, 1, 1);
        grid->addWidget(name, 2, 0);
        grid->addWidget(Txt_Unit_Name[size_t(axis)], 2, 1);
        grid->setColumnStretch(1, 1);
        connect(Comb_Unit[size_t(axis)], &QComboBox::currentIndexChanged, this,
                [this, axis] { Comb_Unit_Click(axis); });
        layout->addWidget(frame);
    }
    layout->addStretch();
    return page;
}

QWidget* SystemDialog::buildWaveformTab() {
    auto* page = new QWidget;
    Frame[1] = named(new QGroupBox(page), arrayName("Frame", 1));
    auto* grid = new QGridLayout(Frame[1]);
    Comb_MSize = named(new QComboBox(Frame[1]), QStringLiteral("Comb_MSize"));
    Label_MSize = label(Frame[1], "Label_MSize", Comb_MSize);
    Txt_MName = named(new QLineEdit(Frame[1]), QStringLiteral("Txt_MName"));
    Label_MName = label(Frame[1], "Label_MName", Txt_MName);
    Txt_GPIB[1] = named(new QLineEdit(Frame[1]), arrayName("Txt_GPIB", 1));
    Txt_GPIB[1]->setMaximumWidth(60);
    Label_MNumber = label(Frame[1], "Label_MNumber", Txt_GPIB[1]);
    UD_GPIB[1] = named(new UpDownControl(Frame[1]), arrayName("UD_GPIB", 1));
    Comb_Trns = named(new QComboBox(Frame[1]), QStringLiteral("Comb_Trns"));
    Label_Trns = label(Frame[1], "Label_Trns", Comb_Trns);
    auto* number = new QHBoxLayout;
    number->addWidget(Txt_GPIB[1]);
    number->addWidget(UD_GPIB[1]);
    number->addStretch();
    grid->addWidget(Label_MSize, 0, 0);
    grid->addWidget(Comb_MSize, 0, 1);
    grid->addWidget(Label_MName, 1, 0);
    grid->addWidget(Txt_MName, 1, 1);
    grid->addWidget(Label_MNumber, 2, 0);
    grid->addLayout(number, 2, 1);
    grid->addWidget(Label_Trns, 3, 0);
    grid->addWidget(Comb_Trns, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    // The synchronisation stands outside the handler because Comb_MSize_Click returns early while
    // ControlsUpdating is set. In this way the transfer selection follows the list whenever the
    // signal arrives, even when the record must not be touched.
    connect(Comb_MSize, &QComboBox::currentIndexChanged, this, [this] {
        Comb_MSize_Click();
        syncTransferSelection();
    });
    connect(Comb_Trns, &QComboBox::currentIndexChanged, this, [this] {
        Comb_Trns_Click();
        syncTransferSelection();
    });
    // Follows the text with every change, so the selection holds the number as typed, before the
    // field is left and its range is checked.
    connect(Txt_GPIB[1], &QLineEdit::textChanged, this, [this] { syncTransferSelection(); });
    connect(UD_GPIB[1], &UpDownControl::upClicked, this, [this] { UD_GPIB_UpClick(1); });
    connect(UD_GPIB[1], &UpDownControl::downClicked, this, [this] { UD_GPIB_DownClick(1); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Frame[1]);
    return page;
}

QWidget* SystemDialog::buildOscillatorTab() {
    auto* page = new QWidget;
    Frame[3] = named(new QGroupBox(page), arrayName("Frame", 3));
    auto* grid = new QGridLayout(Frame[3]);
    Comb_Channel = named(new QComboBox(Frame[3]), QStringLiteral("Comb_Channel"));
    Label_Channel = label(Frame[3], "Label_Channel", Comb_Channel);
    for (int i = 0; i < 4; ++i)
        Txt_Oscil[size_t(i)] = named(new QLineEdit(Frame[3]), arrayName("Txt_Oscil", i));
    Label_Freq = label(Frame[3], "Label_Freq", Txt_Oscil[0]);
    Label_Cycle = label(Frame[3], "Label_Cycle", Txt_Oscil[1]);
    Label_Ampl = label(Frame[3], "Label_Ampl", Txt_Oscil[2]);
    Label_Offs = label(Frame[3], "Label_Offs", Txt_Oscil[3]);
    // Units from the captions; the amplitude's follows the amplitude mode.
    Label1 = label(Frame[3], "Label1");
    Label2 = label(Frame[3], "Label2");
    Label3 = label(Frame[3], "Label3");
    Label4 = label(Frame[3], "Label4");
    Comb_Range = named(new QComboBox(Frame[3]), QStringLiteral("Comb_Range"));
    Label_Range = label(Frame[3], "Label_Range", Comb_Range);
    Comb_AmplLim = named(new QComboBox(Frame[3]), QStringLiteral("Comb_AmplLim"));
    Label_AmplLim = label(Frame[3], "Label_AmplLim", Comb_AmplLim);

    // Qt makes radio buttons exclusive among those with the same parent. The offset pair and the
    // three output buttons therefore each need a panel of their own; placed directly in the frame,
    // all five would form one group and choosing an output would clear the offset switch.
    Panel_Offs = named(new QWidget(Frame[3]), QStringLiteral("Panel_Offs"));
    auto* offs = new QHBoxLayout(Panel_Offs);
    offs->setContentsMargins(0, 0, 0, 0);
    Opt_Offs[0] = named(new QRadioButton(Panel_Offs), arrayName("Opt_Offs", 0));
    Opt_Offs[1] = named(new QRadioButton(Panel_Offs), arrayName("Opt_Offs", 1));
    Label_Offs_Btn = label(Panel_Offs, "Label_Offs_Btn", Opt_Offs[0]);
    offs->addWidget(Label_Offs_Btn);
    offs->addWidget(Opt_Offs[0]);
    offs->addWidget(Opt_Offs[1]);
    offs->addStretch();

    SSPanel2 = named(new QWidget(Frame[3]), QStringLiteral("SSPanel2"));
    auto* output = new QHBoxLayout(SSPanel2);
    output->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        Opt_Output[size_t(i)] = named(new QRadioButton(SSPanel2), arrayName("Opt_Output", i));
    Label_Output = label(SSPanel2, "Label_Output", Opt_Output[0]);
    output->addWidget(Label_Output);
    for (QRadioButton* b : Opt_Output) output->addWidget(b);
    output->addStretch();

    int row = 0;
    // Adds one line of caption, field and optional unit, then moves the row on. The calls below
    // therefore set the order from top to bottom, and the two panels after them continue with the
    // same counter.
    const auto addRow = [&](QLabel* caption, QWidget* field, QLabel* unit) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1);
        if (unit) grid->addWidget(unit, row, 2);
        ++row;
    };
    addRow(Label_Channel, Comb_Channel, nullptr);
    addRow(Label_Freq, Txt_Oscil[0], Label1);
    addRow(Label_Cycle, Txt_Oscil[1], Label2);
    addRow(Label_Range, Comb_Range, nullptr);
    addRow(Label_Ampl, Txt_Oscil[2], Label3);
    addRow(Label_Offs, Txt_Oscil[3], Label4);
    addRow(Label_AmplLim, Comb_AmplLim, nullptr);
    grid->addWidget(Panel_Offs, row++, 0, 1, 3);
    grid->addWidget(SSPanel2, row++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);

    connect(Comb_Channel, &QComboBox::currentIndexChanged, this, [this] { Comb_Channel_Click(); });
    connect(Comb_Range, &QComboBox::currentIndexChanged, this, [this] { Comb_Range_Click(); });
    connect(Comb_AmplLim, &QComboBox::currentIndexChanged, this, [this] { Comb_AmplLim_Click(); });
    // clicked comes only from the user, not from setChecked. Code that selects a button therefore
    // calls Opt_Offs_Click or Opt_Output_Click itself to bring the record along.
    for (int i = 0; i < 2; ++i)
        connect(Opt_Offs[size_t(i)], &QRadioButton::clicked, this, [this, i] { Opt_Offs_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(Opt_Output[size_t(i)], &QRadioButton::clicked, this, [this, i] { Opt_Output_Click(i); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Frame[3]);
    return page;
}

// ---- load, opening, closing ----

void SystemDialog::Form_Load() {
    // A first copy for Cancel; Show_SystemSetup takes a fresh one at each opening.
    DeviceInfoSaved = DeviceInfo;
    Set_SystemDialogText(this);
    if (clsRegistry* registry = Registry()) registry->placeWindow(this);
    Set_FormFont(this, UIFontName, kUIFontSize);
    // Every text box as high as the model list.
    const int height = Comb_System->sizeHint().height();
    for (QLineEdit* e :
         {Txt_Oscil[0], Txt_Oscil[1], Txt_Oscil[2], Txt_Oscil[3], Txt_GPIB[0], Txt_GPIB[1], Txt_Unit[0],
          Txt_Unit[1], Txt_Unit[2], Txt_Unit[3], Txt_Unit_Name[0], Txt_Unit_Name[1], Txt_MName})
        e->setFixedHeight(height);
    // It first opens on the system tab: the other tabs' frames are disabled.
    SSTab->setCurrentIndex(0);
    // Called directly because setCurrentIndex sends no signal when the first page is already in
    // front, and the frames of the other pages would then stay enabled.
    SSTab_Click(0);

    // The seam speaks of the dialog being enabled, the dialog of a transfer running, hence the
    // negation: false from the transfer locks the controls.
    transferState().seams.setupDialogEnabled = [this](bool enabled) { setTransferRunning(!enabled); };
}

// Fills the lists from the global name lists as they stand; it does not load them. For a change of
// model Comb_System_Click rebuilds the size, channel and range names first and refills their lists
// itself.
void SystemDialog::Fill_Lists() {
    Fill_List(Comb_System, listed(DeviceName));
    Fill_List(Comb_MSize, listed(MemorySizeName));
    Fill_List(Comb_Channel, listed(ChannelName));
    Fill_List(Comb_Range, listed(RangeName));
}

// A number outside the list clears the selection instead of failing. When the index changes, the
// list's signal runs Comb_System_Click and loads the model, but that handler ignores the cleared
// state and leaves the record alone.
void SystemDialog::Select_Model(int32_t model) {
    Comb_System->setCurrentIndex(model >= 0 && model < Comb_System->count() ? int(model) : -1);
}

// Returns false and keeps the present selection when the list has no such entry, so that the
// caller can tell that nothing was applied.
bool SystemDialog::Select_MemorySize(int32_t index) {
    if (index < 0 || index >= Comb_MSize->count()) return false;
    Comb_MSize->setCurrentIndex(int(index));
    return true;
}

// The signal is blocked and the handler called by hand, so the rules of the unit mode run exactly
// once, even when the index does not change. They are needed then too: they enable or lock the
// user fields. A mode outside the list clears the selection, and the handler then returns without
// touching the record.
void SystemDialog::Select_Unit(int16_t axis, int16_t mode) {
    if (axis < 0 || axis > 1) return;
    QComboBox* list = Comb_Unit[size_t(axis)];
    {
        const QSignalBlocker blocker(list);
        list->setCurrentIndex(mode >= 0 && mode < list->count() ? mode : -1);
    }
    Comb_Unit_Click(axis);
}

void SystemDialog::Show_SystemSetup() {
    // Cancel gives back the record as it was before the opening refreshed
    // its control points and the transfer choice.
    DeviceInfoSaved = DeviceInfo;
    // Cancel restores this copy, and Set_SystemDialogValues writes it into ViewWindow each time it
    // runs. It therefore has to be taken before the dialog is used.
    ViewWindowSaved = ViewWindow;
    Set_USBDeviceList();
    if (hooks_.makeCtrlPointData) {
        hooks_.makeCtrlPointData();
    } else {
        Make_CtrlPointData();
        Set_TransferFormatText(this, MemorySizeName, DeviceInfo.MemorySizeIndex,
                               Offers_ControlPoints(DeviceInfo));
    }
    syncTransferSelection();
    setEnabled(true);
    // Kept above the main window by the window manager, as a child window
    // would be; it is no Qt child, so that the locked main window does not
    // disable it.
    if (QWidget* main = mainWidget(); main != nullptr && main->windowHandle() != nullptr) {
        // Asking for the id makes Qt create the native window. Before the first show there is
        // none, and windowHandle() in the next line would be null.
        winId();
        windowHandle()->setTransientParent(main->windowHandle());
    }
    show();
    raise();
    activateWindow();
    // Runs only while the dialog is open; closing by OK or Cancel stops it in giveMainWindowBack,
    // Form_Unload stops it as well.
    timSetFocus->start();
    if (MainWindowSeam* main = windowSeams().main) main->Enter_Tool(kWindowSystemSetup);
    ActiveWindowId = kWindowSystemSetup;
}

void SystemDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

// Runs at each show event and rewrites the four user-range fields from the record in the format
// the user sees, which drops text typed there but not yet stored.
void SystemDialog::Form_Activate() { writeUnitTexts(kXUserShownFormat, kYUserShownFormat); }

void SystemDialog::Form_Unload() {
    // A second call must do nothing, since the settings would otherwise be written again from a
    // record that may have changed since.
    if (unloaded_) return;
    unloaded_ = true;
    timSetFocus->stop();
    if (clsRegistry* registry = Registry()) {
        // Only the position of a normal window is kept; that of a maximised or minimised one would
        // be useless for the next opening.
        if (windowState() == Qt::WindowNoState) registry->keepWindowPosition(this);
        const QString section = QStringLiteral("Sysinfo");
        registry->Setting(section, QStringLiteral("Gpib_Address"), QString::number(DeviceInfo.DeviceAddress));
        registry->Setting(section, QStringLiteral("sys_no"), QString::number(DeviceInfo.DeviceIndex));
        registry->Setting(section, QStringLiteral("memory_width_no"),
                          QString::number(DeviceInfo.MemorySizeIndex));
    }
    transferState().seams.setupDialogEnabled = nullptr;
    hide();
}

// Brings the dialog back to the front when the main window has become the active one. Other
// programs' windows are left alone, because activeWindow() is then not the main window, and so are
// this program's other windows, such as a message box.
void SystemDialog::timSetFocus_Timer() {
    QWidget* main = mainWidget();
    if (main && QApplication::activeWindow() == main && isEnabled() && isVisible()) {
        raise();
        activateWindow();
    }
}

// Only the frames of the page in front are enabled. Frames 0, 1 and 3 belong to the system,
// waveform and oscillator pages, and the two entries of Frame1 share the unit page. Since a
// disabled frame disables its children, moveFocusTo does not send the keyboard to a control on
// another page.
void SystemDialog::SSTab_Click(int tab) {
    Frame[0]->setEnabled(tab == 0);
    Frame1[0]->setEnabled(tab == 1);
    Frame1[1]->setEnabled(tab == 1);
    Frame[1]->setEnabled(tab == 2);
    Frame[3]->setEnabled(tab == 3);
}

// The common end of OK and Cancel. The timer stops first, because it would pull the dialog forward
// again once the main window is active. The main window is enabled before it is activated, and its
// three cursor fields are emptied.
void SystemDialog::giveMainWindowBack() {
    timSetFocus->stop();
    hide();
    if (MainWindowSeam* main = windowSeams().main) main->Leave_Tool();
    ActiveWindowId = kWindowMainOnly;
    if (QWidget* main = mainWidget()) {
        main->setEnabled(true);
        main->activateWindow();
        for (const char* name : {"Txt_Cur_X(0)", "Txt_Cur_X(1)", "Txt_Cur_Y(0)"})
            if (auto* e = main->findChild<QLineEdit*>(QString::fromLatin1(name))) e->clear();
    }
}

void SystemDialog::Btn_OK_Click() {
    if (clsRegistry* registry = Registry()) registry->GpibBoard(RC_IntfcType);
    // While no instrument is attached the list cannot show the saved serial
    // number: it stays for when the instrument is back.
    if (!listedSerial(Comb_SerialNo->currentText()).isEmpty()) SerialNum = Comb_SerialNo->currentText();
    // Rewrites the controls from the record; a text that was refused is thus replaced by the value
    // in force. takeAcceptedTexts has to follow, because it reads the rewritten fields.
    Set_SystemDialogValues();
    takeAcceptedTexts();
    // Must come after Set_SystemDialogValues, which puts the saved view back into ViewWindow. Set
    // any earlier, the full view from 0 to the memory size would be lost.
    ViewWindow.XStart = 0;
    ViewWindow.XEnd = DeviceInfo.MemorySize;
    ViewWindow.YEnd = kViewCodeBottom;
    if (hooks_.showAxisValues) hooks_.showAxisValues();
    parameterSaved_ = false;
    giveMainWindowBack();
    // The zoom lists back to their first entry, through their handlers.
    if (QWidget* main = mainWidget())
        for (const char* name : {"Comb_XZoom(0)", "Comb_XZoom(1)", "Comb_YZoom"})
            if (auto* c = main->findChild<QComboBox*>(QString::fromLatin1(name)); c && c->count() > 0)
                c->setCurrentIndex(0);
    Reset_Undo();
}

void SystemDialog::Btn_Cancel_Click() {
    giveMainWindowBack();
    // The record goes back before the model is selected again, because the model change reads
    // size, channel, range, offset and output from it and carries them over.
    DeviceInfo = DeviceInfoSaved;
    if (clsRegistry* registry = Registry()) RC_IntfcType = registry->GpibBoard();
    // setCurrentIndex sends no signal for an index that is already current. The handler is then
    // called directly, so that the model's lists and limits are reloaded in either case.
    if (Comb_System->currentIndex() == DeviceInfo.DeviceIndex)
        Comb_System_Click();
    else
        Comb_System->setCurrentIndex(DeviceInfo.DeviceIndex);
    Set_SystemDialogValues();
    takeAcceptedTexts();
    parameterSaved_ = false;
    ViewWindow = ViewWindowSaved;
    if (hooks_.showAxisValues) hooks_.showAxisValues();
}

void SystemDialog::reject() {
    // Escape is ignored during a transfer, as the close box is; the running transfer still uses
    // the record that Cancel would replace.
    if (transferRunning()) return;
    Btn_Cancel_Click();
}

void SystemDialog::closeEvent(QCloseEvent* event) {
    // The close box is Cancel, so the main window never stays locked; while
    // a transfer runs the dialog cannot be closed.
    event->ignore();
    if (!isVisible() || transferRunning()) return;
    Btn_Cancel_Click();
}

void SystemDialog::Save_SystemParameter() {
    if (!parameterSaved_) parameterSaved_ = true;
}

void SystemDialog::Menu_FileOpen_Click() {
    // After a read the file commands select the model in Comb_System and
    // fill the dialog (Set_SystemDialogValues).
    if (hooks_.fileOpen)
        hooks_.fileOpen();
    else if (FileCommandsSeam* files = windowSeams().files)
        files->File_Open(kFileSystemSetup);
    else
        Show_NotAvailable();
}

void SystemDialog::Menu_FileSave_Click() {
    if (hooks_.fileSave)
        hooks_.fileSave();
    else if (FileCommandsSeam* files = windowSeams().files)
        files->File_Save(kFileSystemSetup, 0);
    else
        Show_NotAvailable();
}

void SystemDialog::Menu_FilePrint_Click() {
    // The print dialog prints the system setup: ActiveWindowId is 5.
    if (PrintCommandsSeam* print = windowSeams().print)
        print->Show_PrintDialog(this);
    else
        Show_NotAvailable();
}

// ---- the values ----

void SystemDialog::writeOscillatorTexts() {
    Txt_Oscil[0]->setText(EngStr(DeviceInfo.Frequency, kFrequencyFormat));
    Txt_Oscil[1]->setText(EngStr(DeviceInfo.Period, kPeriodFormat));
    // The amplitude and offset formats are chosen from the value itself, while frequency and
    // period have a fixed one.
    Txt_Oscil[2]->setText(EngStr(DeviceInfo.Amplitude, amplitudeFormat(DeviceInfo.Amplitude)));
    Txt_Oscil[3]->setText(EngStr(DeviceInfo.Offset, offsetFormat(DeviceInfo.Offset)));
}

void SystemDialog::writeUnitTexts(const char* xFormat, const char* yFormat) {
    Txt_Unit[0]->setText(EngStr(DeviceInfo.XUserMin, xFormat));
    Txt_Unit[1]->setText(EngStr(DeviceInfo.XUserMax, xFormat));
    Txt_Unit[2]->setText(EngStr(DeviceInfo.YUserMin, yFormat));
    Txt_Unit[3]->setText(EngStr(DeviceInfo.YUserMax, yFormat));
}

// Remembers frequency and period as the fields show them, not as the record holds them. The shown
// text can be rounded, so comparing with the record could make an untouched field look edited.
// Call it after every rewrite of the two fields; otherwise leaving one of them may start a
// frequency change the user never typed.
void SystemDialog::takeAcceptedTexts() {
    acceptedFrequency_ = EngVal(Txt_Oscil[0]->text());
    acceptedPeriod_ = EngVal(Txt_Oscil[1]->text());
}

// Writes the whole record into the controls. It also changes the record: the first two models are
// put on their largest memory, and the offset and output handlers store what the buttons show. The
// first half runs with ControlsUpdating set, so that filling a list does not start its handler.
void SystemDialog::Set_SystemDialogValues() {
    // 1 to 3: model and interface.
    ControlsUpdating = true;
    Select_Quietly(Comb_System, DeviceInfo.DeviceIndex);
    // Comb_Intfc_Click does not look at ControlsUpdating, so its rules for address and visibility
    // still run here if the selection changes.
    selectInterface();
    // 4: the own models work with their largest memory. A model file with
    // fewer than eight sizes takes its largest entry.
    if (DeviceInfo.DeviceIndex == 0 || DeviceInfo.DeviceIndex == 1) {
        const int count = Comb_MSize->count();
        // Eight sizes or more select entry 7 with the full buffer. With five sizes the last entry,
        // 4, is taken and its points are read from the entry's text; an empty list leaves the
        // record as it is. The block count is worked out last because the memory size may have
        // changed.
        if (count >= 8) {
            DeviceInfo.MemorySizeIndex = 7;
            DeviceInfo.MemorySize = kWaveBufferPoints;
        } else if (count > 0) {
            DeviceInfo.MemorySizeIndex = int16_t(count - 1);
            DeviceInfo.MemorySize = memorySizePoints(Comb_MSize->itemText(count - 1));
        }
        Calc_BlockCount();
    }
    // 5 to 12.
    Select_Quietly(Comb_MSize, DeviceInfo.MemorySizeIndex);
    Txt_MName->setText(deviceTextTrimmed(DeviceInfo.MemoryName));
    Txt_GPIB[1]->setText(QString::number(DeviceInfo.MemoryNumber));
    writeOscillatorTexts();
    Select_Quietly(Comb_Channel, DeviceInfo.ChannelIndex);
    Select_Quietly(Comb_Range, DeviceInfo.RangeIndex);
    // The amplitude mode of the record shows too, so that a restored or
    // loaded record never shows another mode than the one it holds.
    Select_Quietly(Comb_AmplLim, DeviceInfo.AmplitudeMode);
    // Used twice: first with the formats of the record, then, after the other controls are done,
    // with those shown to the user. The mode is selected before the range texts are written, and
    // for a user unit it writes the unit name as well.
    const auto unitNamesAndModes = [this](const char* xFormat, const char* yFormat) {
        Txt_Unit_Name[0]->setText(deviceTextTrimmed(DeviceInfo.XUnitName));
        Txt_Unit_Name[1]->setText(deviceTextTrimmed(DeviceInfo.YUnitName));
        Select_Unit(0, DeviceInfo.XUnit);
        Select_Unit(1, DeviceInfo.YUnit);
        writeUnitTexts(xFormat, yFormat);
    };
    unitNamesAndModes(kXUserFormat, kYUserFormat);
    // 13.
    ControlsUpdating = false;
    ViewWindow = ViewWindowSaved;
    // 14: the offset switch.
    if (DeviceInfo.DeviceIndex == kPowerSourceModel || !DeviceInfo.OffsetSwitch) {
        Panel_Offs->hide();
    } else {
        Panel_Offs->show();
        // The button number runs against the flag: button 0 means on, button 1 means off.
        // Opt_Offs_Click turns it back, so any value other than 0 in the record ends as 1.
        const int on = DeviceInfo.OffsetOn ? 0 : 1;
        Opt_Offs[size_t(on)]->setChecked(true);
        Opt_Offs_Click(on);
    }
    // 15 to 17.
    const bool numberVariable = DeviceInfo.MemoryNumberVariable != 0;
    for (QWidget* w : {static_cast<QWidget*>(Label_MNumber), static_cast<QWidget*>(Txt_GPIB[1]),
                       static_cast<QWidget*>(UD_GPIB[1])})
        w->setEnabled(numberVariable);
    Label_Channel->setEnabled(DeviceInfo.ChannelSelectable != 0);
    Comb_Channel->setEnabled(DeviceInfo.ChannelSelectable != 0);
    // A list with a single range offers no choice, so it is locked together with its caption.
    const bool ranges = Get_RangeCount() > 1;
    Label_Range->setEnabled(ranges);
    Comb_Range->setEnabled(ranges);
    // 18.
    if (DeviceInfo.OutputState >= 0 && DeviceInfo.OutputState <= 2) {
        Opt_Output[size_t(DeviceInfo.OutputState)]->setChecked(true);
        Opt_Output_Click(DeviceInfo.OutputState);
    }
    // 19.
    Label_MName->setEnabled(DeviceInfo.MemoryNameEditable != 0);
    Txt_MName->setEnabled(DeviceInfo.MemoryNameEditable != 0);
    // 20: the user-unit texts in the formats the user sees.
    unitNamesAndModes(kXUserShownFormat, kYUserShownFormat);
    syncTransferSelection();
    Label3->setText(amplitudeUnit(DeviceInfo.AmplitudeMode));
}

// ---- model and memory ----

void SystemDialog::Comb_System_Click() {
    if (ControlsUpdating) return;
    const int selected = Comb_System->currentIndex();
    if (selected < 0) return;
    DeviceInfo.DeviceIndex = int16_t(selected);
    setDeviceText(DeviceInfo.ModelName, Comb_System->currentText());

    // Taken before Get_DeviceInfo, so that whatever the model's data puts into these fields, the
    // earlier choice can be checked against the new lists and written back.
    const int16_t keptSize = DeviceInfo.MemorySizeIndex;
    const int16_t keptChannel = DeviceInfo.ChannelIndex;
    const int16_t keptRange = DeviceInfo.RangeIndex;
    const int16_t keptOffsetOn = DeviceInfo.OffsetOn;
    const int16_t keptOutput = DeviceInfo.OutputState;

    Get_DeviceInfo(DeviceInfo.DeviceIndex);

    // Memory sizes: the kept entry (a negative one counts as absent), or
    // the last; its memory-number limits and option text are applied, and
    // since the record already has its size no wave is cleared.
    MemorySizeName.clear();
    const int32_t sizes = Get_MemorySizeCount();
    // The calls add their names to the global list, which is why it is emptied first; without that
    // the entries of the previous model would remain in front.
    for (int32_t i = 0; i < sizes; ++i) Get_MemorySizeName(i);
    {
        const ControlsUpdatingScope updating;
        Fill_List(Comb_MSize, listed(MemorySizeName));
    }
    int16_t sizeIndex = keptSize < 0 ? 0 : keptSize;
    // A kept entry 6 with four sizes becomes 3, and a negative one becomes 0. With no sizes at all
    // the index ends at -1 and the block below is skipped.
    if (sizeIndex > sizes - 1) sizeIndex = int16_t(sizes - 1);
    if (sizeIndex >= 0) {
        DeviceInfo.MemorySizeIndex = sizeIndex;
        DeviceInfo.MemorySize = memorySizePoints(MemorySizeName.value(sizeIndex));
        Change_MemorySize(sizeIndex);
    }

    ChannelName.clear();
    const int32_t channels = Get_ChannelCount();
    for (int32_t i = 0; i < channels; ++i) Get_ChannelName(i);
    {
        const ControlsUpdatingScope updating;
        Fill_List(Comb_Channel, listed(ChannelName));
    }
    // Entry 3 on a model with two channels becomes 1, the last one; without channels the result is
    // -1, which selects nothing.
    DeviceInfo.ChannelIndex = keptChannel > channels - 1 ? int16_t(channels - 1) : keptChannel;

    RangeName.clear();
    const int32_t ranges = Get_RangeCount();
    for (int32_t i = 0; i < ranges; ++i) Get_RangeName(i);
    {
        const ControlsUpdatingScope updating;
        Fill_List(Comb_Range, listed(RangeName));
    }
    // Change_Range runs only when the old range does not exist in the new model. A range that
    // still fits is written back by itself, without applying it again.
    if (keptRange > ranges - 1) {
        DeviceInfo.RangeIndex = int16_t(ranges - 1);
        Change_Range(DeviceInfo.RangeIndex);
    } else {
        DeviceInfo.RangeIndex = keptRange;
    }

    ControlsUpdating = true;
    Select_Quietly(Comb_MSize, DeviceInfo.MemorySizeIndex);
    Select_Quietly(Comb_Channel, DeviceInfo.ChannelIndex);
    Select_Quietly(Comb_Range, DeviceInfo.RangeIndex);
    ControlsUpdating = true;
    DeviceInfo.OutputState = keptOutput;
    DeviceInfo.OffsetOn = keptOffsetOn != 0 ? 1 : 0;

    fillInterfaceList();
    ControlsUpdating = false;

    Set_SystemDialogValues();
    // A model that does not take control points is offered the array alone.
    Set_TransferFormats(this, Offers_ControlPoints(DeviceInfo));
    // Comes after the interface list, because the search for instruments uses the interface kind
    // as well as the name of the model.
    Set_USBDeviceList();
    takeAcceptedTexts();
    Get_GPIBInfo();
    showModelCaptions();
}

// Adapts captions and output buttons to the kind of model. The power source has no third output
// state, so its button is hidden and a stored state other than 0 or 1 becomes 1. The other models
// get the button back, which matters when the user switches away from the power source.
void SystemDialog::showModelCaptions() {
    const bool power = DeviceInfo.DeviceIndex == kPowerSourceModel;
    if (power) {
        Label_Channel->setText(modelPhrase("Mode"));
        Frame[3]->setTitle(modelPhrase("Power"));
        Opt_Output[2]->hide();
        if (DeviceInfo.OutputState != 0 && DeviceInfo.OutputState != 1) {
            Opt_Output[1]->setChecked(true);
            Opt_Output_Click(1);
        }
        return;
    }
    Label_Channel->setText(modelPhrase("Channel"));
    Frame[3]->setTitle(modelPhrase("Oscillator"));
    Opt_Output[2]->show();
    // The offset's unit (Label4) is "V" for every model.
    Label3->setText(amplitudeUnit(DeviceInfo.AmplitudeMode));
}

// Choosing a size does not resize the wave. Only the ratio between the record's size and the
// chosen one is stored; MemorySize and its index stay as they are.
void SystemDialog::Comb_MSize_Click() {
    if (ControlsUpdating) return;
    if (Comb_MSize->currentIndex() < 0) return;
    DeviceInfo.MemorySizeRatio = memorySizeRatio(DeviceInfo.MemorySize, Comb_MSize->currentText());
}

// The memory size can be chosen only for format 0. Format 1 locks the list and its caption, and
// any other index, such as -1 while the list is empty, changes nothing.
void SystemDialog::Comb_Trns_Click() {
    if (ControlsUpdating) return;
    const int format = Comb_Trns->currentIndex();
    if (format != 0 && format != 1) return;
    Label_MSize->setEnabled(format == 0);
    Comb_MSize->setEnabled(format == 0);
}

// Comb_Channel_Click calls this after the new channel is in the record, because the number of
// ranges can depend on it. The scope stops Comb_Range_Click while the list is refilled; otherwise
// a passing selection would be stored as the user's range.
void SystemDialog::rebuildRanges() {
    RangeName.clear();
    const int32_t ranges = Get_RangeCount();
    for (int32_t i = 0; i < ranges; ++i) Get_RangeName(i);
    const ControlsUpdatingScope updating;
    Fill_List(Comb_Range, listed(RangeName));
}

void SystemDialog::Comb_Channel_Click() {
    if (ControlsUpdating) return;
    if (Comb_Channel->currentIndex() < 0) return;
    DeviceInfo.ChannelIndex = int16_t(Comb_Channel->currentIndex());
    Change_Channel(DeviceInfo.ChannelIndex);
    rebuildRanges();
    ControlsUpdating = true;
    // The channel change can alter the stored values, so the four fields and the range are shown
    // afresh.
    writeOscillatorTexts();
    Select_Quietly(Comb_Range, DeviceInfo.RangeIndex);
    ControlsUpdating = false;
}

void SystemDialog::Comb_Range_Click() {
    if (ControlsUpdating) return;
    if (Comb_Range->currentIndex() < 0) return;
    DeviceInfo.RangeIndex = int16_t(Comb_Range->currentIndex());
    Change_Range(DeviceInfo.RangeIndex);
    // A new range can change limits and values in the record, so all controls are rewritten, and
    // the accepted texts after them.
    Set_SystemDialogValues();
    takeAcceptedTexts();
}

void SystemDialog::Comb_AmplLim_Click() {
    if (ControlsUpdating) return;
    const int next = Comb_AmplLim->currentIndex();
    if (next < 0) return;
    // The conversion needs both modes, so the record must still hold the old one here; it is
    // replaced only at the end. No result means that the amplitude stays as it is.
    if (const std::optional<double> amplitude =
            amplitudeForModeChange(DeviceInfo.Amplitude, DeviceInfo.AmplitudeMode, next)) {
        DeviceInfo.Amplitude = *amplitude;
        Txt_Oscil[2]->setText(EngStr(*amplitude, *amplitude >= 1.0 ? ".###" : ".####"));
    }
    Label3->setText(amplitudeUnit(next));
    DeviceInfo.AmplitudeMode = int16_t(next);
}

// ---- oscillator and unit entries ----

bool SystemDialog::Check_Txt_Oscil(int index, double& value) {
    switch (index) {
        // A frequency the model warns about is asked about first: No keeps
        // the stored one, and the field refuses the text.
        case 0: {
            value = roundToDecimals(value, 8);
            bool taken = value >= DeviceInfo.FrequencyMin && value <= DeviceInfo.FrequencyMax;
            // An entry equal to the accepted text is taken without calling Change_Frequency, so
            // that leaving an untouched field does not raise the model's question again.
            const bool changed = taken && value != acceptedFrequency_;
            if (changed) taken = Change_Frequency(value) != 0;
            if (changed && taken) {
                // Frequency and period are two views of one setting. The period is worked out from
                // the frequency in the record, both fields are rewritten and then noted as
                // accepted, so that passing through the period field next does not count as an
                // edit.
                DeviceInfo.Period = 1.0 / DeviceInfo.Frequency;
                Txt_Oscil[1]->setText(EngStr(DeviceInfo.Period, kPeriodFormat));
                Txt_Oscil[0]->setText(EngStr(DeviceInfo.Frequency, kFrequencyFormat));
                takeAcceptedTexts();
            } else {
                Txt_Oscil[0]->setText(EngStr(DeviceInfo.Frequency, kFrequencyFormat));
            }
            return taken;
        }
        case 1: {
            // The period limits are the frequency limits turned over: 1 Hz to 1000 Hz allows 0.001
            // s to 1 s. A period of 0 is refused separately, since the next step divides by it.
            bool taken = value >= 1.0 / DeviceInfo.FrequencyMax && value <= 1.0 / DeviceInfo.FrequencyMin &&
                         value != 0.0;
            const bool changed = taken && value != acceptedPeriod_;
            if (changed) taken = Change_Frequency(1.0 / value) != 0;
            if (changed && taken) {
                DeviceInfo.Period = 1.0 / DeviceInfo.Frequency;
                // The frequency here is the result of a division, and it gets a format of its own,
                // different from the one for a typed frequency.
                Txt_Oscil[0]->setText(EngStr(DeviceInfo.Frequency, kFrequencyFromPeriodFormat));
                Txt_Oscil[1]->setText(EngStr(DeviceInfo.Period, kPeriodFormat));
                takeAcceptedTexts();
            } else {
                Txt_Oscil[1]->setText(EngStr(DeviceInfo.Period, kPeriodFormat));
            }
            return taken;
        }
        case 2: {
            // The stored amplitude typed again is no refusal.
            bool taken = amplitudeEntry(value) == DeviceInfo.Amplitude;
            // acceptAmplitude looks at the mode selected in the list and may adjust the entry; its
            // result, not the typed number, is stored. Without a result the record stays, and the
            // entry counts as refused unless it equals the stored amplitude.
            if (const std::optional<double> v =
                    acceptAmplitude(DeviceInfo, value, Comb_AmplLim->currentIndex())) {
                value = *v;
                Change_Amplitude(value);
                DeviceInfo.Amplitude = value;
                taken = true;
            }
            Txt_Oscil[2]->setText(EngStr(DeviceInfo.Amplitude, kEntryFormat));
            return taken;
        }
        case 3: {
            bool taken = offsetEntry(value) == DeviceInfo.Offset;
            if (const std::optional<double> v =
                    acceptOffset(DeviceInfo, value, Comb_AmplLim->currentIndex())) {
                value = *v;
                Change_Offset(value);
                DeviceInfo.Offset = value;
                taken = true;
            }
            Txt_Oscil[3]->setText(EngStr(DeviceInfo.Offset, kEntryFormat));
            return taken;
        }
        default:
            return true;
    }
}

bool SystemDialog::Txt_Oscil_LostFocus(int index) {
    QLineEdit* e = Txt_Oscil[size_t(index)];
    // An empty field is checked as 0. For the frequency this means a refusal wherever the lower
    // limit is above 0, and the old value returns.
    if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
    double value = EngVal(e->text());
    const bool taken = Check_Txt_Oscil(index, value);
    // Read from the field after the check, which may have rewritten it. The accepted text is then
    // always the one shown, after a refusal too.
    if (index == 0) acceptedFrequency_ = EngVal(Txt_Oscil[0]->text());
    if (index == 1) acceptedPeriod_ = EngVal(Txt_Oscil[1]->text());
    return taken;
}

void SystemDialog::Opt_Offs_Click(int index) { DeviceInfo.OffsetOn = index == 0 ? 1 : 0; }

void SystemDialog::Opt_Output_Click(int index) { DeviceInfo.OutputState = int16_t(index); }

// Not held back by ControlsUpdating, because Select_Unit relies on it while the dialog is being
// filled. Mode 2 is the user's own unit: only then can the name and the two bounds be edited, and
// the name is shown again from the record.
void SystemDialog::Comb_Unit_Click(int index) {
    const int mode = Comb_Unit[size_t(index)]->currentIndex();
    if (mode < 0 || mode > 2) return;
    const bool user = mode == 2;
    (index == 0 ? DeviceInfo.XUnit : DeviceInfo.YUnit) = int16_t(mode);
    Txt_Unit_Name[size_t(index)]->setEnabled(user);
    Txt_Unit[size_t(2 * index)]->setEnabled(user);
    Txt_Unit[size_t(2 * index + 1)]->setEnabled(user);
    if (user)
        Txt_Unit_Name[size_t(index)]->setText(index == 0 ? deviceTextTrimmed(DeviceInfo.XUnitName)
                                                         : deviceTextTrimmed(DeviceInfo.YUnitName));
}

// Both bounds of an axis are judged together, whichever of the two fields was left: field 3 gives
// axis 1, with fields 2 and 3. The lower bound must be strictly below the upper one. With 5 and 5,
// or 7 and 5, neither is stored and both fields show the old pair again.
bool SystemDialog::Txt_Unit_LostFocus(int index) {
    if (index < 0 || index > 3) return true;
    const int axis = index / 2;
    double& low = axis == 0 ? DeviceInfo.XUserMin : DeviceInfo.YUserMin;
    double& high = axis == 0 ? DeviceInfo.XUserMax : DeviceInfo.YUserMax;
    const char* format = axis == 0 ? kXUserShownFormat : kYUserShownFormat;
    const double a = EngVal(Txt_Unit[size_t(2 * axis)]->text());
    const double b = EngVal(Txt_Unit[size_t(2 * axis + 1)]->text());
    if (a < b) {
        low = a;
        high = b;
    }
    // The stored values are exactly the displayed ones.
    Txt_Unit[size_t(2 * axis)]->setText(EngStr(low, format));
    Txt_Unit[size_t(2 * axis + 1)]->setText(EngStr(high, format));
    // Reading the texts back rounds the record to what the format shows, so a value with more
    // digits than the field displays does not live on unseen.
    low = EngVal(Txt_Unit[size_t(2 * axis)]->text());
    high = EngVal(Txt_Unit[size_t(2 * axis + 1)]->text());
    return a < b;
}

// Blanks at the ends are removed before the cut to eight characters, so they take up no room.
// There is no refusal here, and focusLeft reports the field as taken.
void SystemDialog::Txt_Unit_Name_LostFocus(int index) {
    const QString name = trimmedBlanks(Txt_Unit_Name[size_t(index)]->text()).left(8);
    if (index == 0)
        setDeviceText(DeviceInfo.XUnitName, name);
    else
        setDeviceText(DeviceInfo.YUnitName, name);
}

void SystemDialog::Txt_MName_LostFocus() {
    setDeviceText(DeviceInfo.MemoryName, trimmedBlanks(Txt_MName->text()));
}

// ---- interface, address, USB instrument ----

void SystemDialog::fillInterfaceList() {
    // A non-empty extra setup text in the settings is what makes the simulated interface appear
    // among the entries.
    const bool simulated = Registry() != nullptr && !Registry()->IntfcSetupExtra().isEmpty();
    const QVector<InterfaceEntry> entries =
        interfaceEntries(Get_InterfaceInfo(), simulated, modelPhrase("Simulated"));
    {
        const QSignalBlocker blocker(Comb_Intfc);
        Comb_Intfc->clear();
        // The kind travels as data of the entry, because the list holds only the offered
        // interfaces and a position in it does not tell the kind.
        for (const InterfaceEntry& e : entries) Comb_Intfc->addItem(e.text, int(e.kind));
        // Cleared while signals are blocked, so that the selection below is a change from -1 and
        // sends its signal, even for entry 0.
        Comb_Intfc->setCurrentIndex(-1);
    }
    // The selection always changes here, so the interface rules run.
    if (Comb_Intfc->count() > 0) {
        // If the current kind is not offered by this model, the first entry is chosen, and the
        // handler then makes that entry's kind the current one.
        const int match = Comb_Intfc->findData(int(RC_IntfcType));
        Comb_Intfc->setCurrentIndex(match >= 0 ? match : 0);
    }
    updateTransferButtons();
}

// Chooses the entry as fillInterfaceList does but does not clear the list first, so the handler
// runs only when the selection really changes.
void SystemDialog::selectInterface() {
    if (Comb_Intfc->count() == 0) return;
    const int match = Comb_Intfc->findData(int(RC_IntfcType));
    Comb_Intfc->setCurrentIndex(match >= 0 ? match : 0);
}

// Takes over the chosen kind, then shows either the list of USB instruments or the address field
// with its arrows. The address range has to be applied before the address is written to the field,
// since both steps between may still change it.
void SystemDialog::Comb_Intfc_Click() {
    const int selected = Comb_Intfc->currentIndex();
    // An empty list (interface mask 0) selects nothing and keeps the kind.
    if (selected < 0) return;
    RC_IntfcType = int16_t(Comb_Intfc->itemData(selected).toInt());
    const bool usb = RC_IntfcType == kUsbtmcKind;
    Label_USB->setVisible(usb);
    Comb_SerialNo->setVisible(usb);
    txtSerialNo->hide();
    Label_GPIB->setVisible(!usb);
    Txt_GPIB[0]->setVisible(!usb);
    UD_GPIB[0]->setVisible(!usb);
    applyAddressRange();
    // On a bus the instrument cannot share the controller's address. The address is set to -1 and
    // the range applied again to obtain another one; if the result is still the controller's
    // address, the lower limit is taken.
    if (!usb && Get_ControllerAddress() == DeviceInfo.DeviceAddress) {
        DeviceInfo.DeviceAddress = -1;
        applyAddressRange();
        if (Get_ControllerAddress() == DeviceInfo.DeviceAddress)
            DeviceInfo.DeviceAddress = DeviceInfo.DeviceAddressMin;
    }
    Txt_GPIB[0]->setText(QString::number(DeviceInfo.DeviceAddress));
}

void SystemDialog::applyAddressRange() {
    if (RC_IntfcType != kIntfcSimulated) {
        Change_Interface(RC_IntfcType);
        return;
    }
    // The simulated instrument answers at a bus address: the model's GPIB
    // range, or its USB range when it has no bus.
    if (!Change_Interface(kIntfcNiGpib)) Change_Interface(kIntfcUsbtmc);
}

// Field 1 is the memory number, field 0 the instrument's address. Both take a whole number within
// the model's limits, and the address must also pass Check_GpibAddress. The field is rewritten
// from the record either way, so a refused or unreadable entry disappears.
bool SystemDialog::Txt_GPIB_LostFocus(int index) {
    QLineEdit* e = Txt_GPIB[size_t(index)];
    const std::optional<int32_t> v = wholeNumberEntry(e->text());
    if (index == 1) {
        const bool taken = v && *v >= DeviceInfo.MemoryNumberMin && *v <= DeviceInfo.MemoryNumberMax;
        if (taken) DeviceInfo.MemoryNumber = int16_t(*v);
        e->setText(QString::number(DeviceInfo.MemoryNumber));
        return taken;
    }
    if (index != 0) return true;
    const bool taken = v && *v >= DeviceInfo.DeviceAddressMin && *v <= DeviceInfo.DeviceAddressMax &&
                       Check_GpibAddress(int16_t(*v));
    if (taken) DeviceInfo.DeviceAddress = int16_t(*v);
    e->setText(QString::number(DeviceInfo.DeviceAddress));
    return taken;
}

void SystemDialog::UD_GPIB_UpClick(int index) { stepGpibEntry(index, true); }

void SystemDialog::UD_GPIB_DownClick(int index) { stepGpibEntry(index, false); }

// The arrows work from the stored value, not from the text in the field, so digits typed but not
// yet stored are overwritten. The limits and, for the address, the controller's own address go
// into the step.
void SystemDialog::stepGpibEntry(int index, bool up) {
    if (index == 0) {
        DeviceInfo.DeviceAddress = stepAddress(DeviceInfo.DeviceAddress, DeviceInfo.DeviceAddressMin,
                                               DeviceInfo.DeviceAddressMax, Get_ControllerAddress(), up);
        Txt_GPIB[0]->setText(QString::number(DeviceInfo.DeviceAddress));
    } else if (index == 1) {
        DeviceInfo.MemoryNumber = stepMemoryNumber(DeviceInfo.MemoryNumber, DeviceInfo.MemoryNumberMin,
                                                   DeviceInfo.MemoryNumberMax, up);
        Txt_GPIB[1]->setText(QString::number(DeviceInfo.MemoryNumber));
    }
}

void SystemDialog::Set_USBDeviceList() {
    // A search pattern for instrument resources: the model's USB name, then "?*", which stands for
    // any further characters, then the ending INSTR. The list therefore shows only instruments of
    // the selected model.
    QByteArray pattern =
        (Find_UsbtmcName(deviceTextTrimmed(DeviceInfo.ModelName)) + QStringLiteral("?*INSTR")).toLatin1();
    // The interface layer answers a kind it does not know with its error
    // status (2), which is no count: such a kind lists no instrument, rather
    // than the serial numbers an earlier search left behind.
    const bool knownKind = RC_IntfcType >= 0 && RC_IntfcType < kIntfcKindCount;
    const int16_t count = knownKind ? RC_Get_DeviceList(pattern) : int16_t(0);
    const QSignalBlocker blocker(Comb_SerialNo);
    Comb_SerialNo->clear();
    UsbtmcBackend* usb = Usbtmc_Backend();
    if (count <= 0 || usb == nullptr) {
        Comb_SerialNo->addItem(kNoInstrument);
        Comb_SerialNo->setCurrentIndex(0);
        return;
    }
    QStringList serials;
    // The count comes from the search, but the table has a fixed number of places, so the loop
    // stops at the smaller of the two.
    for (int i = 0; i < count && i < kUsbtmcEntries; ++i)
        serials << QString::fromLatin1(usb->UsbtmcDeviceList[size_t(i)]).trimmed();
    Comb_SerialNo->addItems(serials);
    // The saved serial number decides which entry is selected. It is not changed here;
    // Btn_OK_Click stores the user's choice.
    Comb_SerialNo->setCurrentIndex(usbSelection(serials, SerialNum));
}

// Puts together the resource name of the chosen instrument and stores it in place 0 of the
// backend's table; the device address is set to 0 to match that place. With "None" in the list it
// shows the message that no instrument was found and returns false, and the transfer does not
// start.
bool SystemDialog::prepareUsbTransfer() {
    const QString serial = listedSerial(Comb_SerialNo->currentText());
    if (serial.isEmpty()) {
        Show_ErrMessage(kNoListenersMessage);
        return false;
    }
    DeviceInfo.DeviceAddress = 0;
    Txt_GPIB[0]->setText(QStringLiteral("0"));
    if (UsbtmcBackend* usb = Usbtmc_Backend())
        usb->UsbtmcResourceNames[0] =
            (Find_UsbtmcName(deviceTextTrimmed(DeviceInfo.ModelName).remove(QLatin1Char(' '))) + serial)
                .toLatin1();
    return true;
}

// ---- transfers ----

void SystemDialog::updateTransferButtons() {
    const bool offered = Comb_Intfc->count() > 0;
    // A running loop test is ended by pressing its button again.
    const bool loop = Loop_TestRunning();
    for (int i = 0; i < 3; ++i)
        Btn_Trans[size_t(i)]->setEnabled(offered && (!transferRunning() || (loop && i != 0)));
}

// Copies the present choices to the place the transfers read them from. Nothing selected counts as
// format 0 and as a size of 0 points. The memory number is handed over as text, just as it stands
// in the field.
void SystemDialog::syncTransferSelection() {
    TransferSelection& selection = transferSelection();
    selection.Format = int16_t(Comb_Trns->currentIndex() < 0 ? 0 : Comb_Trns->currentIndex());
    selection.MemorySizePoints =
        Comb_MSize->currentIndex() < 0 ? 0 : memorySizePoints(Comb_MSize->currentText());
    selection.MemoryNumberText = Txt_GPIB[1]->text().toLatin1();
}

// Records the state of a single transfer, as reported through the seam. The time of a whole button
// press is kept apart in buttonRunning_, which may cover several transfers.
void SystemDialog::setTransferRunning(bool running) {
    frameRunning_ = running;
    applyTransferLock();
}

void SystemDialog::applyTransferLock() {
    // A button's run may hold several transfers (the loop test): the end of
    // one of them leaves the dialog locked until the run is over.
    const bool running = transferRunning();
    Btn_OK->setEnabled(!running);
    Btn_Cancel->setEnabled(!running);
    Comb_System->setEnabled(!running);
    Comb_Intfc->setEnabled(!running);
    updateTransferButtons();
}

void SystemDialog::Btn_Trans_Click(int index) {
    if (index < 0 || index > 2) return;
    // The press that ends a running loop test.
    if (Loop_TestRunning() && index != 0) {
        if (hooks_.loopTest) hooks_.loopTest();
        return;
    }
    if (transferRunning()) return;
    if (RC_IntfcType == kUsbtmcKind && !prepareUsbTransfer()) return;
    const bool loop = Registry() != nullptr && Registry()->LoopTest();
    // Sets the lock before the transfer and takes it off afterwards. The transfer serves window
    // events while it works, so without the lock a second press, OK or a change of model could
    // come in halfway. A hook that is not set gives the message and -1, without locking.
    const auto run = [this](const std::function<int16_t()>& transfer) -> int16_t {
        if (!transfer) {
            Show_NotAvailable();
            return -1;
        }
        buttonRunning_ = true;
        applyTransferLock();
        const int16_t result = transfer();
        buttonRunning_ = false;
        applyTransferLock();
        return result;
    };
    switch (index) {
        case 0:
            run(hooks_.transSystem);
            return;
        case 1: {
            // The name is checked before the loop test as well as before a single transfer. After
            // the message the keyboard goes to the name field, and nothing is sent.
            if (!Check_WaveName(Txt_MName->text())) {
                MessageBoxRequest box;
                box.title = QCoreApplication::applicationName();
                box.text = QStringLiteral("Invalid Memory Name.(2-byte Character)");
                box.icon = QMessageBox::Critical;
                messageService().showMessage(box);
                Txt_MName->setFocus(Qt::OtherFocusReason);
                return;
            }
            run(loop ? hooks_.loopTest : hooks_.transWave);
            return;
        }
        case 2:
            if (loop) {
                run(hooks_.loopTest);
                return;
            }
            // The file is read only after a result of 0. After a failure the wave and the main
            // window stay as they are.
            if (run(hooks_.recvWave) == 0) {
                if (hooks_.readRecvData) hooks_.readRecvData();
                if (MainWindowSeam* main = windowSeams().main) main->Refresh_MainWindow();
            }
            return;
        default:
            return;
    }
}

// ---- keys and focus ----

void SystemDialog::moveFocusTo(QWidget* target) {
    if (target && target->isEnabled() && target->isVisible()) target->setFocus(Qt::TabFocusReason);
}

// Handles the keys with a meaning of their own in the text fields. Setting discard tells
// eventFilter to swallow the key; without that Return would go on to the dialog and press OK.
void SystemDialog::keyPressed(QObject* watched, int key, bool& discard) {
    discard = false;
    // Return and Tab move on only once the field took its text: a refused
    // text (a frequency the user declined) keeps the keyboard in the field.
    const auto moveOn = [&](QWidget* next) {
        if (focusLeft(watched))
            moveFocusTo(next);
        else if (auto* field = qobject_cast<QWidget*>(watched))
            Select_AllText(field);
    };
    for (int i = 0; i < 4; ++i) {
        if (watched != Txt_Oscil[size_t(i)]) continue;
        // Blanks are kept out of the four oscillator fields, whichever key follows.
        if (key == Qt::Key_Space) discard = true;
        if (!isEnter(key)) return;
        discard = true;
        // From frequency to period, amplitude and offset, then to OK. If the offset field is
        // disabled, the amplitude leads to the second offset button instead.
        QWidget* next = i == 0   ? Txt_Oscil[1]
                        : i == 1 ? Txt_Oscil[2]
                        : i == 2
                            ? (Txt_Oscil[3]->isEnabled() ? static_cast<QWidget*>(Txt_Oscil[3]) : Opt_Offs[1])
                            : Btn_OK;
        moveOn(next);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (watched != Txt_Unit[size_t(i)] || !isEnter(key)) continue;
        discard = true;
        // From the lower to the upper bound, then to the other axis's unit list, through its two
        // bounds and on to OK.
        QWidget* next = i == 0   ? static_cast<QWidget*>(Txt_Unit[1])
                        : i == 1 ? static_cast<QWidget*>(Comb_Unit[1])
                        : i == 2 ? static_cast<QWidget*>(Txt_Unit[3])
                                 : Btn_OK;
        moveOn(next);
        return;
    }
    if (watched == Txt_MName && isEnter(key)) {
        discard = true;
        if (Txt_GPIB[1]->isEnabled())
            moveOn(Txt_GPIB[1]);
        else if (Comb_Channel->isEnabled())
            moveOn(Comb_Channel);
        else
            moveOn(Opt_Output[0]);
        return;
    }
    // The address and the memory number keep no key of their own: Tab moves
    // on within the tab, Return and Escape reach the dialog (OK, Cancel).
    if (watched == txtSerialNo) {
        if (key == Qt::Key_Space) discard = true;
        if (isEnter(key)) {
            discard = true;
            if (Comb_MSize->isEnabled()) moveFocusTo(Comb_MSize);
        }
    }
}

// The single place where leaving a field stores its text; the key handling and the focus events
// both come through here. False means that the text was refused. Unit names and the memory name
// cannot be refused, and a control that is none of these fields counts as taken.
bool SystemDialog::focusLeft(QObject* watched) {
    for (int i = 0; i < 4; ++i)
        if (watched == Txt_Oscil[size_t(i)]) return Txt_Oscil_LostFocus(i);
    for (int i = 0; i < 4; ++i)
        if (watched == Txt_Unit[size_t(i)]) return Txt_Unit_LostFocus(i);
    for (int i = 0; i < 2; ++i)
        if (watched == Txt_GPIB[size_t(i)]) return Txt_GPIB_LostFocus(i);
    for (int i = 0; i < 2; ++i)
        if (watched == Txt_Unit_Name[size_t(i)]) Txt_Unit_Name_LostFocus(i);
    if (watched == Txt_MName) Txt_MName_LostFocus();
    return true;
}

// Sees the events of the filtered text fields and lists before they do. Returning true ends an
// event here; breaking out of the switch lets the control have it as usual.
bool SystemDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // A list takes every key with a text for its search by typed
            // letters, Ctrl+Tab's tab too: the pages turn from every control.
            const bool turnsPage = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                                   (key->modifiers() & Qt::ControlModifier);
            if (turnsPage) {
                QCoreApplication::sendEvent(SSTab, key);
                return true;
            }
            // Combinations with Ctrl or Alt pass untouched, so copying, pasting and menu shortcuts
            // work in the digit fields too.
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) break;
            if (key->key() == Qt::Key_Backtab) break;
            bool discard = false;
            keyPressed(watched, key->key(), discard);
            if (discard) return true;
            // The address and memory-number fields take digits only.
            if (watched == Txt_GPIB[0] || watched == Txt_GPIB[1]) {
                const QString text = key->text();
                const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                                     key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                                     key->key() == Qt::Key_Home || key->key() == Qt::Key_End;
                // Besides digits, the editing keys and those that leave the field get through. The
                // filter only sees keys: pasted text arrives unchecked and is judged when the
                // field is left.
                if (!editing && !Is_LeavingKey(key->key()) && !(text.size() == 1 && text[0].isDigit()))
                    return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (auto* e = qobject_cast<QLineEdit*>(watched)) Select_AllText(e);
            break;
        case QEvent::FocusOut: {
            // The result is not used, because the keyboard has already gone elsewhere; a refused
            // text is simply replaced by the stored value. After Return the field was already
            // handled once in keyPressed, and the accepted texts keep this second pass from asking
            // about the same frequency again.
            if (Is_FieldLeft(event)) focusLeft(watched);
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}
