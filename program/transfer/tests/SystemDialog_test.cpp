// The system setup dialog on its real widgets, found by control name, over
// the real catalogue: the shipped models plus models of ours (one without
// any interface, copies that bring a power source to catalogue position 10,
// and an own model with only four memory sizes). The program's start-up
// fills and selects it, as at every start.
#include "transfer/SystemDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "UserInput.h"
#include "brontal.h"
#include "core/Captions.h"
#include "core/DeviceInfo.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/EngNotation.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"
#include "core/SiblingCheck.h"
#include "core/UpDownControl.h"
#include "core/UsbtmcIdTable.h"
#include "core/WindowSeams.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "generator_model.h"
#include "globalmem.h"
#include "interface/RCMain.h"
#include "interface/USBTMC_MDL.h"
#include "interface/WaitService.h"
#include "print/PrintGather.h"
#include "transfer/FrmGPIBExit.h"
#include "transfer/InterfaceWiring.h"
#include "transfer/ReadBack.h"
#include "transfer/SystemSetupRules.h"
#include "transfer/TransferSelection.h"
#include "transfer/TransferState.h"
#include "transfer/WaveBlock.h"
#include "transfer/WaveTransfer.h"
#include "window/StartUp.h"

namespace {

// These constants are positions in the model list, so they depend on which model files the
// catalogue folder holds and on their sequence. The three SG and QM files take 0 to 2, then T01 to
// T08 take 3 to 10, which puts T01 at 3 and T08 at 3 + 7 = 10. Another file that lands among them
// shifts the later numbers, and with them the stored "sys_no" values written as plain digits in
// the tests below.
constexpr int kQM5510 = 0;
constexpr int kQM5520 = 1;  // four memory sizes in this catalogue
constexpr int kSG4100 = 2;
constexpr int kNoInterface = 3;
constexpr int kPowerSource = 10;

// Returns an empty array when the file cannot be opened, without failing at this point. A wrong
// data folder therefore shows up later, as an empty model file in the catalogue and tests that
// fail on its contents.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The function returns void because ASSERT_TRUE leaves the enclosing function with a plain return.
// A failed open ends this function but not its caller, which goes on with the next file while the
// failure stays recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The model files of the test catalogue, written once.
class CatalogueFolder : public ::testing::Environment {
public:
    static QString path() { return folder_->path(); }
    // Builds the catalogue in a temporary folder, so the files under the source folder are read
    // but not changed. It runs once, before the first test. The tests share the result and must
    // not write into it, since a changed model file would reach the tests that follow.
    void SetUp() override {
        folder_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder_->isValid());
        const QDir data(QStringLiteral(ONDREL_SOURCE_DIR "/data"));
        const QByteArray qm5510 = readFile(data.filePath("QM5510.SYS"));
        QByteArray qm5520 = readFile(data.filePath("QM5520.SYS"));
        const QByteArray sg = readFile(data.filePath("SG4100.SYS"));
        writeFile(folder_->filePath("QM5510.SYS"), qm5510);
        // An own model with only four memory sizes.
        for (const char* size : {"128k", "256k", "512k", "64k"})
            qm5520.replace(QByteArray("        reference memorysize ") + size + "\n", "");
        // By now the loop has cut the lines for 64k, 128k, 256k and 512k. Four sizes are left, the
        // largest 32768 points at index 3, which the start-up test expects for this model. The
        // replacement matches the exact text, eight leading blanks and line end included. If the
        // shipped file's layout changes, nothing is cut and the model keeps its longer list.
        writeFile(folder_->filePath("QM5520.SYS"), qm5520);
        writeFile(folder_->filePath("SG4100.SYS"), sg);
        // T01: no interface at all; T02..T08 plain copies, T08 landing on
        // catalogue position 10.
        for (int i = 1; i <= 8; ++i) {
            // Each copy starts from the untouched SG4100 text, so the section cut out for T01 is
            // present again in T02 and the later copies. Apart from its name, such a copy has the
            // memory sizes, channels and limits of the SG4100.
            QByteArray text = sg;
            const QByteArray name = QByteArray("T0") + QByteArray::number(i);
            text.replace("sname_s  = \"SG4100\"", "sname_s  = \"" + name + "\"");
            if (i == 1) {
                // The cut runs from the start of the gpib_address section up to, but not
                // including, the wavememory section, and so takes whatever lies between them as
                // well. Both markers must occur, in this order, for the length to - from to be
                // right.
                const qsizetype from = text.indexOf("    begin gpib_address");
                const qsizetype to = text.indexOf("    begin wavememory");
                text.remove(from, to - from);
            }
            writeFile(folder_->filePath(QString::fromLatin1(name) + ".SYS"), text);
        }
        // Two lines for SG4100: the first one counts.
        writeFile(folder_->filePath("USBTMC.ID"),
                  "QM5510,USB0::0x1A5B::0x0210::\nQM5520,USB0::0x1A5B::0x0220::\n"
                  "SG4100,USB0::0x2F3C::0x4100::\nSG4100,USB0::0x9999::0x9999::\n");
    }
    // Resetting the pointer deletes the folder with its files. The pointer is a static member so
    // that the static path() can hand the folder to the fixture, which has no reference to the
    // environment object.
    void TearDown() override { folder_.reset(); }

private:
    // Set while the environment is up, between SetUp and TearDown. path() dereferences it without
    // a check, so it must not be called from static initialisers or after the test run.
    static inline std::unique_ptr<QTemporaryDir> folder_;
};

// The initialiser of a namespace-scope constant registers the environment before main starts the
// tests. GoogleTest takes ownership of the object and deletes it, so nothing here may do so. The
// constant exists for its initialiser and is not used elsewhere in the tests.
const auto* const kFolder = ::testing::AddGlobalTestEnvironment(new CatalogueFolder);

// The main window as the dialog reaches it: the seam calls recorded, and the
// read-outs and zoom lists it resets by name.
class FakeMain : public QWidget, public MainWindowSeam {
public:
    // Creates the main-window controls that the dialog looks up by object name when OK resets the
    // read-outs and zooms. They start away from the reset state, with the text "12" and entry 2,
    // so a reset that does nothing is noticed. As children of this widget they are deleted with
    // it.
    FakeMain() {
        for (const char* name : {"Txt_Cur_X(0)", "Txt_Cur_X(1)", "Txt_Cur_Y(0)"}) {
            auto* e = new QLineEdit(QStringLiteral("12"), this);
            e->setObjectName(QString::fromLatin1(name));
        }
        for (const char* name : {"Comb_XZoom(0)", "Comb_XZoom(1)", "Comb_YZoom"}) {
            auto* c = new QComboBox(this);
            c->setObjectName(QString::fromLatin1(name));
            c->addItems({"x1", "x2", "x4"});
            // The entry is chosen before the signal is connected, so this first selection does not
            // count. zoomHandlers then starts at 0 and rises by one for each list that really
            // moves. OK takes three lists from 2 to 0 and gives 3.
            c->setCurrentIndex(2);
            connect(c, &QComboBox::currentIndexChanged, this, [this] { ++zoomHandlers; });
        }
    }
    void Draw_Wave() override {}
    void SetText_MarkA() override {}
    void SetText_MarkB() override {}
    // Counted because a received wave has to be redrawn exactly once. The transfer tests compare
    // the count with 1 after a read.
    void Refresh_MainWindow() override { ++refreshed; }
    // Records the window number and disables this widget, which is how the tests recognise that
    // the main window is locked while the dialog is open. Leave_Tool is the counterpart. Without
    // it the main window stays disabled and ActiveWindowId keeps the dialog's number.
    void Enter_Tool(int16_t tool) override {
        ActiveWindowId = tool;
        setEnabled(false);
        entered.push_back(tool);
    }
    void Leave_Tool() override {
        ActiveWindowId = kWindowMainOnly;
        setEnabled(true);
        ++left;
    }
    void Restore_MainWindow() override {}
    // OK has to announce the emptied undo copy. The test compares the count before and after the
    // click instead of expecting a fixed number, so calls made earlier do not matter.
    void Show_UndoState() override { ++undoShown; }

    std::vector<int16_t> entered;
    int left = 0;
    int refreshed = 0;
    int undoShown = 0;
    int zoomHandlers = 0;
};

// The common frame of the tests. SetUp prepares the process-wide state but creates no window. A
// test then writes the settings it needs, calls start(), which reads them, and openDialog() if it
// needs real focus, keys or visibility. Settings written after start() do not alter what that
// start has restored. A test that runs through several starts calls stop() between them.
class SystemDialogTest : public ::testing::Test {
protected:
    // The order matters. The current folder and XDG_CONFIG_HOME are set before Init_Registry, so
    // the settings are opened in this test's own empty folder. The scripted message service goes
    // in early, so no box opened from here on can block the run. The generator model is a shared
    // object and would otherwise bring instruments, memories and recorded calls over from the test
    // before.
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(CatalogueFolder::path());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        EnglishMode = true;
        use_ = std::make_unique<ScopedMessageService>(&boxes_);
        Init_Registry();
        GeneratorModel::instance().reset();
        // The library setting points to the fake VISA library, so the USB tests talk to
        // GeneratorModel and need neither an installed library nor hardware. It has to be in the
        // settings before start().
        Registry()->Setting(QStringLiteral("System"), QStringLiteral("VisaLibrary"),
                            QStringLiteral(ONDREL_FAKE_VISA));
        // The start-up looks for the sibling program among the desktop's
        // windows: on a shared display another test may just show one, and
        // the start would end. These tests see no other program's window.
        setWindowTitleProvider([](QStringList&) { return true; });
        // Transfers wait on a clock that moves only when they wait, and the
        // reply file goes to this test's folder, not the shared program folder.
        WaitService::instance().setClock(clock_.clock());
        // Goes with the manual clock: a wait moves that clock on in steps of 100 ms and costs no
        // real time. TearDown puts the step back to 20 and removes the clock, since WaitService is
        // shared by the whole process.
        WaitService::instance().setStepMs(100);
        Set_ReceivedFileFolder(config_.path());
        Wire_TransferWindows();
    }

    // The program's start: the dialog loaded hidden, the identifier table,
    // units 2, then the start-up initialisation selecting the saved model.
    void start() {
        // The main window must exist before the seams point to it, and the seams must be set
        // before Form_Load and Init_System run, which may reach other windows through them. The
        // interface kind and the serial number are taken from the settings first, because the
        // interface list and the instrument list are filled from these globals.
        main_ = std::make_unique<FakeMain>();
        dialog_ = new SystemDialog();
        windowSeams() = WindowSeams{};
        windowSeams().main = main_.get();
        windowSeams().system = dialog_;
        RC_IntfcType = Registry()->GpibBoard();
        SerialNum = Registry()->SerialNum();
        // DeviceInfo is a global and still holds the values of the previous start. Clearing it
        // makes a restored value prove that it came from the settings or from the model, and not
        // from the last case of a loop.
        DeviceInfo_Clear(DeviceInfo);
        dialog_->Form_Load();
        // The function returns true for a failure, hence the ASSERT_FALSE. The table is read from
        // the current folder, which SetUp has set to the catalogue folder. It has to be there
        // before the model is selected, as the instrument search takes its identifier from it.
        ASSERT_FALSE(Read_UsbtmcIdFile());
        DeviceInfo.XUnit = 2;
        DeviceInfo.YUnit = 2;
        // Selects the saved model, or the first one when the stored index is no entry of the list,
        // and thereby fills the record. The view in the next line comes after it because it needs
        // the memory size of that model.
        Init_System(nullptr);
        ViewWindow = {0, 0, DeviceInfo.MemorySize, kViewCodeBottom};
    }

    // The end of one start: the dialog, the main window and the wave memories
    // go; the settings stay for the next start.
    void stop() {
        // The seams are emptied first, so nothing can reach the dialog or the main window while
        // they are being deleted. Tests that stop by themselves run this a second time through
        // TearDown. It must therefore stay harmless when repeated: the deleted pointer is set to
        // null and the unique pointer is already empty.
        windowSeams() = WindowSeams{};
        delete dialog_;
        dialog_ = nullptr;
        main_.reset();
        Free_WaveMemory();
    }

    // Puts back the process-wide state that SetUp or a test has changed, in an order that lets the
    // windows go before the settings and the message service they use. What is left out here leaks
    // into the next test, which may belong to another fixture of the same program. A new global
    // changed in SetUp needs its counterpart here.
    void TearDown() override {
        stop();
        Release_Registry();
        use_.reset();
        setWindowTitleProvider(nullptr);
        WaitService::instance().resetClock();
        WaitService::instance().setStepMs(20);
        Set_ReceivedFileFolder(QString());
        transferState().seams = TransferSeams{};
        ControlsUpdating = false;
        EnglishMode = true;
        QDir::setCurrent(previousDir_);
    }

    template <class T>
    T* control(const char* name) {
        // The type may be the control's own class or a base of it, as findChild looks for a match
        // in both name and type. Tests that handle controls of several kinds ask for QWidget. A
        // wrong name is reported with the name itself. EXPECT is used because ASSERT cannot stand
        // in a function that returns a value.
        T* found = dialog_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A typed entry confirmed by leaving the field.
    void enter(const char* field, const QString& text) {
        auto* e = control<QLineEdit>(field);
        // setText does not ask the field's validator, so pasted words such as "abc" can be tried,
        // which keystrokes would not produce. The focus-out event is sent straight to the field,
        // so the entry is taken even while the dialog is hidden or another tab is in front. Tests
        // about real typing use key events instead.
        e->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &out);
    }
    QString text(const char* field) { return control<QLineEdit>(field)->text(); }
    // Enabled by the dialog itself, whatever its tab's frame is.
    template <class T>
    bool enabledItself(const char* name) {
        // isEnabled() is false for a control inside a disabled frame, and the frames of the tabs
        // in the background are disabled. Qt sets WA_ForceDisabled when the control itself has
        // been disabled, so this tells the rules for the control apart from the state of its tab.
        return !control<T>(name)->testAttribute(Qt::WA_ForceDisabled);
    }

    // The combo box reports a change only when the index differs, so selecting the model that
    // already shows runs no model change. Tests that need the sequence to run have to come from
    // another model.
    void selectModel(int model) { control<QComboBox>("Comb_System")->setCurrentIndex(model); }

    // The settings that start with a QM5510 at address 7 on the simulated
    // interface, answering from the tests' reply file; the bus trace's path.
    QString useSimulatedQM5510() {
        // To be called before start(), which reads these settings. The value 4 is the simulated
        // interface. It is offered in the list because the extra setting is not empty, and that
        // same setting names the bus trace and the file with the replies. The returned trace path
        // lies in this test's own folder.
        const QString log = config_.filePath(QStringLiteral("bus.log"));
        Registry()->Setting(QStringLiteral("System"), QStringLiteral("IntfcSetupExtra"),
                            QStringLiteral("LOG_FILE = ") + log + QStringLiteral(", INI_FILE = ") +
                                QStringLiteral(TRANSFER_TEST_DATA "/replies.ini"));
        Registry()->GpibBoard(4);
        Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("0"));
        Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("Gpib_Address"), QStringLiteral("7"));
        return log;
    }

    // Waits until `button` is up again (an access key draws it pressed for
    // its animation, then clicks it) and the events it left are handled.
    static void settle(QAbstractButton* button) {
        // Waits for the state instead of a fixed time. The posted events are then handled twice
        // over, first those already queued and then what they set off, so a test that expects no
        // action can rely on there being none still on its way.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isDown(); })) << "the button stays pressed";
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Showing the dialog goes through its own opening routine and not through show(), because that
    // routine keeps the values for Cancel, locks the main window and starts the focus timer.
    // Exposed does not mean active. Tests that send access keys or read the application's focus
    // also wait for activation.
    void openDialog() {
        dialog_->Show_SystemSetup();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_));
    }

    // A new folder for each test, so the settings start out empty and the reply file and bus trace
    // cannot mix with those of another test.
    QTemporaryDir config_;
    ManualWaitClock clock_;
    QString previousDir_;
    // The scripted service is declared before use_, so it is destroyed after it. The scope object
    // refers to this one and must not outlive it.
    ScriptedMessageService boxes_;
    std::unique_ptr<ScopedMessageService> use_;
    std::unique_ptr<FakeMain> main_;
    SystemDialog* dialog_ = nullptr;
};

// ---- the window ----

TEST_F(SystemDialogTest, EveryCaptionFindsItsControlAndEveryAccessKeyHasATarget) {
    // The dialog is loaded anew for each language, since the captions are written for the language
    // in force at loading. EnglishMode therefore has to be set before start(), not after it.
    for (bool english : {true, false}) {
        EnglishMode = english;
        start();
        EXPECT_TRUE(Check_CaptionRows(dialog_, QStringLiteral("SystemDialog")).isEmpty());
        // An ampersand in a label's text gives an access key, but a label cannot take the focus.
        // Without a buddy the key would be drawn underlined and lead nowhere.
        for (QLabel* label : dialog_->findChildren<QLabel*>()) {
            if (!label->text().contains(QLatin1Char('&'))) continue;
            EXPECT_NE(label->buddy(), nullptr) << label->objectName().toStdString();
        }
        stop();
    }
}

// The switch and unit captions keep their English words in Japanese; the
// model change writes the power source's captions in the language chosen.
TEST_F(SystemDialogTest, SwitchUnitAndModelCaptionsInBothLanguages) {
    struct Case {
        bool english;
        const char* channel;
        const char* frame;
        const char* mode;
        const char* power;
    };
    const Case cases[] = {
        {true, "&Channel", "[Oscillator Setup]", "&Mode", "[Power Setup]"},
        {false, "ﾁｬﾈﾙ(&C)", "[発振器設定]", "モード(&M)", "[電源設定]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english ? "English" : "Japanese");
        EnglishMode = c.english;
        start();
        // These captions are the same in both rows of cases, so they are written once and compared
        // under either language. Label3 has its entry here for the state before the amplitude mode
        // is changed below.
        const std::pair<const char*, const char*> fixed[] = {
            {"Opt_Offs(0)", "ON"},
            {"Opt_Offs(1)", "OFF"},
            {"Opt_Output(0)", "ON"},
            {"Opt_Output(1)", "OFF"},
            {"Opt_Output(2)", "NO CHANGE"},
            {"Label1", "Hz"},
            {"Label2", "sec"},
            {"Label3", "Vp-p"},
            {"Label4", "V"},
        };
        for (const auto& [name, caption] : fixed) {
            QWidget* w = control<QWidget>(name);
            // A name in this table must belong to a label or to a radio button. Whatever is no
            // label is cast to a radio button without a further check, so a control of a third
            // kind needs its own branch here.
            const QString shown = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                                           : static_cast<QRadioButton*>(w)->text();
            EXPECT_EQ(shown, caption) << name;
        }
        EXPECT_EQ(control<QLabel>("Label_Channel")->text(), QString::fromUtf8(c.channel));
        EXPECT_EQ(control<QGroupBox>("Frame(3)")->title(), QString::fromUtf8(c.frame));
        // Entry 2 is a single-sided mode, so the unit turns from "Vp-p" to "Vpk". "Vpk" is
        // expected in the Japanese row too, which shows that a unit written later stays in English
        // as well, not just those set at loading.
        control<QComboBox>("Comb_AmplLim")->setCurrentIndex(2);
        EXPECT_EQ(control<QLabel>("Label3")->text(), "Vpk");
        selectModel(kPowerSource);
        EXPECT_EQ(control<QLabel>("Label_Channel")->text(), QString::fromUtf8(c.mode));
        EXPECT_EQ(control<QGroupBox>("Frame(3)")->title(), QString::fromUtf8(c.power));
        EXPECT_EQ(control<QLabel>("Label4")->text(), "V");
        stop();
    }
}

// The frame numbers do not follow the tab numbers: tab 1 holds the two Frame1 frames, tab 2 holds
// Frame(1) and tab 3 holds Frame(3). The test turns to each tab and checks that the frames of the
// other tabs are disabled, while the three transfer buttons, OK and Cancel stay visible because
// they stand outside the tabs.
TEST_F(SystemDialogTest, OpensOnTheSystemTabWithTransferButtonsOkAndCancelOnEveryTab) {
    start();
    openDialog();
    auto* tabs = control<QTabWidget>("SSTab");
    EXPECT_EQ(tabs->currentIndex(), 0);
    struct Case {
        int tab;
        const char* enabledFrame;
    };
    for (const Case& c :
         {Case{0, "Frame(0)"}, Case{1, "Frame1(0)"}, Case{2, "Frame(1)"}, Case{3, "Frame(3)"}}) {
        tabs->setCurrentIndex(c.tab);
        for (const char* frame : {"Frame(0)", "Frame(1)", "Frame(3)", "Frame1(0)", "Frame1(1)"}) {
            const bool expected =
                QByteArray(frame) == c.enabledFrame || (c.tab == 1 && QByteArray(frame) == "Frame1(1)");
            EXPECT_EQ(control<QGroupBox>(frame)->isEnabled(), expected) << "tab " << c.tab << " " << frame;
        }
        for (const char* button : {"Btn_Trans(0)", "Btn_Trans(1)", "Btn_Trans(2)", "Btn_OK", "Btn_Cancel"})
            EXPECT_TRUE(control<QPushButton>(button)->isVisible()) << "tab " << c.tab << " " << button;
    }
}

// Access keys are handled in the active window, so the test waits for activation and not just for
// the window to appear. The order of the keys counts: Alt+W turns to the waveform tab first, and
// only then can Alt+N reach the name field on that page.
TEST_F(SystemDialogTest, AccessKeysMoveTheFocusToTheLabelledControl) {
    start();
    openDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_));
    QTest::keyClick(dialog_, Qt::Key_M, Qt::AltModifier);  // "&Model"
    EXPECT_EQ(QApplication::focusWidget(), control<QComboBox>("Comb_System"));
    QTest::keyClick(dialog_, Qt::Key_I, Qt::AltModifier);  // "&Interface"
    EXPECT_EQ(QApplication::focusWidget(), control<QComboBox>("Comb_Intfc"));
    QTest::keyClick(dialog_, Qt::Key_W, Qt::AltModifier);  // the "&Waveform" tab
    EXPECT_EQ(control<QTabWidget>("SSTab")->currentIndex(), 2);
    QTest::keyClick(dialog_, Qt::Key_N, Qt::AltModifier);  // "Memory &Name"
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("Txt_MName"));
}

// ---- start-up restore and write-back ----

TEST_F(SystemDialogTest, StartRestoresModelAddressAndMemorySizeFromTheSettings) {
    struct Case {
        const char* name;
        const char* sysNo;  // nullptr: absent
        const char* address;
        const char* sizeNo;
        int model;
        int16_t addressAfter;
        int16_t sizeIndex;
        int32_t memorySize;
    };
    // The interface is USBTMC (no setting): addresses 0..20, default 0. A
    // restored size index gives the memory its size; the own models always
    // take their largest.
    const Case cases[] = {
        {"first start", nullptr, nullptr, nullptr, kQM5510, 0, 7, 524288},
        {"saved SG4100", "2", "5", "1", kSG4100, 5, 1, 16384},
        {"model index past the list", "11", "5", "1", kQM5510, 5, 7, 524288},
        {"negative model index", "-1", "3", "2", kQM5510, 3, 7, 524288},
        {"size index past the model's list", "2", "4", "9", kSG4100, 4, 0, 4096},
        {"negative size index", "2", "4", "-2", kSG4100, 4, 0, 4096},
        {"address outside the USB range", "2", "99", "2", kSG4100, 0, 2, 65536},
        {"own model with four sizes takes its largest", "1", "1", "0", kQM5520, 1, 3, 32768},
    };
    // The cases share one settings file, so each one writes or removes all three keys. A stored
    // size index outside the list falls back to entry 0: index 9 on the SG4100 gives 4096 points,
    // not the last size. A model index outside 0 to 10 falls back to model 0, an own model, whose
    // size becomes entry 7 whatever was stored. An address of 99 lies outside 0 to 20 and becomes
    // the default 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto put = [](const char* key, const char* value) {
            // A second object on the registry's own file, needed because a missing key is not the
            // same as an empty one. Removing the key is the only way in this test to bring back
            // the state of a first start once an earlier case has written it.
            QSettings store(Registry()->fileName(), QSettings::IniFormat);
            if (value)
                Registry()->Setting(QStringLiteral("Sysinfo"), QString::fromLatin1(key),
                                    QString::fromLatin1(value));
            else
                store.remove(QStringLiteral("Sysinfo/") + QString::fromLatin1(key));
        };
        put("sys_no", c.sysNo);
        put("Gpib_Address", c.address);
        put("memory_width_no", c.sizeNo);
        start();
        EXPECT_EQ(DeviceInfo.DeviceIndex, c.model);
        EXPECT_EQ(control<QComboBox>("Comb_System")->currentIndex(), c.model);
        // Both names are compared without their surrounding blanks, as the record keeps its texts
        // in fixed-length fields while the catalogue list holds the name as read.
        EXPECT_EQ(deviceTextTrimmed(DeviceInfo.ModelName), trimmedBlanks(DeviceName.value(c.model)));
        EXPECT_EQ(DeviceInfo.DeviceAddress, c.addressAfter);
        EXPECT_EQ(DeviceInfo.MemorySizeIndex, c.sizeIndex);
        EXPECT_EQ(DeviceInfo.MemorySize, c.memorySize);
        // The block count follows from the memory size and is kept in a global of its own, so it
        // can go stale. Comparing it with the rule's own result shows that the restore has updated
        // both together.
        EXPECT_EQ(BlockCount, blockCountFor(c.memorySize));
        EXPECT_EQ(control<QComboBox>("Comb_MSize")->currentIndex(), c.sizeIndex);
        stop();
    }
}

// Form_Unload writes the record and not the controls. That is why the test sets the size index in
// DeviceInfo by hand: choosing a size in the list changes the ratio and leaves the index alone.
// The stored position 777 is a value the window never had, so it can be read back only if the
// minimised window has not overwritten it.
TEST_F(SystemDialogTest, UnloadWritesModelAddressAndSizeAndKeepsAMinimisedPosition) {
    start();
    selectModel(kSG4100);
    control<QComboBox>("Comb_MSize")->setCurrentIndex(2);
    DeviceInfo.MemorySizeIndex = 2;  // applied by a wave-file save; the unload writes the record
    DeviceInfo.DeviceAddress = 7;
    Registry()->FormTop(dialog_, 777);
    openDialog();
    dialog_->move(140, 120);
    dialog_->showMinimized();
    dialog_->Form_Unload();
    // The settings are read back as text, so the expected numbers are compared as strings.
    const auto stored = [](const char* key) {
        return Registry()->Setting(QStringLiteral("Sysinfo"), QString::fromLatin1(key));
    };
    EXPECT_EQ(stored("sys_no"), "2");
    EXPECT_EQ(stored("Gpib_Address"), "7");
    EXPECT_EQ(stored("memory_width_no"), "2");
    EXPECT_EQ(Registry()->FormTop(dialog_), 777);  // minimised: the stored position stays
}

// A second dialog on the same settings plays the next program start. The first one still exists at
// that moment but has already written its position.
TEST_F(SystemDialogTest, UnloadKeepsTheWindowPositionForTheNextLoad) {
    start();
    openDialog();
    dialog_->move(140, 120);
    // The move has to be processed before the position is read, or the old position could be
    // compared with itself. The check against (0, 0) guards the test as well: a dialog that
    // restores nothing might stand there by default and seem to pass.
    QApplication::processEvents();
    const QPoint where = dialog_->pos();
    ASSERT_NE(where, QPoint(0, 0));
    dialog_->Form_Unload();
    SystemDialog next;
    next.Form_Load();
    EXPECT_EQ(next.pos(), where);
    next.Form_Unload();
}

// ---- model change ----

TEST_F(SystemDialogTest, ModelChangeKeepsWhatTheNewModelHasAndClampsTheRest) {
    start();
    // The first model has eight sizes and starts on the last, index 7. SG4100 has four, so the
    // change to it below has to bring the index down to 3 and the size to 262144, while the output
    // state and the offset switch, which SG4100 also has, stay as they are.
    ASSERT_EQ(DeviceInfo.MemorySizeIndex, 7);
    DeviceInfo.OutputState = 2;
    DeviceInfo.OffsetOn = 1;
    selectModel(kSG4100);  // four sizes: the last; two channels
    EXPECT_EQ(DeviceInfo.MemorySizeIndex, 3);
    EXPECT_EQ(DeviceInfo.MemorySize, 262144);
    // The kept entry's memory-number limits (1..2), not the first entry's.
    EXPECT_EQ(DeviceInfo.MemoryNumberMax, 2);
    EXPECT_EQ(control<QComboBox>("Comb_MSize")->currentText(), "262144");
    EXPECT_EQ(DeviceInfo.OutputState, 2);
    EXPECT_EQ(DeviceInfo.OffsetOn, 1);
    EXPECT_TRUE(control<QRadioButton>("Opt_Output(2)")->isChecked());
    // isHidden() tells whether the control itself has been hidden, and works although this test
    // never opens the dialog. isVisible() would be false for every control of a closed dialog and
    // prove nothing.
    EXPECT_FALSE(control<QWidget>("Panel_Offs")->isHidden());
    EXPECT_TRUE(control<QRadioButton>("Opt_Offs(0)")->isChecked());

    // Channel index 1 exists on SG4100 but not on QM5510, so the change back has to bring it down
    // to 0. The channel list is then disabled by itself, as one entry leaves nothing to choose,
    // while the range list with its two entries stays enabled.
    control<QComboBox>("Comb_Channel")->setCurrentIndex(1);
    EXPECT_EQ(DeviceInfo.ChannelIndex, 1);
    selectModel(kQM5510);  // one channel: the last (0); sizes: entry 7 for an own model
    EXPECT_EQ(DeviceInfo.ChannelIndex, 0);
    EXPECT_EQ(DeviceInfo.MemorySizeIndex, 7);
    EXPECT_EQ(DeviceInfo.MemorySize, 524288);
    EXPECT_TRUE(control<QWidget>("Panel_Offs")->isHidden());  // no offset switch
    EXPECT_FALSE(enabledItself<QComboBox>("Comb_Channel"));
    EXPECT_TRUE(enabledItself<QComboBox>("Comb_Range"));  // two ranges
    // The dialog keeps the last accepted frequency beside the text in the field. They have to
    // agree after a model change, or the next time the field is left it would be compared with a
    // value that no longer shows.
    EXPECT_EQ(dialog_->acceptedFrequency(), EngVal(text("Txt_Oscil(0)")));
}

// A record filled into the dialog (as after a file was read): every control
// shows it, the oscillator texts in their formats, the user ranges in the
// formats of the last step, the view back to the kept one, the controls
// enabled by the record's flags, the option buttons of the record checked.
TEST_F(SystemDialogTest, FillShowsTheRecordInItsFormats) {
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    Registry()->GpibBoard(0);
    start();
    struct Case {
        const char* name;
        double amplitude, offset;
        int16_t offsetOn, outputState, mode;
        int16_t numberVariable, nameEditable;
        const char *amplitudeShown, *offsetShown, *checkedOffs, *checkedOutput, *unit;
    };
    const Case cases[] = {
        {"from 1 V three decimals", 1.23456, 0.0123456, 1, 2, 0, 0, 1, "1.235", "12.3456m", "Opt_Offs(0)",
         "Opt_Output(2)", "Vp-p"},
        {"below 1 V four decimals", 0.0123456, -0.75, 0, 0, 1, 1, 0, "12.3456m", "-750m", "Opt_Offs(1)",
         "Opt_Output(0)", "Vpk"},
    };
    // The two rows take opposite values for the offset switch, the mode, and the flags for memory
    // number and name. A control that ignores the record and keeps its state from the first row
    // therefore fails in the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is written directly, without the controls, as if it had come from elsewhere.
        // Until Set_SystemDialogValues runs, the controls still show the previous row, so each
        // expectation below shows what the fill does and not what an earlier handler left behind.
        DeviceInfo.MemorySizeIndex = 2;
        setDeviceText(DeviceInfo.MemoryName, u"  WAVE A  ");
        DeviceInfo.MemoryNumber = 3;
        DeviceInfo.Frequency = 2000;
        DeviceInfo.Period = 0.0005;
        DeviceInfo.Amplitude = c.amplitude;
        DeviceInfo.Offset = c.offset;
        DeviceInfo.AmplitudeMode = c.mode;
        DeviceInfo.ChannelIndex = 1;
        DeviceInfo.RangeIndex = 0;
        setDeviceText(DeviceInfo.XUnitName, u" ms ");
        setDeviceText(DeviceInfo.YUnitName, u"mV");
        DeviceInfo.XUnit = 2;
        DeviceInfo.YUnit = 1;
        DeviceInfo.XUserMin = 0.25;
        DeviceInfo.XUserMax = 1.5;
        DeviceInfo.YUserMin = -2;
        DeviceInfo.YUserMax = 2;
        DeviceInfo.OffsetSwitch = 1;
        DeviceInfo.OffsetOn = c.offsetOn;
        DeviceInfo.OutputState = c.outputState;
        DeviceInfo.MemoryNumberVariable = c.numberVariable;
        DeviceInfo.MemoryNameEditable = c.nameEditable;
        // The saved view and the current one get different numbers. After the fill the current
        // view must hold 1 to 4, the saved one. Had they been equal, the test could not tell a
        // copy from no action. The members run XStart, YStart, XEnd, YEnd.
        ViewWindowSaved = {1, 2, 3, 4};
        ViewWindow = {9, 9, 9, 9};
        dialog_->Set_SystemDialogValues();

        EXPECT_EQ(control<QComboBox>("Comb_System")->currentIndex(), kSG4100);
        EXPECT_EQ(control<QComboBox>("Comb_Intfc")->currentText(), "NI GPIB");
        EXPECT_EQ(control<QComboBox>("Comb_MSize")->currentIndex(), 2);
        EXPECT_EQ(text("Txt_MName"), "WAVE A");
        EXPECT_EQ(text("Txt_GPIB(1)"), "3");
        EXPECT_EQ(text("Txt_Oscil(0)"), "2k");
        EXPECT_EQ(text("Txt_Oscil(1)"), "500u");
        // Values below 1 are shown with an engineering suffix, those from 1 on without it. The
        // record's 1.23456 shows as "1.235", and 0.0123456 shows as "12.3456m", which is four
        // decimals counted in thousandths.
        EXPECT_EQ(text("Txt_Oscil(2)"), c.amplitudeShown);
        EXPECT_EQ(text("Txt_Oscil(3)"), c.offsetShown);
        EXPECT_EQ(control<QComboBox>("Comb_Channel")->currentText(), "CH2");
        EXPECT_EQ(control<QComboBox>("Comb_AmplLim")->currentIndex(), c.mode);
        EXPECT_EQ(control<QLabel>("Label3")->text(), c.unit);
        EXPECT_EQ(text("Txt_Unit_Name(0)"), "ms");
        EXPECT_EQ(text("Txt_Unit_Name(1)"), "mV");
        EXPECT_EQ(control<QComboBox>("Comb_Unit(0)")->currentIndex(), 2);
        EXPECT_EQ(control<QComboBox>("Comb_Unit(1)")->currentIndex(), 1);
        // The x axis has unit mode 2, the user unit, and the y axis mode 1. The range fields for x
        // are therefore enabled and those for y are not, although both show the values of the
        // record.
        EXPECT_TRUE(enabledItself<QLineEdit>("Txt_Unit(0)"));
        EXPECT_FALSE(enabledItself<QLineEdit>("Txt_Unit(2)"));
        // The last step's formats, not the ".######" and ".###" of step 12.
        EXPECT_EQ(text("Txt_Unit(0)"), "250.000000m");
        EXPECT_EQ(text("Txt_Unit(1)"), "1.500000");
        EXPECT_EQ(text("Txt_Unit(2)"), "-2.000");
        EXPECT_EQ(text("Txt_Unit(3)"), "2.000");
        EXPECT_EQ(ViewWindow.XStart, 1);
        EXPECT_EQ(ViewWindow.YEnd, 4);
        EXPECT_FALSE(control<QWidget>("Panel_Offs")->isHidden());
        EXPECT_TRUE(control<QRadioButton>(c.checkedOffs)->isChecked());
        // Checking an option button can run its handler, and the handler writes the record. The
        // record is compared again after the fill to show that setting the buttons has not changed
        // the very values they were set from.
        EXPECT_EQ(DeviceInfo.OffsetOn, c.offsetOn);
        EXPECT_TRUE(control<QRadioButton>(c.checkedOutput)->isChecked());
        EXPECT_EQ(DeviceInfo.OutputState, c.outputState);
        EXPECT_EQ(enabledItself<QLineEdit>("Txt_GPIB(1)"), c.numberVariable != 0);
        EXPECT_EQ(enabledItself<QLabel>("Label_MNumber"), c.numberVariable != 0);
        EXPECT_EQ(enabledItself<QLineEdit>("Txt_MName"), c.nameEditable != 0);
        EXPECT_TRUE(enabledItself<QComboBox>("Comb_Channel"));
        EXPECT_FALSE(enabledItself<QComboBox>("Comb_Range"));  // one range
        EXPECT_EQ(DeviceInfo.MemorySizeIndex, 2);
    }

    // The own models always show their largest memory, 524288 points.
    selectModel(kQM5510);
    // Index 2 with 16384 points is a consistent pair for this model, so the fill has no error to
    // repair here. It still replaces the pair by the largest size, and the block count follows.
    DeviceInfo.MemorySizeIndex = 2;
    DeviceInfo.MemorySize = 16384;
    dialog_->Set_SystemDialogValues();
    EXPECT_EQ(DeviceInfo.MemorySizeIndex, 7);
    EXPECT_EQ(DeviceInfo.MemorySize, 524288);
    EXPECT_EQ(BlockCount, blockCountFor(524288));
    EXPECT_EQ(control<QComboBox>("Comb_MSize")->currentText(), "524288");
}

// The kept range with its limits, the last one when the new model has fewer;
// the wave is never cleared by a model change.
TEST_F(SystemDialogTest, ModelChangeKeepsTheRangeWithItsLimitsAndTheWave) {
    start();
    // The whole buffer is filled, beyond the memory size in use, because the sum below runs over
    // the whole buffer as well. A non-constant wave is needed: cleared samples would change the
    // sum, whereas an already empty wave would look the same after clearing.
    W_MakeSin(WaveHandle[CurWave], 0, kWaveBufferPoints, 0, 60000, 3, 0);
    const auto waveSum = [] {
        const auto* w = static_cast<const int16_t*>(GMem_Lock(WaveHandle[CurWave]));
        uint64_t sum = 0;
        // Multiplying by 31 at each step makes the sum depend on the order of the samples as well
        // as on their values. The arithmetic is unsigned, so its overflow wraps in a defined way.
        // The cast to uint16_t keeps negative samples from being sign-extended to 64 bits.
        for (int32_t i = 0; i < kWaveBufferPoints; ++i) sum = sum * 31 + uint16_t(w[i]);
        GMem_Unlock(WaveHandle[CurWave]);
        return sum;
    };
    const uint64_t before = waveSum();
    control<QComboBox>("Comb_Range")->setCurrentIndex(1);  // 2Vp-p
    ASSERT_EQ(DeviceInfo.AmplitudeMax, 2);
    struct Case {
        int model;
        int16_t range;
        const char* shown;
        double amplitudeMax, offsetMax;
    };
    const Case cases[] = {
        {kQM5520, 1, "2Vp-p", 2, 1},    // the kept range, with its own limits
        {kSG4100, 0, "10Vp-p", 10, 5},  // one range: the last
        {kQM5510, 0, "20Vp-p", 20, 10},
    };
    // The rows build on each other. Range 1 survives the change to QM5520, which also has two
    // ranges. SG4100 has one, so the index drops to 0. Back on QM5510 it stays 0 and shows
    // "20Vp-p", since the earlier choice of 2Vp-p is not remembered. Changing the order of the
    // rows changes the expected values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        selectModel(c.model);
        EXPECT_EQ(DeviceInfo.RangeIndex, c.range);
        EXPECT_EQ(control<QComboBox>("Comb_Range")->currentText(), c.shown);
        EXPECT_EQ(DeviceInfo.AmplitudeMax, c.amplitudeMax);
        EXPECT_EQ(DeviceInfo.OffsetMax, c.offsetMax);
        // The amplitude is checked against the limit and not for a fixed value, because a model
        // change may have to lower it. A limit that shrinks while the amplitude stays would leave
        // a record outside its own range.
        EXPECT_LE(DeviceInfo.Amplitude, c.amplitudeMax);
        EXPECT_EQ(waveSum(), before);
    }
}

// Output state 2 is NO CHANGE, which the power source lacks. The test sets it first, so the change
// of model has to move it to 1, OFF, and to check the matching button. Going back to SG4100 must
// undo the captions and show the third button again. It does not say what becomes of the output
// state then.
TEST_F(SystemDialogTest, PowerSourceOffersNoNoChangeAndCallsItsChannelsModes) {
    start();
    DeviceInfo.OutputState = 2;
    selectModel(kPowerSource);
    EXPECT_EQ(control<QLabel>("Label_Channel")->text(), "&Mode");
    EXPECT_EQ(control<QGroupBox>("Frame(3)")->title(), "[Power Setup]");
    EXPECT_TRUE(control<QRadioButton>("Opt_Output(2)")->isHidden());
    EXPECT_EQ(DeviceInfo.OutputState, 1);
    EXPECT_TRUE(control<QRadioButton>("Opt_Output(1)")->isChecked());
    EXPECT_TRUE(control<QWidget>("Panel_Offs")->isHidden());
    selectModel(kSG4100);
    EXPECT_EQ(control<QLabel>("Label_Channel")->text(), "&Channel");
    EXPECT_EQ(control<QGroupBox>("Frame(3)")->title(), "[Oscillator Setup]");
    EXPECT_FALSE(control<QRadioButton>("Opt_Output(2)")->isHidden());
}

// Choosing 65536 points on a memory of 524288 gives the ratio 524288 / 65536 = 8. The size and its
// index in the record stay the same, so code that needs the size chosen for the transfer cannot
// take it from DeviceInfo.MemorySize. The transfer selection tested below carries it.
TEST_F(SystemDialogTest, MemorySizeSelectionSetsTheRatioOnly) {
    start();
    ASSERT_EQ(DeviceInfo.MemorySize, 524288);
    control<QComboBox>("Comb_MSize")->setCurrentIndex(4);  // 65536
    EXPECT_EQ(DeviceInfo.MemorySizeRatio, 8);
    EXPECT_EQ(DeviceInfo.MemorySize, 524288);
    EXPECT_EQ(DeviceInfo.MemorySizeIndex, 7);
}

TEST_F(SystemDialogTest, ControlPointFormatLocksTheMemorySize) {
    start();
    // The last argument announces a wave with control points. The format list then offers that
    // format and selects it as entry 1, and the size list is locked. Choosing entry 0 by hand
    // unlocks the list and its label again.
    Set_TransferFormatText(dialog_, MemorySizeName, DeviceInfo.MemorySizeIndex, true);
    auto* format = control<QComboBox>("Comb_Trns");
    EXPECT_EQ(format->currentIndex(), 1);
    EXPECT_FALSE(enabledItself<QComboBox>("Comb_MSize"));
    format->setCurrentIndex(0);
    EXPECT_TRUE(enabledItself<QComboBox>("Comb_MSize"));
    EXPECT_TRUE(enabledItself<QLabel>("Label_MSize"));
}

TEST_F(SystemDialogTest, TransferSelectionFollowsFormatSizeAndMemoryNumber) {
    start();
    openDialog();  // the formats without control points for the empty wave
    // A reference to the live selection, not a copy, so each expectation below sees the state
    // after the latest action. The selection must follow without a transfer being started, also
    // when the format or the model is changed by code and not by the user.
    const TransferSelection& selection = transferSelection();
    control<QComboBox>("Comb_MSize")->setCurrentIndex(4);
    EXPECT_EQ(selection.MemorySizePoints, 65536);
    EXPECT_EQ(selection.Format, control<QComboBox>("Comb_Trns")->currentIndex());
    enter("Txt_GPIB(1)", "3");
    EXPECT_EQ(selection.MemoryNumberText, QByteArray("3"));
    Set_TransferFormatText(dialog_, MemorySizeName, DeviceInfo.MemorySizeIndex, true);
    EXPECT_EQ(selection.Format, 1);
    selectModel(kSG4100);
    EXPECT_EQ(selection.MemorySizePoints, memorySizePoints(control<QComboBox>("Comb_MSize")->currentText()));
}

// Modes 0 and 3 are double-sided and show "Vp-p"; 1, 2, 4 and 5 are single-sided and show "Vpk". A
// change between the sides within 0 to 2, or within 3 to 5, halves or doubles the amplitude. A
// change from one group to the other leaves it alone, as in 1 to 4 and 0 to 3. The result is
// rounded like a typed entry: 1.2345 / 2 = 0.61725 becomes 0.6173, shown as "617.3m".
TEST_F(SystemDialogTest, AmplitudeModeHalvesAndDoublesTheAmplitude) {
    start();
    selectModel(kSG4100);
    struct Case {
        double before;
        int from, to;
        double after;
        const char* shown;  // empty: the text is not rewritten
        const char* unit;
    };
    const Case cases[] = {
        {3.0, 0, 1, 1.5, "1.5", "Vpk"},          {1.5, 0, 2, 0.75, "750m", "Vpk"},
        {0.75, 1, 0, 1.5, "1.5", "Vp-p"},        {2.0, 1, 4, 2.0, "", "Vpk"},
        {1.2345, 3, 5, 0.6173, "617.3m", "Vpk"}, {4.0, 0, 3, 4.0, "", "Vp-p"},
    };
    auto* modes = control<QComboBox>("Comb_AmplLim");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        {
            // The starting mode is set without signals, since the handler would otherwise convert
            // the amplitude on the way to the start of the row. The record's own mode is therefore
            // written by hand below, to agree with what the list shows.
            const QSignalBlocker blocker(modes);
            modes->setCurrentIndex(c.from);
        }
        DeviceInfo.AmplitudeMode = int16_t(c.from);
        DeviceInfo.Amplitude = c.before;
        // A text that no amplitude can produce. Where a row expects no conversion it must still be
        // there afterwards, which shows that the field was not rewritten even with an equal value.
        control<QLineEdit>("Txt_Oscil(2)")->setText(QStringLiteral("unchanged"));
        modes->setCurrentIndex(c.to);
        EXPECT_DOUBLE_EQ(DeviceInfo.Amplitude, c.after);
        EXPECT_EQ(text("Txt_Oscil(2)"),
                  *c.shown ? QString::fromLatin1(c.shown) : QStringLiteral("unchanged"));
        EXPECT_EQ(control<QLabel>("Label3")->text(), c.unit);
        EXPECT_EQ(DeviceInfo.AmplitudeMode, c.to);
    }
}

// ---- interface list ----

TEST_F(SystemDialogTest, InterfaceListFollowsTheModelAndTheSimulatedSetting) {
    struct Case {
        const char* name;
        const char* extra;  // IntfcSetupExtra
        int16_t storedKind;
        int model;
        QStringList entries;
        int16_t kindAfter;
        bool transfersEnabled;
    };
    const Case cases[] = {
        {"USB488 from the settings replaced", "", 2, kSG4100, {"USB(TMC)", "NI GPIB", "KI GPIB"}, 3, true},
        {"simulated without the setting replaced",
         "",
         4,
         kSG4100,
         {"USB(TMC)", "NI GPIB", "KI GPIB"},
         3,
         true},
        {"simulated offered with the setting",
         "LOG_FILE=sim.log",
         4,
         kSG4100,
         {"USB(TMC)", "NI GPIB", "KI GPIB", "Simulated"},
         4,
         true},
        {"NI kept", "", 0, kSG4100, {"USB(TMC)", "NI GPIB", "KI GPIB"}, 0, true},
        {"no interface: nothing selected, kind kept", "", 1, kNoInterface, {}, 1, false},
    };
    // The kinds stand for the entries' data: 0 NI GPIB, 1 KI GPIB, 3 USB(TMC), 4 Simulated. A
    // stored kind the list does not offer, such as 2, or 4 without the extra setting, gives way to
    // the first entry and becomes 3. The model without any interface has an empty list, so there
    // is no entry to fall back on, and the stored kind 1 stays while the transfer buttons are
    // disabled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Registry()->Setting(QStringLiteral("System"), QStringLiteral("IntfcSetupExtra"),
                            QString::fromLatin1(c.extra));
        Registry()->GpibBoard(c.storedKind);
        Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QString::number(c.model));
        start();
        auto* list = control<QComboBox>("Comb_Intfc");
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
        EXPECT_EQ(shown, c.entries);
        EXPECT_EQ(RC_IntfcType, c.kindAfter);
        // For an empty list the index has to be -1, nothing selected. For the others the selected
        // entry has to be one of the expected ones; which one it is follows from the kind checked
        // just before.
        EXPECT_EQ(list->currentIndex(),
                  c.entries.isEmpty() ? -1 : int(c.entries.indexOf(list->currentText())));
        for (const char* button : {"Btn_Trans(0)", "Btn_Trans(1)", "Btn_Trans(2)"})
            EXPECT_EQ(control<QPushButton>(button)->isEnabled(), c.transfersEnabled) << button;
        // The simulated entry survives a model change.
        if (c.kindAfter == 4) {
            selectModel(kQM5510);
            EXPECT_EQ(RC_IntfcType, 4);
            EXPECT_EQ(list->currentText(), "Simulated");
        }
        stop();
    }
}

// The fill selects the record's interface kind; the interface rules run only
// when that changes the selection: a kind the list lacks (the simulated one
// from a file, without the setting) stays in effect while the first entry
// already shows, and is replaced by it otherwise.
TEST_F(SystemDialogTest, FillReplacesAnUnofferedKindOnlyWhenTheSelectionChanges) {
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    start();
    auto* list = control<QComboBox>("Comb_Intfc");
    struct Case {
        const char* name;
        int shownBefore;  // entry index
        int16_t kindAfter;
    };
    const Case cases[] = {
        {"first entry already shown: kept", 0, 4},
        {"another entry shown: the first entry's kind", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selecting an entry runs the interface rules and sets RC_IntfcType, so the foreign kind 4
        // has to be written after it. The fill finds no entry for 4 and goes to index 0. In the
        // first row the list is already there, no change is reported and 4 stays. In the second
        // the list moves from 1 to 0, the rules run and the kind becomes 3.
        list->setCurrentIndex(c.shownBefore);
        RC_IntfcType = 4;  // as a system-setup file brings it
        dialog_->Set_SystemDialogValues();
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(RC_IntfcType, c.kindAfter);
    }
}

TEST_F(SystemDialogTest, SimulatedEntryInJapanese) {
    EnglishMode = false;
    Registry()->Setting(QStringLiteral("System"), QStringLiteral("IntfcSetupExtra"),
                        QStringLiteral("LOG_FILE=a"));
    start();
    // The simulated entry is the last in the list, as in the English list above, so it is found by
    // position and its caption compared in half-width characters.
    auto* list = control<QComboBox>("Comb_Intfc");
    EXPECT_EQ(list->itemText(list->count() - 1), QString::fromUtf8("ｼﾐｭﾚｰﾀ"));
}

TEST_F(SystemDialogTest, InterfaceKindShowsAddressOrUsbInstrument) {
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    start();
    auto* list = control<QComboBox>("Comb_Intfc");
    // Entries are looked up by the kind stored with them, so the test does not depend on their
    // order or their captions. The address range goes with the kind: up to 30 on a bus, up to 20
    // for USB.
    list->setCurrentIndex(list->findData(0));
    EXPECT_EQ(RC_IntfcType, 0);
    EXPECT_FALSE(control<QLineEdit>("Txt_GPIB(0)")->isHidden());
    EXPECT_TRUE(control<QComboBox>("Comb_SerialNo")->isHidden());
    EXPECT_EQ(DeviceInfo.DeviceAddressMax, 30);
    list->setCurrentIndex(list->findData(3));
    EXPECT_TRUE(control<QLineEdit>("Txt_GPIB(0)")->isHidden());
    EXPECT_FALSE(control<QComboBox>("Comb_SerialNo")->isHidden());
    EXPECT_TRUE(control<QLineEdit>("txtSerialNo")->isHidden());
    EXPECT_EQ(DeviceInfo.DeviceAddressMax, 20);

    // Back to a bus: an address equal to the controller's gives way to the
    // model's default (10), or to the lowest when that is the controller's.
    struct Case {
        const char* name;
        int16_t controller, address, after;
    };
    const Case cases[] = {
        {"kept", 3, 7, 7},
        {"controller's: the default", 7, 7, 10},
        {"default is the controller's too: the lowest", 10, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // USB is selected first in each row so that going back to the bus is a real change of the
        // list and runs the interface rules. The address is written into the record in between,
        // past the entry field, which would refuse the controller's own address.
        list->setCurrentIndex(list->findData(3));
        DeviceInfo.DeviceAddress = c.address;
        ASSERT_TRUE(Registry()->TakeGpibBus(c.controller));
        list->setCurrentIndex(list->findData(0));
        EXPECT_EQ(DeviceInfo.DeviceAddress, c.after);
        EXPECT_EQ(text("Txt_GPIB(0)"), QString::number(c.after));
        // The bus has to be released at the end of each row. While it is held, the next row could
        // not take it with another controller address.
        Registry()->GpibBusy(false);
    }
}

// ---- address and memory number ----

TEST_F(SystemDialogTest, AddressArrowsWrapAndStepOverTheController) {
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    Registry()->GpibBoard(4);
    Registry()->Setting(QStringLiteral("System"), QStringLiteral("IntfcSetupExtra"),
                        QStringLiteral("LOG_FILE=a"));
    start();
    ASSERT_EQ(RC_IntfcType, 4);
    // The simulated instrument: controller 0, unless a copy holds the bus
    // and recorded its own address.
    DeviceInfo.DeviceAddressMin = 1;
    // The range is narrowed to 1..30 in the record, so controller address 0 lies outside it and no
    // step has to skip it in the rows that take no lock. Those rows test the wrap alone.
    DeviceInfo.DeviceAddressMax = 30;
    auto* arrows = control<UpDownControl>("UD_GPIB(0)");
    struct Case {
        const char* name;
        int16_t controller;  // -1: no lock taken
        int16_t from;
        bool up;
        int16_t to;
    };
    const Case cases[] = {
        {"down wraps", -1, 1, false, 30},           {"up wraps", -1, 30, true, 1},
        {"up skips the controller", 5, 4, true, 6}, {"down skips the controller", 5, 6, false, 4},
        {"skip and wrap", 30, 29, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taking the bus records the controller's address, which the arrows then have to step
        // over. In the last row the step from 29 reaches 30, the controller's, and the next one
        // wraps to 1, so skipping and wrapping must work together.
        if (c.controller >= 0) {
            ASSERT_TRUE(Registry()->TakeGpibBus(c.controller));
        }
        DeviceInfo.DeviceAddress = c.from;
        // The button is clicked with the mouse, not by calling the handler, so the link between
        // the arrows and the dialog is tested as well.
        QTest::mouseClick(c.up ? arrows->upButton() : arrows->downButton(), Qt::LeftButton);
        EXPECT_EQ(DeviceInfo.DeviceAddress, c.to);
        EXPECT_EQ(text("Txt_GPIB(0)"), QString::number(c.to));
        if (c.controller >= 0) Registry()->GpibBusy(false);
    }
}

TEST_F(SystemDialogTest, TypedAddressAndMemoryNumberEntries) {
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    Registry()->GpibBoard(0);
    start();
    ASSERT_TRUE(Registry()->TakeGpibBus(5));
    DeviceInfo.DeviceAddress = 9;
    struct Case {
        const char* name;
        const char* field;
        const char* typed;
        QString shown;
        int boxes;
    };
    const Case cases[] = {
        {"address taken", "Txt_GPIB(0)", "12", "12", 0},
        {"address above the range", "Txt_GPIB(0)", "31", "12", 0},
        {"controller's address refused", "Txt_GPIB(0)", "5", "12", 1},
        {"pasted word", "Txt_GPIB(0)", "abc", "12", 0},
        {"empty is 0, inside 0..30", "Txt_GPIB(0)", "", "0", 0},
        {"memory number taken", "Txt_GPIB(1)", "3", "3", 0},
        {"memory number above its maximum", "Txt_GPIB(1)", "9", "3", 0},
        {"memory number fraction dropped", "Txt_GPIB(1)", "2.9", "2", 0},
    };
    // The rows run in order and share the record. A refused entry is seen by the field going back
    // to the value of an earlier row: 31, 5 and "abc" all give 12 again. The controller's address
    // is the one refusal with a message; the others are silent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        enter(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(text(c.field), c.shown);
        EXPECT_EQ(int(boxes_.shown().size()), c.boxes);
        if (c.boxes > 0) {
            EXPECT_TRUE(boxes_.shownTexts().front().startsWith("This Address is Controller Address."));
        }
    }
    EXPECT_EQ(DeviceInfo.DeviceAddress, 0);
    EXPECT_EQ(DeviceInfo.MemoryNumber, 2);
    // Letters cannot be typed; the arrows stop at the memory-number limits.
    openDialog();
    control<QTabWidget>("SSTab")->setCurrentIndex(0);
    auto* address = control<QLineEdit>("Txt_GPIB(0)");
    // Here the text comes from key events, which pass through the field's validator: of "1a2 " the
    // letter and the blank are dropped and "12" remains. This needs the open dialog and the first
    // tab in front, since the field must be able to take the focus.
    address->clear();
    address->setFocus();
    QTest::keyClicks(address, "1a2 ");
    EXPECT_EQ(address->text(), "12");
    // Index 1 stands for the memory number. Its arrows stop at the limits, unlike those of the
    // address, which go round. The handlers are called directly and the record is set to the limit
    // beforehand, so the test needs no typed value.
    DeviceInfo.MemoryNumber = DeviceInfo.MemoryNumberMax;
    dialog_->UD_GPIB_UpClick(1);
    EXPECT_EQ(DeviceInfo.MemoryNumber, DeviceInfo.MemoryNumberMax);
    DeviceInfo.MemoryNumber = DeviceInfo.MemoryNumberMin;
    dialog_->UD_GPIB_DownClick(1);
    EXPECT_EQ(DeviceInfo.MemoryNumber, DeviceInfo.MemoryNumberMin);
    Registry()->GpibBusy(false);
}

// ---- USB instruments ----

TEST_F(SystemDialogTest, UsbInstrumentListUsesTheFirstIdentifierAndReselectsTheSavedSerial) {
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    // The third instrument fits the identifier on the second SG4100 line of USBTMC.ID. It must not
    // appear in the list, hence the count of two. The saved serial number belongs to the second
    // entry, so the selection cannot come from simply taking the first.
    GeneratorModel::instance().resources = {"USB0::0x2F3C::0x4100::AA01::INSTR",
                                            "USB0::0x2F3C::0x4100::BB02::INSTR",
                                            "USB0::0x9999::0x9999::CC03::INSTR"};
    Registry()->SerialNum(QStringLiteral("BB02"));
    start();
    ASSERT_EQ(RC_IntfcType, 3);
    auto* serials = control<QComboBox>("Comb_SerialNo");
    ASSERT_EQ(serials->count(), 2);
    EXPECT_EQ(serials->itemText(0), "AA01");
    EXPECT_EQ(serials->currentText(), "BB02");
    bool searched = false;
    // The recorded library calls are searched for the query itself. The list alone would not show
    // whether the dialog asked for the model's identifier or had fetched all instruments and
    // sorted them out later.
    for (const std::string& call : GeneratorModel::instance().calls)
        searched |= call.find("USB0::0x2F3C::0x4100::?*INSTR") != std::string::npos;
    EXPECT_TRUE(searched);

    SerialNum = QStringLiteral("ZZ99");  // not connected: the first one
    dialog_->Set_USBDeviceList();
    EXPECT_EQ(serials->currentText(), "AA01");

    // A transfer prepares resource entry 0 for address 0.
    serials->setCurrentIndex(1);
    // Address 7 is a leftover of a bus. For USB the transfer uses the address as an index into the
    // resource names and sets it to 0, where the chosen instrument has been entered. The name is
    // put there without the "::INSTR" ending.
    DeviceInfo.DeviceAddress = 7;
    dialog_->Btn_Trans_Click(0);
    EXPECT_EQ(DeviceInfo.DeviceAddress, 0);
    EXPECT_EQ(Usbtmc_Backend()->UsbtmcResourceNames[0], QByteArray("USB0::0x2F3C::0x4100::BB02"));

    // A kind that is no interface lists no instrument.
    const int16_t kind = RC_IntfcType;
    RC_IntfcType = 7;
    dialog_->Set_USBDeviceList();
    EXPECT_EQ(serials->count(), 1);
    EXPECT_EQ(serials->currentText(), "None");
    // Putting the kind back and filling the list again proves that "None" came from the kind and
    // not from lost instruments. It also restores the state the last part of the test starts from.
    RC_IntfcType = kind;
    dialog_->Set_USBDeviceList();
    ASSERT_EQ(serials->count(), 2);

    // No instrument: "None", and a transfer refused with message 202.
    GeneratorModel::instance().resources.clear();
    dialog_->Set_USBDeviceList();
    EXPECT_EQ(serials->count(), 1);
    EXPECT_EQ(serials->currentText(), "None");
    // Drops messages the earlier transfer, which ran without hooks, may have left, so that the
    // comparison below sees those of the refused transfer and no others.
    boxes_.clear();
    int sent = 0;
    // The hook takes the place of the real transfer and counts. With no instrument it must not be
    // reached, so the refusal has to come before the hook and not from the transfer itself.
    SystemDialogHooks hooks;
    hooks.transSystem = [&] {
        ++sent;
        return int16_t(0);
    };
    dialog_->setHooks(hooks);
    dialog_->Btn_Trans_Click(0);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(boxes_.shownTexts(), QStringList{Get_ErrMessage(202)});
}

// ---- OK, Cancel, close box, focus keeper ----

TEST_F(SystemDialogTest, OkKeepsTheChangesResetsTheViewAndTheUndo) {
    start();
    // The stored kind is set to 3 so that the 0 expected after OK must have been written by OK.
    // The view and a filled undo copy are prepared for the same reason: both have to differ from
    // what OK makes of them.
    Registry()->GpibBoard(3);
    ViewWindow = {100, 2000, 300, 40000};
    Save_Undo();
    openDialog();
    EXPECT_EQ(main_->entered, std::vector<int16_t>{kWindowSystemSetup});
    EXPECT_FALSE(main_->isEnabled());
    EXPECT_TRUE(dialog_->findChild<QTimer*>("timSetFocus")->isActive());
    auto* list = control<QComboBox>("Comb_Intfc");
    list->setCurrentIndex(list->findData(0));
    control<QComboBox>("Comb_MSize")->setCurrentIndex(2);
    // The name is typed with blanks around it. After OK the trimmed name is compared, so the test
    // does not lay down whether the record keeps the blanks.
    enter("Txt_MName", "  WAVE1 ");
    const int undoShownBefore = main_->undoShown;
    control<QPushButton>("Btn_OK")->click();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_TRUE(main_->isEnabled());
    EXPECT_EQ(ActiveWindowId, kWindowMainOnly);
    EXPECT_FALSE(dialog_->findChild<QTimer*>("timSetFocus")->isActive());
    EXPECT_EQ(Registry()->GpibBoard(), 0);
    EXPECT_EQ(deviceTextTrimmed(DeviceInfo.MemoryName), "WAVE1");
    // The size chosen in the list was entry 2, yet the record keeps 524288, since this model keeps
    // its largest memory. The view is opened to that whole length. Its upper edge YStart keeps the
    // 2000 set above, and the lower edge goes to kViewCodeBottom.
    EXPECT_EQ(DeviceInfo.MemorySize, 524288);
    EXPECT_EQ(ViewWindow.XStart, 0);
    EXPECT_EQ(ViewWindow.XEnd, 524288);
    EXPECT_EQ(ViewWindow.YStart, 2000);
    EXPECT_EQ(ViewWindow.YEnd, kViewCodeBottom);
    EXPECT_TRUE(UndoEmpty);
    EXPECT_EQ(main_->undoShown, undoShownBefore + 1);
    EXPECT_EQ(main_->findChild<QLineEdit*>("Txt_Cur_X(0)")->text(), "");
    EXPECT_EQ(main_->findChild<QComboBox*>("Comb_YZoom")->currentIndex(), 0);
    EXPECT_EQ(main_->zoomHandlers, 3);
}

TEST_F(SystemDialogTest, CancelEscapeAndCloseBoxRestoreRecordInterfaceAndView) {
    struct Case {
        const char* way;
        bool otherModel;  // false: the model-change sequence runs on the list as it is
    };
    // The last case stays on the same model. Restoring then finds the model list already on the
    // right entry, so selecting it again reports no change, and range, limits and frequency would
    // keep the edited values if the restore relied on that report.
    for (const Case& c : {Case{"Btn_Cancel", true}, Case{"Escape", true}, Case{"close box", true},
                          Case{"Btn_Cancel", false}}) {
        const char* way = c.way;
        SCOPED_TRACE(std::string(way) + (c.otherModel ? "" : ", same model"));
        Registry()->GpibBoard(0);
        start();
        // A full copy of the record taken before the dialog opens, the moment at which the dialog
        // keeps its own copy. Whatever is edited from here on has to come back to these values.
        const DeviceRecord before = DeviceInfo;
        const QString frequencyShown = text("Txt_Oscil(0)");
        ViewWindow = {10, 20, 30, 40};
        Save_Undo();
        openDialog();
        if (c.otherModel) {
            selectModel(kSG4100);
        } else {
            control<QComboBox>("Comb_Range")->setCurrentIndex(1);
            // Confirms that the edits really took effect. Without these checks a restore could
            // seem to work because nothing had been changed.
            ASSERT_EQ(DeviceInfo.AmplitudeMax, 2);
            enter("Txt_Oscil(0)", "5k");
            ASSERT_EQ(DeviceInfo.Frequency, 5000);
        }
        control<QComboBox>("Comb_MSize")->setCurrentIndex(1);
        auto* list = control<QComboBox>("Comb_Intfc");
        list->setCurrentIndex(list->findData(1));
        // The view is changed behind the dialog's back, as work on the model may do. Cancel has to
        // bring back 10 to 40, the view at the time of opening.
        ViewWindow = {0, 0, 5, 5};
        if (QByteArray(way) == "Btn_Cancel")
            control<QPushButton>("Btn_Cancel")->click();
        else if (QByteArray(way) == "Escape")
            QTest::keyClick(dialog_, Qt::Key_Escape);
        else
            dialog_->close();
        EXPECT_FALSE(dialog_->isVisible());
        EXPECT_TRUE(main_->isEnabled());
        EXPECT_EQ(ActiveWindowId, kWindowMainOnly);
        EXPECT_EQ(DeviceInfo.DeviceIndex, before.DeviceIndex);
        EXPECT_EQ(DeviceInfo.MemorySizeIndex, before.MemorySizeIndex);
        EXPECT_EQ(DeviceInfo.MemorySize, before.MemorySize);
        EXPECT_EQ(DeviceInfo.Frequency, before.Frequency);
        EXPECT_EQ(control<QComboBox>("Comb_System")->currentIndex(), before.DeviceIndex);
        EXPECT_EQ(RC_IntfcType, 0);
        EXPECT_EQ(ViewWindow.XStart, 10);
        EXPECT_EQ(ViewWindow.YEnd, 40);
        EXPECT_FALSE(UndoEmpty);  // Cancel keeps the undo copy
        EXPECT_EQ(DeviceInfo.RangeIndex, before.RangeIndex);
        EXPECT_EQ(DeviceInfo.AmplitudeMax, before.AmplitudeMax);
        EXPECT_EQ(control<QComboBox>("Comb_Range")->currentIndex(), before.RangeIndex);
        EXPECT_EQ(control<QComboBox>("Comb_Intfc")->currentText(), "NI GPIB");
        EXPECT_EQ(text("Txt_Oscil(0)"), frequencyShown);
        // The accepted frequency has to go back with the text. If it kept the edited 5 kHz,
        // leaving the field later would treat the restored 1 text as a new entry.
        EXPECT_EQ(dialog_->acceptedFrequency(), EngVal(frequencyShown));
        stop();
    }
}

TEST_F(SystemDialogTest, FocusKeeperBringsTheDialogBackFromTheMainWindow) {
    start();
    main_->show();
    openDialog();
    // Opening the dialog has disabled the main window. It is enabled by hand so that it can become
    // the active window, the situation the focus keeper is meant to end.
    main_->setEnabled(true);
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    // The keeper's tick, run when its timer would run it: no wall-clock wait.
    auto* keeper = dialog_->findChild<QTimer*>("timSetFocus");
    ASSERT_TRUE(keeper->isActive());
    EXPECT_EQ(keeper->interval(), 300);
    dialog_->timSetFocus_Timer();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_));
    EXPECT_EQ(QApplication::activeWindow(), dialog_);
    // Hidden, it takes nothing back.
    dialog_->hide();
    // The second half shows the other side: once the dialog is hidden, the same tick must leave
    // the main window active. Otherwise a late tick would steal the keyboard from the main window
    // after the dialog has closed.
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    dialog_->timSetFocus_Timer();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), main_.get());
}

// The system-setup printout takes its texts from this dialog's controls.
TEST_F(SystemDialogTest, PrintoutReadsTheDialogsControls) {
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    Registry()->GpibBoard(0);
    start();
    // The settings are changed through the controls and not in the record, because the printout
    // reads the controls. The expected size 4096 is SG4100's entry 0, as no size index was stored,
    // and "User Unit" comes from unit mode 2, which start() sets.
    control<QTabWidget>("SSTab")->setCurrentIndex(3);
    control<QComboBox>("Comb_Channel")->setCurrentIndex(1);
    control<QComboBox>("Comb_AmplLim")->setCurrentIndex(1);
    control<QRadioButton>("Opt_Offs(0)")->click();
    const SystemSetupPrint p = gatherSystemSetupPrint(dialog_);
    EXPECT_EQ(p.model, "SG4100");
    EXPECT_EQ(p.interfaceName, "NI GPIB");
    EXPECT_EQ(p.channel, "CH2");
    EXPECT_EQ(p.range, "10Vp-p");
    EXPECT_EQ(p.amplitudeUnit, "Vpk");
    EXPECT_TRUE(p.offsetOn);
    EXPECT_EQ(p.memorySize, "4096");
    EXPECT_EQ(p.xUnit, "User Unit");
}

TEST_F(SystemDialogTest, FileMenuGoesThroughTheFileAndPrintSeams) {
    // One object serves both seams, the print commands and the file commands. Members that the
    // menu should not call return false and record nothing. The print seam receives the window
    // that opened it, which has to be the dialog.
    struct Recording : PrintCommandsSeam, FileCommandsSeam {
        void Show_PrintDialog(QWidget* opener) override { openers.push_back(opener); }
        bool Load_CommandLineFile(const QString&) override { return false; }
        bool File_Open(int16_t kind) override {
            calls.push_back("open " + std::to_string(kind));
            return true;
        }
        bool File_Save(int16_t kind, int16_t format) override {
            calls.push_back("save " + std::to_string(kind) + "," + std::to_string(format));
            return true;
        }
        bool Save_CurrentWaveFile() override { return false; }
        std::vector<QWidget*> openers;
        std::vector<std::string> calls;
    } seams;
    start();
    // Set after start(), since start() empties all the seams before it fills in the main window
    // and the dialog.
    windowSeams().print = &seams;
    windowSeams().files = &seams;
    openDialog();
    control<QAction>("Menu_FilePrint")->trigger();
    control<QAction>("Menu_FileOpen")->trigger();
    control<QAction>("Menu_FileSave")->trigger();
    EXPECT_EQ(seams.openers, std::vector<QWidget*>{dialog_});
    // The value 5 is the file kind the dialog uses for its own files, both for opening and for
    // saving. The inner parentheses keep the commas of the list from splitting the macro's
    // arguments.
    EXPECT_EQ(seams.calls, (std::vector<std::string>{"open 5", "save 5,0"}));
}

// ---- the entries of the oscillator and unit tabs ----

TEST_F(SystemDialogTest, OscillatorAndUnitEntries) {
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    start();  // SG4100: 1 uHz..20 MHz, amplitude 1 mV..10 V, offset -5..5 V
    struct Case {
        const char* name;
        int mode;                  // amplitude mode selected, -1 none
        double amplitude, offset;  // the record before
        const char* field;
        const char* typed;
        const char* shown;
        double stored;  // in the record's member for the field
        int boxes;
        bool acceptWarning = false;
    };
    const Case cases[] = {
        {"1k is 1000", 0, 1, 0, "Txt_Oscil(0)", "1k", "1k", 1000, 0},
        {"1m is 0.001", 0, 1, 0, "Txt_Oscil(0)", "1m", "1m", 0.001, 0},
        {"1M is 10^6", 0, 1, 0, "Txt_Oscil(0)", "1M", "1M", 1e6, 0},
        {"empty is 0, below the minimum", 0, 1, 0, "Txt_Oscil(0)", "", "1M", 1e6, 0},
        {"same again asks nothing", 0, 1, 0, "Txt_Oscil(0)", "1M", "1M", 1e6, 0},
        {"warned frequency declined", 0, 1, 0, "Txt_Oscil(0)", "15M", "1M", 1e6, 1},
        {"warned frequency accepted", 0, 1, 0, "Txt_Oscil(0)", "15M", "15M", 15e6, 1, true},
        {"period 1 ms", 0, 1, 0, "Txt_Oscil(1)", "0.001", "1m", 0.001, 0},
        {"amplitude to 3 decimals", 0, 1, 0, "Txt_Oscil(2)", "1.23456", "1.235", 1.235, 0},
        {"small amplitude to 4 decimals", 0, 1, 0, "Txt_Oscil(2)", "0.123456", "123.5m", 0.1235, 0},
        {"single-sided above half the maximum", 1, 1, 0, "Txt_Oscil(2)", "6", "1", 1, 0},
        {"offset inside the double-sided window", 0, 2, 0, "Txt_Oscil(3)", "4", "4", 4, 0},
        {"offset outside the single-sided window", 1, 2, 0, "Txt_Oscil(3)", "4", "0.0000", 0, 0},
        {"word in the offset is 0 V", 0, 2, 1, "Txt_Oscil(3)", "volts", "0.0000", 0, 0},
    };
    // The rows share the record, so a refused frequency shows the value of an earlier row. In the
    // single-sided mode half the maximum counts: 10 V / 2 = 5 V, so 6 is refused. The offset is
    // limited together with the amplitude: 2 Vp-p reaches 1 V to either side and 4 + 1 = 5 fits,
    // while 2 Vpk gives 4 + 2 = 6, outside the 5 V.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Signals are blocked because a change of mode would convert the amplitude. The row's
            // own amplitude and offset are written right after it.
            const QSignalBlocker blocker(control<QComboBox>("Comb_AmplLim"));
            control<QComboBox>("Comb_AmplLim")->setCurrentIndex(c.mode);
        }
        DeviceInfo.Amplitude = c.amplitude;
        DeviceInfo.Offset = c.offset;
        boxes_.clear();
        // An answer is given for each row, needed or not. Rows that expect no question are told
        // apart by the number of boxes shown, not by the answer.
        boxes_.answer(c.acceptWarning ? QMessageBox::Yes : QMessageBox::No);
        enter(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(text(c.field), c.shown);
        const QByteArray field(c.field);
        const double stored = field == "Txt_Oscil(0)"   ? DeviceInfo.Frequency
                              : field == "Txt_Oscil(1)" ? DeviceInfo.Period
                              : field == "Txt_Oscil(2)" ? DeviceInfo.Amplitude
                                                        : DeviceInfo.Offset;
        EXPECT_DOUBLE_EQ(stored, c.stored);
        EXPECT_EQ(int(boxes_.shown().size()), c.boxes);
        // Period and frequency belong together: 0.001 s must also set the frequency to 1 / 0.001 =
        // 1000 Hz and rewrite its field as "1k".
        if (field == "Txt_Oscil(1)") {
            EXPECT_DOUBLE_EQ(DeviceInfo.Frequency, 1000);
            EXPECT_EQ(text("Txt_Oscil(0)"), "1k");
        }
    }

    // User ranges: a minimum not below the maximum keeps the range; the
    // stored values are the shown ones.
    enter("Txt_Unit(0)", "0.25");
    EXPECT_DOUBLE_EQ(DeviceInfo.XUserMin, 0.25);
    EXPECT_EQ(text("Txt_Unit(0)"), "250.000000m");
    // The minimum is set to 1 without leaving the field, then the maximum is entered as 0. The
    // pair 1..0 is upside down, so both members keep their values, 0.25 and 1.0. The two fields
    // are thus judged together when either of them is left.
    control<QLineEdit>("Txt_Unit(0)")->setText("1");
    enter("Txt_Unit(1)", "0");
    EXPECT_DOUBLE_EQ(DeviceInfo.XUserMin, 0.25);
    EXPECT_DOUBLE_EQ(DeviceInfo.XUserMax, 1.0);
    // The y range is rounded to three decimals, and the rounded value is stored: 2.34567 gives
    // 2.346. What is later sent or saved equals what the field shows.
    enter("Txt_Unit(3)", "2.34567");
    EXPECT_DOUBLE_EQ(DeviceInfo.YUserMax, 2.346);
    // Unit names are cut to eight characters.
    enter("Txt_Unit_Name(0)", " Millivolts ");
    // The blanks go first and the cut to eight comes after: "Millivolts" becomes "Millivol".
    // Cutting first would have kept the leading blank and lost one more letter.
    EXPECT_EQ(deviceText(DeviceInfo.XUnitName), "Millivol");
    // The unit modes enable the user fields.
    auto* xUnit = control<QComboBox>("Comb_Unit(0)");
    // Mode 1 switches the user fields off and mode 2 on again. The name must survive the round
    // trip, so disabling the fields may not clear the record.
    xUnit->setCurrentIndex(1);
    EXPECT_EQ(DeviceInfo.XUnit, 1);
    EXPECT_FALSE(enabledItself<QLineEdit>("Txt_Unit(0)"));
    xUnit->setCurrentIndex(2);
    EXPECT_TRUE(enabledItself<QLineEdit>("Txt_Unit_Name(0)"));
    EXPECT_EQ(text("Txt_Unit_Name(0)"), "Millivol");
}

TEST_F(SystemDialogTest, EnterMovesThroughTheOscillatorFields) {
    start();
    openDialog();
    control<QTabWidget>("SSTab")->setCurrentIndex(3);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_));
    auto* frequency = control<QLineEdit>("Txt_Oscil(0)");
    frequency->setFocus();
    QTest::keyClick(frequency, Qt::Key_Space);
    QTest::keyClick(frequency, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("Txt_Oscil(1)"));
    // Each key goes to whatever has the focus at that moment, so the two Tabs lead from field 1
    // over field 2 to field 3. A key sent to a fixed field would not show a break in the chain.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>("Txt_Oscil(3)"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>("Btn_OK"));
    EXPECT_TRUE(dialog_->isVisible());  // Enter in a field never pressed OK
}

// Enter and Tab in the other fields. The address and the memory number keep
// no key: Tab goes on to the next control that can be reached from their tab
// (after the address, the buttons below the tabs).
TEST_F(SystemDialogTest, EnterMovesThroughTheUnitMemoryAndAddressFields) {
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    Registry()->GpibBoard(0);
    start();
    openDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_));
    struct Case {
        int tab;
        const char* from;
        Qt::Key key;
        const char* to;
    };
    const Case cases[] = {
        {1, "Txt_Unit(0)", Qt::Key_Return, "Txt_Unit(1)"}, {1, "Txt_Unit(1)", Qt::Key_Tab, "Comb_Unit(1)"},
        {1, "Txt_Unit(2)", Qt::Key_Enter, "Txt_Unit(3)"},  {1, "Txt_Unit(3)", Qt::Key_Return, "Btn_OK"},
        {2, "Txt_MName", Qt::Key_Return, "Txt_GPIB(1)"},   {2, "Txt_GPIB(1)", Qt::Key_Tab, "Comb_Trns"},
        {0, "Txt_GPIB(0)", Qt::Key_Tab, "Btn_Trans(0)"},
    };
    // The tab is turned first, as a field on a hidden page cannot take the focus. The assertion
    // before the key makes sure that the step starts from the field named in the row.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " on tab " + std::to_string(c.tab));
        control<QTabWidget>("SSTab")->setCurrentIndex(c.tab);
        QWidget* from = control<QWidget>(c.from);
        from->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), from);
        QTest::keyClick(from, c.key);
        EXPECT_EQ(QApplication::focusWidget(), control<QWidget>(c.to));
    }
}

// A value typed into a field is what the next action uses, however the
// action starts: a button's access key (also after Tab), Return (OK), Escape
// (Cancel), the arrows beside the field, the File menu by the mouse. Each
// row types into a field without leaving it, starts the action and reads
// what the action got: the record as the transfer or the save saw it, the
// record after OK or Cancel, or the value after an arrow's step. A refused
// entry (the controller's address, a frequency above the model's range)
// stops the action with the field's own message, once, and the field keeps
// the focus showing its stored value.
TEST_F(SystemDialogTest, TypedEntryIsWhatEveryWayOfStartingAnActionUses) {
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    Registry()->GpibBoard(0);
    start();
    // OK and Cancel give the keyboard back to the main window, the next
    // opening takes it again.
    main_->show();
    ASSERT_TRUE(Registry()->TakeGpibBus(5));  // the controller's own address is 5
    // What an action saw of the record.
    std::vector<std::string> ran;
    // Holds a copy of the record made inside the hook. Looking at DeviceInfo after the action
    // would not tell whether a typed value had been taken before the action or only once it was
    // over.
    DeviceRecord seen{};
    SystemDialogHooks hooks;
    // Makes one hook for each name. The inner lambda copies the name, because the parameter is
    // gone when the outer one returns, and refers to the test's own variables, which outlive the
    // transfers it runs in.
    const auto record = [&](const char* name) {
        return [&, name] {
            ran.push_back(name);
            seen = DeviceInfo;
            return int16_t(0);
        };
    };
    hooks.transSystem = record("system");
    hooks.transWave = record("wave");
    hooks.fileSave = [&] { record("save")(); };
    dialog_->setHooks(hooks);

    // Separates how an action is started from what it should do, so one row can pair any field
    // with any way of starting.
    enum class Start { AltL, AltT, TabThenAltT, Return, Escape, Up, Down, MenuByMouse };
    enum class Value { Address, MemoryName, MemoryNumber, Frequency, Amplitude, XUnitName };
    struct Case {
        const char* name;
        int tab;
        const char* field;
        const char* typed;
        Start start;
        const char* action;  // the hook that must run; nullptr: none (OK, Cancel, an arrow, a refusal)
        Value value;
        QString expected;
        bool refused = false;
        int boxes = 0;
    };
    const Case cases[] = {
        {"address, Oscillator Setup by Alt+L", 0, "Txt_GPIB(0)", "3", Start::AltL, "system", Value::Address,
         "3"},
        {"address, Transfer Data by Alt+T", 0, "Txt_GPIB(0)", "3", Start::AltT, "wave", Value::Address, "3"},
        {"address, Tab then Alt+T", 0, "Txt_GPIB(0)", "3", Start::TabThenAltT, "wave", Value::Address, "3"},
        {"address, Return is OK", 0, "Txt_GPIB(0)", "3", Start::Return, nullptr, Value::Address, "3"},
        {"address, Escape is Cancel", 0, "Txt_GPIB(0)", "3", Start::Escape, nullptr, Value::Address, "2"},
        {"address, arrow up from the typed value", 0, "Txt_GPIB(0)", "10", Start::Up, nullptr, Value::Address,
         "11"},
        {"address, arrow down from the typed value", 0, "Txt_GPIB(0)", "10", Start::Down, nullptr,
         Value::Address, "9"},
        {"address, File > Save by the mouse", 0, "Txt_GPIB(0)", "3", Start::MenuByMouse, "save",
         Value::Address, "3"},
        {"controller's address refused: nothing sent", 0, "Txt_GPIB(0)", "5", Start::AltT, nullptr,
         Value::Address, "2", true, 1},
        {"memory name, Alt+T", 2, "Txt_MName", "ABC", Start::AltT, "wave", Value::MemoryName, "ABC"},
        {"memory number, Alt+T", 2, "Txt_GPIB(1)", "3", Start::AltT, "wave", Value::MemoryNumber, "3"},
        {"memory number, arrow up from the typed value", 2, "Txt_GPIB(1)", "3", Start::Up, nullptr,
         Value::MemoryNumber, "4"},
        {"memory number, arrow down from the typed value", 2, "Txt_GPIB(1)", "3", Start::Down, nullptr,
         Value::MemoryNumber, "2"},
        {"frequency, Alt+L", 3, "Txt_Oscil(0)", "5k", Start::AltL, "system", Value::Frequency, "5000"},
        {"period, Alt+L", 3, "Txt_Oscil(1)", "4m", Start::AltL, "system", Value::Frequency, "250"},
        {"amplitude, Alt+L", 3, "Txt_Oscil(2)", "3", Start::AltL, "system", Value::Amplitude, "3"},
        {"frequency above the range refused: nothing sent", 3, "Txt_Oscil(0)", "99M", Start::AltL, nullptr,
         Value::Frequency, "1000", true},
        {"unit name, Return is OK", 1, "Txt_Unit_Name(0)", "ABC", Start::Return, nullptr, Value::XUnitName,
         "ABC"},
    };
    // Turns the checked member into text so that numbers and names fit one column of the table.
    // Doubles are printed with up to six significant digits, which gives "5000", "250" and "3" for
    // the values used here. A new value with more digits would be rounded in the comparison.
    const auto valueOf = [](const DeviceRecord& r, Value v) {
        switch (v) {
            case Value::Address:
                return QString::number(r.DeviceAddress);
            case Value::MemoryName:
                return deviceTextTrimmed(r.MemoryName);
            case Value::MemoryNumber:
                return QString::number(r.MemoryNumber);
            case Value::Frequency:
                return QString::number(r.Frequency);
            case Value::Amplitude:
                return QString::number(r.Amplitude);
            case Value::XUnitName:
                return deviceTextTrimmed(r.XUnitName);
        }
        return QString();
    };
    // The key is sent to the control that has the focus, not to the field typed into. After Tab
    // that is another control, and the following Alt+T has to start from there.
    const auto keyToFocus = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored values every row starts from, taken as leaving the
        // fields takes them; the opening keeps them for Cancel.
        enter("Txt_GPIB(0)", "2");
        enter("Txt_MName", "OLD");
        enter("Txt_GPIB(1)", "1");
        enter("Txt_Oscil(0)", "1k");
        enter("Txt_Oscil(2)", "1");
        // Unit mode 2 comes before the name, because the unit-name field is enabled in the user
        // mode only and one row types into it.
        control<QComboBox>("Comb_Unit(0)")->setCurrentIndex(2);
        enter("Txt_Unit_Name(0)", "OLD");
        // Opened anew for each row, also when the dialog is still visible from the row before. The
        // starting values have to be entered before this, or Cancel would bring back something
        // other than address 2.
        openDialog();
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog_; }));
        ran.clear();
        seen = DeviceRecord{};
        boxes_.clear();

        control<QTabWidget>("SSTab")->setCurrentIndex(c.tab);
        auto* field = control<QLineEdit>(c.field);
        // Typed over with real keys and without leaving the field. That is the point of the test:
        // the entry is still pending when the action starts, unlike after enter().
        ASSERT_TRUE(user_input::typeOver(field, QString::fromLatin1(c.typed)));
        switch (c.start) {
            case Start::AltL:
                keyToFocus(Qt::Key_L, Qt::AltModifier);
                break;
            case Start::AltT:
                keyToFocus(Qt::Key_T, Qt::AltModifier);
                break;
            case Start::TabThenAltT:
                keyToFocus(Qt::Key_Tab);
                keyToFocus(Qt::Key_T, Qt::AltModifier);
                break;
            case Start::Return:
                keyToFocus(Qt::Key_Return);
                break;
            case Start::Escape:
                keyToFocus(Qt::Key_Escape);
                break;
            case Start::Up:
            case Start::Down: {
                // Each of the two number fields has its own pair of arrows. The click comes while
                // the typed value is still pending: from a typed 10 the step must lead to 11 or 9,
                // and not to the neighbours of the stored 2.
                auto* arrows = control<UpDownControl>(c.tab == 0 ? "UD_GPIB(0)" : "UD_GPIB(1)");
                QTest::mouseClick(c.start == Start::Up ? arrows->upButton() : arrows->downButton(),
                                  Qt::LeftButton);
                break;
            }
            case Start::MenuByMouse:
                ASSERT_TRUE(user_input::chooseByMouse(control<QMenuBar>("MenuBar"), dialog_->Menu_File,
                                                      dialog_->Menu_FileSave));
                break;
        }
        if (c.action != nullptr) {
            // A button's access key presses it after its short animation.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); })) << "no action ran";
            EXPECT_EQ(ran, std::vector<std::string>{c.action});
            EXPECT_EQ(valueOf(seen, c.value), c.expected);
        } else {
            // A button pressed by its access key runs when its animation
            // releases it: once it is up and nothing is pending, what ran is
            // all that the key started.
            if (c.start == Start::AltL) settle(control<QPushButton>("Btn_Trans(0)"));
            if (c.start == Start::AltT) settle(control<QPushButton>("Btn_Trans(1)"));
            EXPECT_EQ(ran, std::vector<std::string>{});
            EXPECT_EQ(valueOf(DeviceInfo, c.value), c.expected);
        }
        // The controller's address brings one box, while the frequency above 20 MHz is refused
        // without one. The texts of the boxes are added to the failure, since the number alone
        // would not say what was asked.
        EXPECT_EQ(int(boxes_.shown().size()), c.boxes) << boxes_.shownTexts().join(u'|').toStdString();
        // Return and Escape are the two ways in this table that end the dialog. The transfers, the
        // menu and the arrows leave it open.
        const bool closes = c.start == Start::Return || c.start == Start::Escape;
        EXPECT_EQ(dialog_->isVisible(), !closes);
        if (c.refused) {
            EXPECT_EQ(QApplication::focusWidget(), field) << "a refused entry keeps the focus";
            EXPECT_NE(field->text(), QString::fromLatin1(c.typed)) << "the stored value shows again";
        }
    }
    // Releases the bus taken at the start of the test, as that lock is recorded outside the
    // dialog.
    Registry()->GpibBusy(false);
}

// A question's box as a modal one behaves for a press that started an action:
// while it shows, the user lets go of the mouse button over it, so the
// control pressed never gets the release.
class ReleaseOverTheBox : public MessageService {
public:
    explicit ReleaseOverTheBox(ScriptedMessageService& answers) : answers_(answers) {}
    QMessageBox::StandardButton showMessage(const MessageBoxRequest& request) override {
        // The release goes to another widget, so the pressed button never learns of it. It is sent
        // only while the left button is really held; a box raised by the keyboard or by a finished
        // click gets none. The answer itself comes from the scripted service, which also records
        // the box.
        if (QGuiApplication::mouseButtons() & Qt::LeftButton) QTest::mouseRelease(&box_, Qt::LeftButton);
        return answers_.showMessage(request);
    }
    std::optional<QString> askText(const InputBoxRequest& request) override {
        return answers_.askText(request);
    }

private:
    // A reference, so the scripted service has to outlive this object. In the test it belongs to
    // the fixture.
    ScriptedMessageService& answers_;
    QWidget box_;
};

// A frequency or period above 5 MHz asks whether to go on. The answer
// decides for the action that took the entry, however it started: No puts
// the stored value back, selected, and nothing starts; Yes runs the action
// with the new value. A click on OK counts whether the mouse is let go after
// the box (a quick click) or over the box (a slow one). Each case reads what
// went out to the simulated instrument, the record, the field and the
// focus; no button stays drawn pressed and Escape then does what it always
// does.
TEST_F(SystemDialogTest, AnswerToTheFrequencyQuestionDecidesWhetherTheActionRuns) {
    // The settings come before start(), so the dialog opens with address 7. That is why the trace
    // lines of what is sent to the instrument begin with "7 <".
    const QString log = useSimulatedQM5510();
    start();
    main_->show();  // OK gives the keyboard back to it

    struct Entry {
        const char* field;
        const char* typed;
        double hertz;
        const char* next;  // where Return goes on to
    };
    // Both entries lead above 5 MHz. The period is turned into a frequency first: 1 / 125 ns = 8
    // MHz. The record is checked by its frequency for either field.
    const Entry entries[] = {
        {"Txt_Oscil(0)", "6M", 6e6, "Txt_Oscil(1)"},
        {"Txt_Oscil(1)", "125n", 8e6, "Txt_Oscil(2)"},
    };
    enum class Start { AltL, AltT, Return, ClickOK, SlowClickOK };
    struct Case {
        const char* name;
        Start start;
        const char* sentOnYes;  // the start of what the instrument receives; nullptr: nothing
        bool closesOnYes;
    };
    const Case cases[] = {
        {"Oscillator Setup by Alt+L", Start::AltL, "7 <  GP_Send_Str \":SOUR1:FREQ ", false},
        {"Transfer Data by Alt+T", Start::AltT, "7 <  GP_Send_Str \":TRAC:DATA ", false},
        {"Return: on to the next field", Start::Return, nullptr, false},
        {"a click on OK", Start::ClickOK, nullptr, true},
        {"a click on OK let go over the box", Start::SlowClickOK, nullptr, true},
    };
    // Wraps the fixture's scripted service, so answers and recorded boxes stay in one place
    // whichever of the two is in force.
    ReleaseOverTheBox releaseOverTheBox(boxes_);
    // The lines sent to the instrument, one a line.
    const auto sentLines = [&] {
        QFile trace(log);
        // Each kept line gets a line break in front, which lets the search below match at the
        // start of a line. A trace that does not exist gives an empty text, meaning that nothing
        // was sent.
        std::string sent;
        if (trace.open(QIODevice::ReadOnly))
            for (const QByteArray& line : trace.readAll().split('\n'))
                if (line.startsWith("7 <")) sent += "\n" + line.trimmed().toStdString();
        return sent;
    };
    for (const Entry& e : entries) {
        for (const Case& c : cases) {
            for (const bool yes : {true, false}) {
                SCOPED_TRACE(std::string(e.field) + " " + e.typed + ", " + c.name + ", answered " +
                             (yes ? "Yes" : "No"));
                // Brings the record back to 1 kHz after a round that ended with Yes. The value is
                // below the limit and asks nothing. It is done before the answer is set, so no
                // answer can be used up here.
                enter("Txt_Oscil(0)", "1k");
                openDialog();
                dialog_->activateWindow();
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog_; }));
                // The trace is removed once the dialog is open, so what is found later was written
                // by this round alone.
                QFile::remove(log);
                boxes_.clear();
                boxes_.answer(yes ? QMessageBox::Yes : QMessageBox::No);
                control<QTabWidget>("SSTab")->setCurrentIndex(3);
                auto* field = control<QLineEdit>(e.field);
                // Taken after the baseline entry and before typing. For the period row it is the
                // text of 1 ms, which has to show again after No.
                const QString stored = field->text();
                ASSERT_TRUE(user_input::typeOver(field, QString::fromLatin1(e.typed)));
                auto* ok = control<QPushButton>("Btn_OK");
                switch (c.start) {
                    case Start::AltL:
                        QTest::keyClick(field, Qt::Key_L, Qt::AltModifier);
                        settle(control<QPushButton>("Btn_Trans(0)"));
                        break;
                    case Start::AltT:
                        QTest::keyClick(field, Qt::Key_T, Qt::AltModifier);
                        settle(control<QPushButton>("Btn_Trans(1)"));
                        break;
                    case Start::Return:
                        QTest::keyClick(field, Qt::Key_Return);
                        break;
                    case Start::ClickOK:
                        QTest::mouseClick(ok, Qt::LeftButton);
                        break;
                    case Start::SlowClickOK: {
                        // In force for this press only. The box appears while the button is still
                        // held, because pressing OK takes the focus from the field and the field
                        // then asks. No release is sent afterwards: OK has to work, or be refused,
                        // without ever getting one.
                        const ScopedMessageService use(&releaseOverTheBox);
                        QTest::mousePress(ok, Qt::LeftButton);
                        break;
                    }
                }
                QCoreApplication::processEvents();

                EXPECT_EQ(boxes_.shownTexts(),
                          QStringList{"Above 5 MHz the output waveform is band-limited. Continue?"});
                // A button whose release went elsewhere could stay drawn pressed. All buttons are
                // checked, not just the one used, since the focus may have moved in between.
                for (QAbstractButton* button : dialog_->findChildren<QAbstractButton*>())
                    EXPECT_FALSE(button->isDown()) << button->objectName().toStdString() << " stays pressed";
                const std::string sent = sentLines();
                if (yes && c.sentOnYes != nullptr) {
                    // Oscillator Setup's settings line carries the new frequency.
                    std::string line = std::string("\n") + c.sentOnYes;
                    // For the setup transfer the frequency follows with six decimals and a
                    // semicolon, so 6M has to appear as "6000000.000000;". An old value of 1000
                    // would not match. The waveform transfer carries no frequency, so the start of
                    // its command is enough.
                    if (c.start == Start::AltL)
                        line += QByteArray::number(e.hertz, 'f', 6).toStdString() + ";";
                    EXPECT_NE(sent.find(line), std::string::npos)
                        << "not sent: " << line << "\nsent:" << sent;
                } else {
                    EXPECT_EQ(sent, "") << "nothing goes out";
                }
                // After No the frequency is again 1000 Hz, also when the period was typed, so both
                // members must have gone back together.
                EXPECT_DOUBLE_EQ(DeviceInfo.Frequency, yes ? e.hertz : 1000.0);
                EXPECT_EQ(dialog_->isVisible(), !(yes && c.closesOnYes)) << "only OK closes the dialog";
                if (!dialog_->isVisible()) continue;
                // The control that has the keyboard while the dialog is active
                // (a transfer's busy window may be the active one meanwhile).
                if (yes) {
                    EXPECT_EQ(dialog_->focusWidget(),
                              control<QWidget>(c.start == Start::Return ? e.next : e.field));
                } else {
                    EXPECT_EQ(dialog_->focusWidget(), field) << "a refused entry keeps the focus";
                    EXPECT_EQ(field->text(), stored);
                    // The whole text is selected after a refusal, so the next keystroke replaces
                    // it.
                    EXPECT_EQ(field->selectedText(), stored);
                }
                // The key goes to the control that holds the focus, as a user's would. It also
                // closes the dialog, so the next round opens it afresh. The trace compared below
                // must not grow through this.
                QTest::keyClick(dialog_->focusWidget(), Qt::Key_Escape);
                EXPECT_FALSE(dialog_->isVisible()) << "Escape closes the dialog";
                EXPECT_EQ(sentLines(), sent) << "Escape sends nothing";
            }
        }
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages from each list of the System
// page, also when letters typed into the list have just searched it.
TEST_F(SystemDialogTest, CtrlTabTurnsThePageFromAListThatSearchesByTypedKeys) {
    Registry()->Setting(QStringLiteral("System"), QStringLiteral("IntfcSetupExtra"),
                        QStringLiteral("LOG_FILE=a"));
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    Registry()->GpibBoard(3);
    GeneratorModel& generator = GeneratorModel::instance();
    // The instrument is listed in two forms because the dialog finds it by the name with its class
    // and opens it by the name without.
    generator.resources = {"USB0::0x2F3C::0x4100::AA01::INSTR", "USB0::0x2F3C::0x4100::AA01"};
    generator.identity = "KESTRON,SG4100,77,2.1";
    start();
    openDialog();
    dialog_->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog_; }));
    auto* pages = control<QTabWidget>("SSTab");
    struct Case {
        const char* list;
        const char* typed;
        const char* chosen;  // what the typed letters choose
    };
    // The instrument list first: the simulated interface has none.
    const Case cases[] = {
        {"Comb_SerialNo", "AA", "AA01"},
        {"Comb_System", "SG", "SG4100"},
        {"Comb_Intfc", "Sim", "Simulated"},
    };
    // The order of the rows matters, since the last one chooses the simulated interface, after
    // which there is no instrument list to test. Each row runs twice, and the second pass types
    // the letters for an entry that is already chosen.
    for (const Case& c : cases) {
        for (const bool forward : {true, false}) {
            SCOPED_TRACE(std::string(c.list) + (forward ? ", Ctrl+Tab" : ", Ctrl+Shift+Tab"));
            pages->setCurrentIndex(0);
            auto* list = control<QComboBox>(c.list);
            list->setFocus(Qt::TabFocusReason);
            // The focus has to have arrived before the letters are typed. Otherwise the search
            // would run in another control and the next assertion would fail for the wrong reason.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == list; }));
            QTest::keyClicks(list, QString::fromLatin1(c.typed));
            ASSERT_EQ(list->currentText(), c.chosen);
            if (forward)
                QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
            else
                QTest::keyClick(list, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            // From page 0 the way forward leads to page 1 and the way back wraps round to the last
            // page, whose number is taken from the tab widget.
            EXPECT_EQ(pages->currentIndex(), forward ? 1 : pages->count() - 1);
        }
    }
}

// ---- transfers ----

TEST_F(SystemDialogTest, TransferButtonsRunTheirTransfersAndTheLoopTestSwitch) {
    Registry()->GpibBoard(0);
    start();
    std::vector<std::string> ran;
    bool lockedMeanwhile = false;
    SystemDialogHooks hooks;
    // Builds a hook that notes its name and looks at the buttons while it runs. The lock lasts as
    // long as the transfer, so it can be seen only from inside the hook.
    const auto transfer = [&](const char* name) {
        return [&, name] {
            ran.push_back(name);
            lockedMeanwhile = !control<QPushButton>("Btn_OK")->isEnabled() &&
                              !control<QComboBox>("Comb_System")->isEnabled() &&
                              !control<QPushButton>("Btn_Trans(1)")->isEnabled();
            return int16_t(0);
        };
    };
    hooks.transSystem = transfer("system");
    hooks.transWave = transfer("wave");
    hooks.recvWave = transfer("receive");
    hooks.loopTest = transfer("loop");
    hooks.readRecvData = [&] { ran.push_back("read"); };
    dialog_->setHooks(hooks);
    struct Case {
        bool loop;
        int button;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, 0, {"system"}}, {false, 1, {"wave"}}, {false, 2, {"receive", "read"}},
        {true, 1, {"loop"}},    {true, 2, {"loop"}},  {true, 0, {"system"}},
    };
    // The loop setting affects the waveform and the receive button, both of which then run the
    // loop test. The setup button sends the settings in either case. Reading the received data
    // follows a plain receive and not a loop test.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + (c.loop ? " loop" : ""));
        Registry()->LoopTest(c.loop);
        ran.clear();
        // Set back for each row. A hook that never ran would otherwise pass with the result of the
        // row before.
        lockedMeanwhile = false;
        control<QPushButton>(qPrintable(QStringLiteral("Btn_Trans(%1)").arg(c.button)))->click();
        EXPECT_EQ(ran, c.expected);
        EXPECT_TRUE(lockedMeanwhile);
        EXPECT_TRUE(control<QPushButton>("Btn_OK")->isEnabled());
    }
    // Six clicks, one redraw: only the plain receive puts a new wave on the screen.
    EXPECT_EQ(main_->refreshed, 1);

    // The loop test runs one transfer after another: between two of them
    // the dialog stays locked, only its second press stays possible.
    Registry()->LoopTest(true);
    std::vector<bool> lockedBetween;
    hooks.loopTest = [&] {
        for (int transfer = 0; transfer < 2; ++transfer) {
            // Plays what a single transfer does at its start and end. The enabling at its end must
            // not reach the dialog while the loop is still running, which is why the controls are
            // looked at straight after it.
            transferState().seams.setupDialogEnabled(false);
            transferState().seams.setupDialogEnabled(true);
            lockedBetween.push_back(!control<QPushButton>("Btn_OK")->isEnabled() &&
                                    !control<QPushButton>("Btn_Cancel")->isEnabled() &&
                                    !control<QComboBox>("Comb_System")->isEnabled() &&
                                    !control<QComboBox>("Comb_Intfc")->isEnabled() &&
                                    !control<QPushButton>("Btn_Trans(0)")->isEnabled());
        }
        return int16_t(0);
    };
    // The changed hooks are handed over again, so the dialog uses the new loopTest.
    dialog_->setHooks(hooks);
    control<QPushButton>("Btn_Trans(1)")->click();
    EXPECT_EQ(lockedBetween, (std::vector<bool>{true, true}));
    EXPECT_TRUE(control<QPushButton>("Btn_OK")->isEnabled());
}

// The waveform button to the simulated instrument, chosen and set up by the
// settings as a user would: the bus trace holds the data command, then the
// whole wave's block cut into 512-byte writes (each logged with its first
// 15 bytes) and the last two bytes alone with END; the block is built here
// from the wave itself. Meanwhile the controls that could start or end
// anything are disabled; afterwards the dialog is usable again.
TEST_F(SystemDialogTest, WaveButtonSendsTheWaveToTheSimulatedInstrument) {
    const QString log = useSimulatedQM5510();
    start();
    // These assertions make sure the start has taken the simulated settings. Without them a wrong
    // interface would show up much later, as a trace without the expected lines.
    ASSERT_EQ(RC_IntfcType, 4);
    ASSERT_EQ(DeviceInfo.DeviceAddress, 7);
    ASSERT_EQ(DeviceInfo.MemorySize, 524288);
    W_MakeSin(WaveHandle[CurWave], 0, DeviceInfo.MemorySize, 0, 60000, 3, 0);
    openDialog();
    // Entry 0 is the format without control points. Without this choice the command and the block
    // compared below could belong to the other format.
    control<QComboBox>("Comb_Trns")->setCurrentIndex(0);  // the sine offers control points too
    enter("Txt_MName", "WAVE1");
    enter("Txt_GPIB(1)", "2");
    ASSERT_EQ(DeviceInfo.MemoryNumber, 2);

    // The own model's block: 4 zero bytes, the point count, the points, each
    // most significant byte first.
    QByteArray block;
    // Appends the lowest bytes of the value, the most significant first: put(0x0102, 2) gives 01
    // 02. Samples are cast to uint16_t before the call, so a negative one gives its two bytes and
    // no sign extension gets in the way.
    const auto put = [&](uint32_t value, int bytes) {
        for (int b = bytes - 1; b >= 0; --b) block.append(char((value >> (8 * b)) & 0xFF));
    };
    put(0, 4);
    put(uint32_t(DeviceInfo.MemorySize), 4);
    const auto* wave = static_cast<const int16_t*>(GMem_Lock(WaveHandle[CurWave]));
    for (int32_t i = 0; i < DeviceInfo.MemorySize; ++i) put(uint16_t(wave[i]), 2);
    GMem_Unlock(WaveHandle[CurWave]);
    // 4 + 4 bytes in front and 2 x 524288 for the points make 1048584. The same number stands in
    // the command below as "#71048584": a 7 for the count of digits, then the length.
    ASSERT_EQ(block.size(), 1048584);
    const auto sent = [](const QByteArray& bytes) {
        QByteArray values;
        // The trace shows no more than the first 15 bytes of a write, so a difference further on
        // in a block of 512 goes unnoticed by this comparison. The number and order of the writes
        // are checked in full.
        for (qsizetype i = 0; i < bytes.size() && i < 15; ++i)
            values += (i ? "," : "") + QByteArray::number(uint8_t(bytes[i]));
        return "7 <  GP_Send_Binary_Data \"" + values + "\"";
    };
    QByteArrayList expected{"7 <  GP_Send_Str \":TRAC:DATA 2,\"WAVE1\",#71048584\""};
    // The last two bytes are kept back, which leaves 1048582: 2048 full writes of 512 bytes and
    // one of 6. The min in the loop cuts that last piece short so it does not run into the two
    // bytes sent with END.
    const qsizetype body = block.size() - 2;
    for (qsizetype at = 0; at < body; at += 512)
        expected << sent(block.mid(at, std::min<qsizetype>(512, body - at)));
    expected << "ALL < GP_EOI" << sent(block.right(2)) << "ALL < GP_MTerm\"CRLF\"";

    int pumps = 0;
    int usableMeanwhile = 0;
    bool busyShown = false;
    bool closedMeanwhile = false;
    // The transfer calls this between its steps, so it is the place to look at the dialog while
    // sending is under way. It must still process events itself, as it takes the place of the
    // normal function.
    transferState().seams.pumpEvents = [&] {
        ++pumps;
        busyShown |= busyWindow() != nullptr && busyWindow()->isVisible();
        // The attempts to close are made once, on the first call, when the transfer is certain to
        // be running. The controls are looked at on every call, and one enabled control in any of
        // them raises the sum above 0.
        if (pumps == 1) {
            // Neither the close box nor Escape ends the dialog meanwhile.
            dialog_->close();
            QTest::keyClick(dialog_, Qt::Key_Escape);
            closedMeanwhile = !dialog_->isVisible();
        }
        for (const char* name : {"Btn_Trans(0)", "Btn_Trans(1)", "Btn_Trans(2)", "Btn_OK", "Btn_Cancel"})
            usableMeanwhile += control<QPushButton>(name)->isEnabled();
        for (const char* name : {"Comb_System", "Comb_Intfc"})
            usableMeanwhile += control<QComboBox>(name)->isEnabled();
        QCoreApplication::processEvents();
    };
    control<QPushButton>("Btn_Trans(1)")->click();
    EXPECT_EQ(boxes_.shownTexts(), QStringList{});
    EXPECT_GT(pumps, 0);
    EXPECT_EQ(usableMeanwhile, 0);

    QFile trace(log);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArrayList lines = trace.readAll().split('\n');
    // The trace ends its lines with CR LF, so splitting at the line feed leaves a CR on each. The
    // search starts from the data command because lines logged before it are of no interest.
    const qsizetype from = lines.indexOf(expected.front() + "\r");
    ASSERT_GE(from, 0) << expected.front().toStdString();
    ASSERT_GE(lines.size(), from + expected.size());
    // The differences are counted, but only the first is printed. One lost byte would otherwise
    // produce some two thousand messages.
    int differing = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (lines[from + i] == expected[i] + "\r") continue;
        if (differing++ == 0)
            ADD_FAILURE() << "trace line " << i << ": " << lines[from + i].toStdString() << "\nexpected "
                          << expected[i].toStdString();
    }
    EXPECT_EQ(differing, 0);

    for (const char* name : {"Btn_Trans(0)", "Btn_Trans(1)", "Btn_Trans(2)", "Btn_OK", "Btn_Cancel"})
        EXPECT_TRUE(control<QPushButton>(name)->isEnabled()) << name;
    EXPECT_TRUE(control<QComboBox>("Comb_System")->isEnabled());
    EXPECT_TRUE(control<QComboBox>("Comb_Intfc")->isEnabled());
    EXPECT_FALSE(transferState().Running);
    EXPECT_TRUE(busyShown);
    EXPECT_FALSE(closedMeanwhile);
    EXPECT_TRUE(dialog_->isVisible());
    // The busy window may need pending events before it is gone, so they are handled before the
    // check for null.
    QCoreApplication::processEvents();
    EXPECT_EQ(busyWindow(), nullptr);
}

// The settings and read buttons over the fake VISA library, with the USB
// instrument chosen in the dialog: what the generator received, and the
// wave it held loaded into the current wave.
TEST_F(SystemDialogTest, SettingsAndReadButtonsOverTheVisaLibrary) {
    Registry()->Setting(QStringLiteral("Sysinfo"), QStringLiteral("sys_no"), QStringLiteral("2"));
    Registry()->GpibBoard(3);
    GeneratorModel& generator = GeneratorModel::instance();
    // VISA opens a resource named without its "::INSTR" class as well; the
    // fake library knows names only as listed, so both forms are listed.
    generator.resources = {"USB0::0x2F3C::0x4100::AA01::INSTR", "USB0::0x2F3C::0x4100::AA01",
                           "USB0::0x1A5B::0x0210::SN7::INSTR", "USB0::0x1A5B::0x0210::SN7"};
    generator.identity = "KESTRON,SG4100,77,2.1";
    start();
    openDialog();
    ASSERT_EQ(RC_IntfcType, 3);
    ASSERT_EQ(control<QComboBox>("Comb_SerialNo")->currentText(), "AA01");
    control<QTabWidget>("SSTab")->setCurrentIndex(3);
    // The values are chosen so that each has its own form in the commands: 2.5k has to arrive as
    // 2500.000000, the amplitude with three decimals and the suffix PP, the offset with three
    // decimals.
    enter("Txt_Oscil(0)", "2.5k");
    enter("Txt_Oscil(2)", "1.25");
    enter("Txt_Oscil(3)", "0.5");
    control<QRadioButton>("Opt_Offs(0)")->click();
    control<QRadioButton>("Opt_Output(0)")->click();
    control<QPushButton>("Btn_Trans(0)")->click();
    EXPECT_EQ(boxes_.shownTexts(), QStringList{});
    const std::map<std::string, std::string> expected{
        {"*CLS", ""},           {"INST:NSEL", "1"},       {"FREQ", "2500.000000"}, {"VOLT", "1.250PP"},
        {"VOLT:OFFS", "0.500"}, {"VOLT:OFFS:STAT", "ON"}, {"OUTP", "ON"},
    };
    // The whole map is compared, so a setting too many fails as well as one missing. The channel
    // is sent as 1 for entry 0, since the instrument counts from one.
    EXPECT_EQ(generator.settings, expected);
    // Looks through the recorded calls for an opening of exactly this resource. The comma before
    // and the bracket after the name exclude the longer form with "::INSTR".
    const auto opened = [&](const char* resource) {
        return std::any_of(generator.calls.begin(), generator.calls.end(), [&](const std::string& call) {
            return call.rfind("viOpen(", 0) == 0 && call.find(std::string(",") + resource + ")") != call.npos;
        });
    };
    EXPECT_TRUE(opened("USB0::0x2F3C::0x4100::AA01"));
    EXPECT_EQ(DeviceInfo.DeviceAddress, 0);

    // The own model's read-back: memory 3 of the generator into the wave.
    selectModel(kQM5510);
    // The generator has to answer as the newly chosen model. The serial number list has already
    // followed the model by its line in USBTMC.ID and shows SN7.
    generator.identity = "QUAMORA,QM5510,1234,1.00";
    ASSERT_EQ(control<QComboBox>("Comb_SerialNo")->currentText(), "SN7");
    enter("Txt_GPIB(1)", "3");
    ASSERT_EQ(DeviceInfo.MemoryNumber, 3);
    WaveMemory& memory = generator.memories[3];
    memory.name = "TRI";
    // A ramp over nearly the whole range: point 0 is -32768 and point 4095 is 4095 x 16 - 32768 =
    // 32752, so no value leaves the 16 bits. The points differ from each other, which makes a
    // shifted or swapped byte visible.
    for (int i = 0; i < 4096; ++i) memory.points.push_back(int16_t(i * 16 - 32768));
    // Puts another wave into the memory first. Equal points afterwards then show that the read has
    // replaced it.
    W_MakeSin(WaveHandle[CurWave], 0, DeviceInfo.MemorySize, 0, 1000, 1, 0);
    boxes_.clear();
    control<QPushButton>("Btn_Trans(2)")->click();
    EXPECT_EQ(boxes_.shownTexts(), QStringList{});
    EXPECT_TRUE(opened("USB0::0x1A5B::0x0210::SN7"));
    const auto* wave = static_cast<const int16_t*>(GMem_Lock(WaveHandle[CurWave]));
    int wrong = 0;
    // Compares the 4096 points the generator held. What the rest of the larger wave memory
    // contains is not laid down here.
    for (int i = 0; i < 4096; ++i) wrong += wave[i] != memory.points[size_t(i)];
    GMem_Unlock(WaveHandle[CurWave]);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(main_->refreshed, 1);
    EXPECT_TRUE(control<QPushButton>("Btn_OK")->isEnabled());
    EXPECT_FALSE(transferState().Running);

    // OK keeps the instrument chosen and the interface kind.
    control<QPushButton>("Btn_OK")->click();
    // The instrument was never confirmed on its own; it was chosen by the model change. OK has to
    // keep that serial number together with the interface kind for the next start.
    EXPECT_EQ(SerialNum, "SN7");
    EXPECT_EQ(Registry()->GpibBoard(), 3);
}

TEST_F(SystemDialogTest, MemoryNameWithAQuoteOrWideCharacterIsNotSent) {
    Registry()->GpibBoard(0);
    start();
    int sent = 0;
    SystemDialogHooks hooks;
    hooks.transWave = [&] {
        ++sent;
        return int16_t(0);
    };
    dialog_->setHooks(hooks);
    // A quote would end the quoted name in the command early, the second name has characters of
    // more than one byte, and the third holds a control character. All three get the same message.
    for (const QString& name :
         {QStringLiteral("A\"B"), QString::fromUtf8("波形"), QStringLiteral("TAB\tX")}) {
        boxes_.clear();
        // Only the text is set and the field is not left, so the check has to sit in the start of
        // the transfer and cannot depend on the entry having been confirmed.
        control<QLineEdit>("Txt_MName")->setText(name);
        dialog_->Btn_Trans_Click(1);
        EXPECT_EQ(boxes_.shownTexts(), QStringList{"Invalid Memory Name.(2-byte Character)"})
            << name.toStdString();
        EXPECT_EQ(boxes_.shown().front().request.icon, QMessageBox::Critical);
    }
    EXPECT_EQ(sent, 0);
    // The counterpart: blank, underline and tilde are allowed, so the refusal is not simply for
    // anything but letters and digits. The count of 1 also shows that the three refused names
    // never reached the hook.
    control<QLineEdit>("Txt_MName")->setText(QStringLiteral("WAVE_1 ~"));
    dialog_->Btn_Trans_Click(1);
    EXPECT_EQ(sent, 1);
}

}  // namespace
