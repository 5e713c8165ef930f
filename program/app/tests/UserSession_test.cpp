// One user's session through the real program, driven from the keyboard on
// the real widgets, as main() wires them, on a real X display: a start with
// no settings, a sine page and a second page made in the create dialog, a
// range compressed, the wave saved as .wdb and the program quit; then the
// real program started with that file, and a start again in this process
// with the file on the command line giving back the wave sample for sample;
// the wave saved as text, sent to the simulated instrument and printed to a
// PDF; the program quit again with no window left open.
//
// The session stops at the first step that does not hold, and every
// failure names its step.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "app/ProgramWindows.h"
#include "core/EditorState.h"
#include "core/ProgramEnd.h"
#include "core/WindowSeams.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "globalmem.h"
#include "interface/tests/PrintQt.h"
#include "transfer/InterfaceWiring.h"
#include "window/MainWindow.h"

namespace {

// ---- the keyboard ----

// A key as the user presses it: to the widget that has the focus in
// `window` (the window itself when nothing has it), so that access keys and
// shortcuts go through Qt's shortcut map as they do on the desktop.
void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

void alt(QWidget* window, Qt::Key key) { press(window, key, Qt::AltModifier); }

// Text typed into the focused field of `window`, replacing what it holds.
void type(QWidget* window, const QString& text) {
    QWidget* field = window->focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
    QTest::keyClicks(field ? field : window, text);
}

// Tab (or Shift+Tab) until the control named `name` has the focus, as a
// user does who cannot reach it by an access key. False when a round of the
// tab chain never reaches it.
bool tabTo(QWidget* window, const QString& name, bool backward = false) {
    for (int i = 0; i < 60; ++i) {
        if (window->focusWidget() && window->focusWidget()->objectName() == name) return true;
        press(window, backward ? Qt::Key_Backtab : Qt::Key_Tab,
              backward ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return window->focusWidget() && window->focusWidget()->objectName() == name;
}

// `window` shown and the active window, so that keys reach it; false when
// it does not become active.
bool makeActive(QWidget* window) {
    const auto active = [window] { return window->isVisible() && QApplication::activeWindow() == window; };
    for (int i = 0; i < 1000; ++i) {
        if (!active()) window->activateWindow();
        // Active, and still so once the window system's pending focus
        // changes (of a window that just closed) have come in.
        QTest::qWait(10);
        if (active() && (QApplication::processEvents(), active())) return true;
    }
    return false;
}

// A button pressed by its access key: the press shows the button down and
// clicks it a moment later, on the event loop, as on the desktop. False when
// the button is not there.
bool pressButton(QWidget* window, Qt::Key key, const char* name) {
    QPointer<QAbstractButton> button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (!button) return false;
    alt(window, key);
    for (int i = 0; i < 500 && button && button->isDown(); ++i) QTest::qWait(10);
    return true;
}

// ---- modal windows ----

// Closes every modal window still up (a step that failed inside one would
// otherwise leave the program waiting in it).
void closeModals() {
    for (int i = 0; i < 10; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QApplication::processEvents();
    }
}

// Answers the next modal window that `matches`: `act` runs on it while the
// call that opened it waits in its event loop. The check for the window is
// repeated on the event loop until it comes; the bound only ends a session
// in which it never comes.
class WhenModal {
public:
    WhenModal(std::string step, std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act)
        : step_(std::move(step)), matches_(std::move(matches)), act_(std::move(act)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
        waiting().push_back(this);
    }
    ~WhenModal() {
        timer_.stop();
        std::erase(waiting(), this);
    }

    // True when some step waits for this modal window (or is answering it).
    static bool expected(QWidget* modal) {
        return std::any_of(waiting().begin(), waiting().end(),
                           [modal](const WhenModal* w) { return w->matches_(modal); });
    }
    WhenModal(const WhenModal&) = delete;
    WhenModal& operator=(const WhenModal&) = delete;

    // True once the window came and was answered.
    bool answered() const { return answered_; }

private:
    static std::vector<WhenModal*>& waiting() {
        static std::vector<WhenModal*> list;
        return list;
    }

    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && matches_(modal)) {
            // Keys go to the active window: the access keys of a window
            // that is not active yet would reach nothing.
            if (QApplication::activeWindow() != modal) {
                modal->activateWindow();
                if (++polls_ <= kMaxPolls) return;
            }
            timer_.stop();
            act_(modal);
            answered_ = true;
            // A failure inside leaves no window behind.
            if (::testing::Test::HasFailure() && QApplication::activeModalWidget() == modal) closeModals();
            return;
        }
        if (++polls_ > kMaxPolls) {
            timer_.stop();
            ADD_FAILURE() << step_ << ": the expected window did not come"
                          << (modal ? ", a modal window is up: " + modal->objectName().toStdString() + " " +
                                          modal->windowTitle().toStdString()
                                    : std::string());
            closeModals();
        }
    }

    static constexpr int kMaxPolls = 6000;
    std::string step_;
    std::function<bool(QWidget*)> matches_;
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    int polls_ = 0;
    bool answered_ = false;
};

// The step the session is at.
std::string& currentStep() {
    static std::string step;
    return step;
}

// Fails the session on a modal window that no step waits for (a message the
// program should not have shown) and closes it, so that nothing waits on it.
class UnexpectedWindows {
public:
    UnexpectedWindows() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || WhenModal::expected(modal)) return;
            auto* box = qobject_cast<QMessageBox*>(modal);
            ADD_FAILURE() << currentStep()
                          << ": a window came that no step expects: " << modal->windowTitle().toStdString()
                          << " " << (box ? box->text().toStdString() : modal->objectName().toStdString());
            closeModals();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

std::function<bool(QWidget*)> named(const char* objectName) {
    return [name = QString::fromLatin1(objectName)](QWidget* w) { return w->objectName() == name; };
}
template <class T>
std::function<bool(QWidget*)> ofType() {
    return [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; };
}

// ---- files ----

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---- the session ----

class UserSession : public ::testing::Test {
protected:
    // The working folder with copies of the shipped files and the config
    // folder serve the in-process runs and the real program alike.
    void SetUp() override {
        run_.copyShipped();
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(run_.workDir());
        qputenv("XDG_CONFIG_HOME", run_.configDir().toUtf8());
        qputenv("LC_ALL", "C.UTF-8");
        // What main() does once before the main window.
        static const bool wired = [] {
            Wire_InterfaceLibrary();
            return true;
        }();
        (void)wired;
    }

    void TearDown() override {
        closeModals();
        stop();
        QDir::setCurrent(previousDir_);
    }

    // The start as main() makes it: the windows, the start procedure.
    void start(const QString& commandLine = QString()) {
        windows_ = std::make_unique<ProgramWindows>();
        try {
            window_ = Main(*windows_, commandLine);
        } catch (const ProgramEnd& end) {
            FAIL() << "the start ended the program with exit code " << end.exitCode;
        }
        ASSERT_NE(window_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }

    // The steps of one run of the program inside the application's event
    // loop, as main() runs it: the loop ends when the last window closes.
    // A script that fails leaves no window waiting and ends the loop
    // itself. The loop's exit code, or -1 when the script ended it.
    int runEventLoop(const std::function<void()>& script) {
        bool ended = false;
        UnexpectedWindows unexpected;
        QTimer::singleShot(0, [&] {
            script();
            if (window_ && window_->isVisible()) {
                ended = true;
                closeModals();
                QCoreApplication::exit(-1);
            }
        });
        const int code = QApplication::exec();
        return ended ? -1 : code;
    }

    // The end of the run as main() has it after its event loop.
    void stop() {
        endRun(windows_);
        window_ = nullptr;
    }

    // The main window active again (after a window over it closed), so
    // that keys reach it.
    void activate(const std::string& step) {
        ASSERT_TRUE(makeActive(window_)) << step << ": the main window does not become active";
    }

    // A menu item chosen by the menu's and then the item's access key.
    void menu(const std::string& step, Qt::Key menuKey, Qt::Key itemKey) {
        ASSERT_NO_FATAL_FAILURE(activate(step));
        alt(window_, menuKey);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_TRUE(qobject_cast<QMenu*>(popup)) << step << ": the menu did not open";
        QTest::keyClick(popup, itemKey);
    }

    // Qt's file dialog answered as a user does: the path typed (pasted at
    // once: typed letter by letter the completer's list takes the Enter),
    // Enter.
    void saveThroughDialog(const std::string& step, Qt::Key itemKey, const QString& typed) {
        WhenModal answer(step, ofType<QFileDialog>(), [step, typed](QWidget* w) {
            auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr) << step;
            name->setFocus();
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        menu(step, Qt::Key_F, itemKey);
        EXPECT_TRUE(answer.answered()) << step << ": no file dialog";
    }

    // File > Exit, the question answered Yes by its access key; the main
    // window and every other window are gone.
    void quit(const std::string& step) {
        QString question;
        WhenModal answer(step, ofType<QMessageBox>(), [&question](QWidget* w) {
            question = static_cast<QMessageBox*>(w)->text();
            QTest::keyClick(w, Qt::Key_Y, Qt::AltModifier);
        });
        menu(step, Qt::Key_F, Qt::Key_E);
        ASSERT_TRUE(answer.answered()) << step << ": no question before the end";
        EXPECT_EQ(question, QStringLiteral("Exit Program. Are you sure?\n")) << step;
        QApplication::processEvents();
        EXPECT_FALSE(window_->isVisible()) << step << ": the main window is still up";
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << step << ": still open: " << w->objectName().toStdString() << " "
                                         << w->windowTitle().toStdString();
    }

    std::vector<int16_t> wave() const {
        GMemLock<int16_t> w(WaveHandle[CurWave]);
        return std::vector<int16_t>(w.data(), w.data() + DeviceInfo.MemorySize);
    }

    // A control of `window` by its name; a missing one fails the step and
    // gives a hidden stand-in, so that the session goes on to its end
    // instead of crashing.
    template <class T>
    T* control(QWidget* window, const char* name) {
        if (T* found = window->findChild<T*>(QString::fromLatin1(name))) return found;
        ADD_FAILURE() << currentStep() << ": " << window->objectName().toStdString() << " has no control "
                      << name;
        auto* standIn = new T(window);
        standIn->hide();
        return standIn;
    }

    QString path(const char* name) const { return QDir(run_.workDir()).filePath(QString::fromLatin1(name)); }

    ProgramRun run_;
    QString previousDir_;
    std::unique_ptr<ProgramWindows> windows_;
    MainWindow* window_ = nullptr;
};

// Runs one step (its name in `step` for every assertion inside); the
// session stops at the first step with a failure.
#define STEP(name, ...)                                                                 \
    do {                                                                                \
        const std::string step = currentStep() = name;                                  \
        __VA_ARGS__;                                                                    \
        ASSERT_FALSE(HasFailure()) << "the session stopped at step \"" << step << "\""; \
    } while (false)

TEST_F(UserSession, CreateCompressSaveReopenTransferPrintQuit) {
    std::vector<int16_t> created, compressed;

    STEP("start with no settings", {
        ASSERT_FALSE(QFile::exists(run_.iniPath())) << step;
        start();
        ASSERT_FALSE(HasFailure()) << step;
        EXPECT_EQ(WaveFileName, QStringLiteral("Untitled")) << step;
    });

    const int firstEnd = runEventLoop([&] {
        STEP("create a sine page and a second page", {
            WhenModal answer(step, named("CreateDialog"), [&](QWidget* d) {
                // A page as the user fills it: the function (its place in
                // the list), the range, one parameter by its access key.
                const auto fillPage = [&](int function, const char* from, const char* to, Qt::Key parameter,
                                          const char* value) {
                    alt(d, Qt::Key_T);
                    press(d, Qt::Key_Home);
                    for (int i = 0; i < function; ++i) press(d, Qt::Key_Down);
                    alt(d, Qt::Key_X);
                    type(d, from);
                    press(d, Qt::Key_Tab);
                    type(d, to);
                    press(d, Qt::Key_Tab);
                    alt(d, parameter);
                    type(d, value);
                    press(d, Qt::Key_Return);
                };
                // Page 1: a sine over the first half, two periods.
                EXPECT_EQ(control<QLineEdit>(d, "Txt_Page")->text(), QStringLiteral("1")) << step;
                fillPage(0, "0", "0.5", Qt::Key_P, "2");
                EXPECT_EQ(control<QComboBox>(d, "Comb_Wave")->currentText(), QStringLiteral("Sin")) << step;
                // Page 2, reached through the page field (back from the
                // Effect options, where Tab from the range goes): a triangle
                // over the second half at half the amplitude.
                alt(d, Qt::Key_X);
                press(d, Qt::Key_Tab);
                press(d, Qt::Key_Tab);
                ASSERT_TRUE(tabTo(d, "Txt_Page", true)) << step << ": the page field is not in the tab chain";
                type(d, "2");
                press(d, Qt::Key_Return);
                EXPECT_EQ(control<QLineEdit>(d, "Txt_Page")->text(), QStringLiteral("2")) << step;
                fillPage(1, "0.5", "1", Qt::Key_A, "1");
                EXPECT_EQ(control<QComboBox>(d, "Comb_Wave")->currentText(), QStringLiteral("Triangle"))
                    << step;
                EXPECT_TRUE(control<QRadioButton>(d, "Opt_effect(0)")->isChecked())
                    << step << ": the edited page is not in effect";
                // Every page in effect into the wave.
                EXPECT_TRUE(pressButton(d, Qt::Key_K, "Btn_Confirm")) << step;
            });
            menu(step, Qt::Key_T, Qt::Key_C);
            ASSERT_TRUE(answer.answered()) << step << ": no create dialog";
            EXPECT_TRUE(window_->isEnabled()) << step << ": the main window was not given back";
            created = wave();
            // Samples of the two pages where their values are known.
            const int32_t m = DeviceInfo.MemorySize;
            struct Sample {
                int32_t index;
                int expected;
            };
            const Sample samples[] = {{0, 0},
                                      {m / 16, 32767},
                                      {m / 8, 0},
                                      {3 * m / 16, -32767},
                                      {m / 2 + m / 8, 16384},
                                      {m / 2 + m / 4, 0},
                                      {m / 2 + 3 * m / 8, -16384}};
            for (const Sample& s : samples)
                EXPECT_NEAR(created[size_t(s.index)], s.expected, 1) << step << ": sample " << s.index;
        });

        STEP("compress the whole wave into its first half", {
            activate(step);
            alt(window_, Qt::Key_A);
            type(window_, "0");
            press(window_, Qt::Key_Return);
            alt(window_, Qt::Key_B);
            type(window_, "1");
            press(window_, Qt::Key_Return);
            WhenModal answer(step, named("ElasticDialog"), [&](QWidget* d) {
                alt(d, Qt::Key_S);
                type(d, "0");
                press(d, Qt::Key_Return);
                type(d, "0.5");
                press(d, Qt::Key_Return);
                ASSERT_TRUE(tabTo(d, "Btn_OK")) << step;
                press(d, Qt::Key_Return);
            });
            menu(step, Qt::Key_T, Qt::Key_P);
            ASSERT_TRUE(answer.answered()) << step << ": no compress/expand dialog";
            EXPECT_TRUE(window_->isEnabled()) << step << ": the main window was not given back";
            compressed = wave();
            const int32_t m = DeviceInfo.MemorySize;
            // The first half is the whole wave at every second sample, the
            // vacated half holds one level.
            int worst = 0;
            int32_t worstAt = 0;
            for (int32_t i = 0; i < m / 2; ++i) {
                const int d = std::abs(compressed[size_t(i)] - created[size_t(2 * i)]);
                if (d > worst) {
                    worst = d;
                    worstAt = i;
                }
            }
            EXPECT_LE(worst, 2) << step << ": sample " << worstAt << " is " << compressed[size_t(worstAt)]
                                << ", the wave had " << created[size_t(2 * worstAt)] << " at twice its place";
            const auto vacated = std::find_if(compressed.begin() + m / 2, compressed.end(),
                                              [&](int16_t v) { return v != compressed[size_t(m / 2)]; });
            EXPECT_EQ(vacated, compressed.end())
                << step << ": the vacated half is not flat at sample " << (vacated - compressed.begin());
        });

        STEP("save as .wdb", {
            saveThroughDialog(step, Qt::Key_A, path("session"));
            EXPECT_TRUE(QFile::exists(path("session.wdb"))) << step << ": no file";
            EXPECT_EQ(WaveFileName, path("session.wdb")) << step;
            EXPECT_TRUE(window_->windowTitle().endsWith("<" + path("session.wdb") + ">")) << step;
        });

        STEP("quit", quit(step));
    });
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(firstEnd, 0) << "quit: the program's event loop did not end";
    stop();

    STEP("start the program with the file", {
        // The real program, started by the user with the file: it reads it
        // without a message and closes when asked, with no other box.
        run_.env().insert("ONDREL_CLOSE_AFTER_MS", "200");
        run_.env().insert("ONDREL_MESSAGE_ANSWERS", "Yes");
        const RunResult result = run_.run({path("session.wdb")});
        ASSERT_TRUE(result.finished) << step << ": the program did not end";
        EXPECT_EQ(result.exitCode, 0) << step << "\n" << result.standardError.toStdString();
        QStringList boxes;
        for (const RecordedBox& box : result.boxes) boxes << box.title + ": " + box.text;
        EXPECT_EQ(boxes, QStringList{"Caution Message: Exit Program. Are you sure?\r"}) << step;
    });

    // The user switches the simulated instrument on in the settings: its
    // bus trace and its replies.
    const QString busLog = path("bus.log");
    {
        QFile replies(path("replies.ini"));
        ASSERT_TRUE(replies.open(QIODevice::WriteOnly));
        replies.write(
            "[ADRS7]\n*IDN?=QUAMORA,QM5510,1234,1.00\n*ESR?=0\n:SYST:ERR?=0,\"No error\"\n"
            ":SOUR1:SEQ:STAT?=0\n:SOUR1:FUNC:SHAPE?=SIN\n");
        QSettings ini(run_.iniPath(), QSettings::IniFormat);
        ini.setValue("System/IntfcSetupExtra", "LOG_FILE=" + busLog + ", INI_FILE=" + path("replies.ini"));
    }

    STEP("start again with the file on the command line", {
        start(path("session.wdb"));
        ASSERT_FALSE(HasFailure()) << step;
        EXPECT_EQ(WaveFileName, path("session.wdb")) << step;
        const std::vector<int16_t> read = wave();
        ASSERT_EQ(read.size(), compressed.size()) << step << ": the memory size changed";
        const auto [differs, expected] = std::mismatch(read.begin(), read.end(), compressed.begin());
        EXPECT_EQ(differs, read.end()) << step << ": sample " << (differs - read.begin()) << " is "
                                       << *differs << ", it was saved as " << *expected;
    });

    const int secondEnd = runEventLoop([&] {
        STEP("save as text", {
            saveThroughDialog(step, Qt::Key_T, path("session"));
            // One code a line, the 16 bits of each sample as an unsigned number.
            std::string expected;
            for (int16_t v : compressed) expected += std::to_string(uint16_t(v)) + "\r\n";
            const QByteArray text = fileBytes(path("session.txt"));
            EXPECT_TRUE(text.toStdString() == expected)
                << step << ": the text differs from the wave; it begins " << text.left(60).toStdString();
        });
        STEP("transfer the wave to the simulated instrument", {
            menu(step, Qt::Key_S, Qt::Key_S);
            QWidget* d = windowSeams().system ? dynamic_cast<QWidget*>(windowSeams().system) : nullptr;
            ASSERT_NE(d, nullptr) << step;
            ASSERT_TRUE(makeActive(d)) << step << ": the setup dialog did not come";
            alt(d, Qt::Key_I);
            auto* kinds = control<QComboBox>(d, "Comb_Intfc");
            for (int i = 0; i < kinds->count() && kinds->currentText() != QStringLiteral("Simulated"); ++i)
                press(d, Qt::Key_Down);
            ASSERT_EQ(kinds->currentText(), QStringLiteral("Simulated")) << step;
            alt(d, Qt::Key_G);
            type(d, "7");
            // Tab from the address goes to a control of another tab, which
            // does nothing: the user leaves the field backwards.
            press(d, Qt::Key_Backtab, Qt::ShiftModifier);
            // The samples themselves, not control points.
            alt(d, Qt::Key_W);
            ASSERT_TRUE(tabTo(d, "Comb_Trns", true))
                << step << ": the transfer format is not in the tab chain";
            press(d, Qt::Key_Home);
            EXPECT_EQ(control<QComboBox>(d, "Comb_Trns")->currentText(), QStringLiteral("Array")) << step;
            ASSERT_TRUE(pressButton(d, Qt::Key_T, "Btn_Trans(1)")) << step;
            // The block as it goes on the bus: eight header bytes (zeros, then
            // the count of samples), each sample most significant byte
            // first; cut in 512-byte pieces, the last two bytes alone after
            // END is switched on. The trace shows the first 15 bytes of each.
            QByteArray block(8, '\0');
            const auto count = uint32_t(compressed.size());
            for (int shift : {24, 16, 8, 0}) block[7 - shift / 8] = char((count >> shift) & 0xFF);
            for (int16_t v : compressed) block += char(uint16_t(v) >> 8), block += char(uint16_t(v) & 0xFF);
            const auto piece = [](const QByteArray& bytes) {
                std::string line = "7 <  GP_Send_Binary_Data \"";
                for (qsizetype i = 0; i < std::min<qsizetype>(bytes.size(), 15); ++i) {
                    if (i > 0) line += ',';
                    line += std::to_string(uint8_t(bytes[i]));
                }
                line += "\"\r\n";
                return line;
            };
            const std::string length = std::to_string(block.size());
            std::string expected = "7 <  GP_Send_Str \":TRAC:DATA 1,\"\",#";
            expected += std::to_string(length.size());
            expected += length;
            expected += "\"\r\n";
            for (qsizetype at = 0; at < block.size() - 2; at += 512)
                expected += piece(block.mid(at, std::min<qsizetype>(512, block.size() - 2 - at)));
            expected += "ALL < GP_EOI\r\n";
            expected += piece(block.right(2));
            const std::string trace = fileBytes(busLog).toStdString();
            EXPECT_NE(trace.find(expected), std::string::npos)
                << step << ": the bus trace does not hold the block of the wave; it holds:\n"
                << trace.substr(0, 3000);

            // OK, the default button, closes the dialog and gives the main
            // window back.
            press(d, Qt::Key_Return);
            EXPECT_FALSE(d->isVisible()) << step << ": the setup dialog is still up";
            EXPECT_TRUE(window_->isEnabled()) << step << ": the main window was not given back";
        });

        STEP("print to a PDF", {
            const QString pdf = path("session.pdf");
            WhenModal setup(step, ofType<QPrintDialog>(), [&](QWidget* w) {
                auto* printers = w->findChild<QComboBox*>(QStringLiteral("printers"));
                ASSERT_NE(printers, nullptr) << step;
                // The file entry comes after any printer of the system.
                const QString toFile = QStringLiteral("Print to File (PDF)");
                printers->setFocus();
                for (int i = 0; i < printers->count() && printers->currentText() != toFile; ++i)
                    press(w, Qt::Key_Down);
                ASSERT_EQ(printers->currentText(), toFile) << step;
                auto* file = w->findChild<QLineEdit*>(QStringLiteral("filename"));
                ASSERT_NE(file, nullptr) << step;
                file->setFocus();
                file->setText(pdf);
                press(w, Qt::Key_Return);
            });
            WhenModal print(step, named("PrintDialog"), [&](QWidget* d) {
                ASSERT_TRUE(pressButton(d, Qt::Key_P, "Btn_Prt(0)")) << step;
                EXPECT_TRUE(setup.answered()) << step << ": no printer setup";
                ASSERT_TRUE(makeActive(d)) << step;
                EXPECT_EQ(d->focusWidget(), control<QWidget>(d, "Btn_OK")) << step;
                press(d, Qt::Key_Return);
            });
            menu(step, Qt::Key_F, Qt::Key_P);
            ASSERT_TRUE(print.answered()) << step << ": no print dialog";
            EXPECT_TRUE(window_->isEnabled()) << step << ": the main window was not given back";
            ASSERT_TRUE(QFile::exists(pdf)) << step << ": no PDF";
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            ASSERT_TRUE(text.waitForFinished(60000)) << step << ": pdftotext did not end";
            // The printout carries the level and time labels of the wave as
            // the main window shows them.
            QStringList words = QString::fromUtf8(text.readAllStandardOutput()).split(u'\n');
            words.removeAll(QString());
            words.replaceInStrings(QStringLiteral("\f"), QString());
            words.removeAll(QString());
            QStringList shown;
            for (const char* label :
                 {"Label_W_Max", "Label_W_Offs", "Label_W_Min", "Label_Start(0)", "Label_End(0)"})
                shown << control<QLabel>(window_, label)->text();
            EXPECT_EQ(words, shown) << step;
        });

        STEP("quit", quit(step));
    });
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(secondEnd, 0) << "quit: the program's event loop did not end";
}

}  // namespace
