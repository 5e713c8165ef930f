// Where the tools open on a desktop with a real window manager (openbox on a
// private X display), for every kind of saved position: nothing saved, the
// corner saved ("0,0,0,0"), a valid position, and positions off the screen.
// A tool opens whole (at least at its size hint, every control inside it),
// its frame, title bar included, inside the screen's available area; a
// modal tool centred over the main window, the interpolation dialog beside
// it, a valid saved position kept. The English and Japanese windows are
// saved as pictures of the whole screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LayoutChecks.h"
#include "PrivateDisplay.h"
#include "ProgramRun.h"
#include "ScreenshotFolder.h"
#include "app/ProgramWindows.h"
#include "core/ScriptedMessageService.h"
#include "window/MainWindow.h"

namespace {

// openbox on the private display, ready once its start-up command ran.
class WindowManager {
public:
    bool start(QString& why) {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty()) {
            why = QStringLiteral("openbox is not installed (apt-get install openbox)");
            return false;
        }
        const QString ready = QDir(folder_.path()).filePath(QStringLiteral("ready"));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(openbox, {QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(ready) && clock.elapsed() < 60000) {
            if (process_.state() == QProcess::NotRunning) break;
            QTest::qSleep(20);
        }
        if (!QFile::exists(ready)) why = QStringLiteral("openbox did not start");
        return QFile::exists(ready);
    }
    ~WindowManager() {
        process_.terminate();
        process_.waitForFinished();
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
};

// The size of the private screen: room beside the main window for a tool.
constexpr const char* kScreen = "1280x1024x24";
// The screen the pictures show beyond the windows.
constexpr int kPictureMargin = 16;

struct Tool {
    const char* name;    // the window's objectName, its key in FormProperty
    const char* action;  // the main window's menu item that opens it
    bool modal;
    bool besideMain;
    bool picture;  // its first start is one of the documentation pictures
};

const Tool kTools[] = {
    {"CreateDialog", "Menu_Create", true, false, true},
    {"PwfDialog", "Menu_Pwf", true, false, true},
    {"SplineDialog", "Menu_Spline", false, true, true},
    {"CalcDialog", "Menu_Compute", true, false, false},
    {"ElasticDialog", "Menu_Compress", true, false, false},
};

struct Saved {
    const char* name;
    const char* value;  // the FormProperty entry; none: no entry
    bool kept;          // the window opens at the saved position
};

const Saved kSaved[] = {
    {"NothingSaved", nullptr, false},
    {"ZerosSaved", "0,0,0,0", false},
    // 1500 twips down and 3000 across: 100 and 200 pixels at 96 dpi.
    {"ValidSavedPosition", "1500,3000,0,0", true},
    {"OffScreenBelowRight", "60000,60000,0,0", false},
    {"OffScreenAboveLeft", "-60000,-60000,0,0", false},
};

std::string describe(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) +
           "," + std::to_string(r.y());
}

// What the user sees of a tool just opened.
struct Opened {
    QRect frame;  // the window with its title bar and borders
    QRect inner;  // the window without them
    QSize sizeHint;
    QRect mainFrame;  // the main window's frame
    QRect available;  // the screen's available area
    bool found = false;
};

// Waits until the window manager has framed `w` and left it still.
void waitFramedAndStill(QWidget* w) {
    QElapsedTimer clock;
    clock.start();
    QRect last;
    int still = 0;
    while (clock.elapsed() < 10000 && still < 10) {
        QTest::qWait(20);
        const QRect frame = w->frameGeometry();
        const bool framed = frame.top() < w->geometry().top();
        still = framed && frame == last ? still + 1 : 0;
        last = frame;
    }
}

QWidget* topLevelNamed(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

class WindowPlacement : public ::testing::Test {
protected:
    // Starts the program as main() does (in `language`, with `saved` as the
    // tool's saved position), opens the tool from the main window's menu
    // and looks at it; `look` runs while it is open.
    Opened open(const Tool& tool, const char* saved, const char* language,
                const std::function<void(QWidget*)>& look = {}) {
        Opened seen;
        ProgramRun run;
        run.copyShipped();
        if (saved) {
            QDir().mkpath(QFileInfo(run.iniPath()).path());
            QFile ini(run.iniPath());
            EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QByteArray("[FormProperty]\n") + tool.name + "=\"" + saved + "\"\n");
        }
        const QString previousDir = QDir::currentPath();
        QDir::setCurrent(run.workDir());
        qputenv("XDG_CONFIG_HOME", run.configDir().toUtf8());
        qputenv("LC_ALL", language);

        auto windows = std::make_unique<ProgramWindows>();
        MainWindow* main = Main(*windows, QString());
        EXPECT_TRUE(main != nullptr && QTest::qWaitForWindowExposed(main));
        if (main) waitFramedAndStill(main);

        const auto measure = [&](QWidget* w) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w)) << tool.name;
            waitFramedAndStill(w);
            seen.found = true;
            seen.frame = w->frameGeometry();
            seen.inner = w->geometry();
            seen.sizeHint = w->sizeHint();
            seen.mainFrame = main->frameGeometry();
            seen.available = w->screen()->availableGeometry();
            {
                SCOPED_TRACE(std::string(tool.name) + " in " + language);
                layout_checks::expectInsideParents(w);
            }
            if (look) look(w);
        };
        auto* action = main ? main->findChild<QAction*>(QString::fromLatin1(tool.action)) : nullptr;
        EXPECT_NE(action, nullptr) << tool.action;
        if (action && tool.modal) {
            // The modal tool runs its own event loop: it is looked at and
            // closed from there.
            QTimer poll;
            poll.setInterval(10);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal) return;
                if (modal->objectName() != QLatin1String(tool.name)) {
                    ADD_FAILURE() << tool.name << ": a window came that the user did not ask for: "
                                  << modal->windowTitle().toStdString();
                    modal->close();
                    return;
                }
                poll.stop();
                measure(modal);
                static_cast<QDialog*>(modal)->reject();
            });
            poll.start();
            action->trigger();
        } else if (action) {
            action->trigger();
            if (QWidget* w = topLevelNamed(QString::fromLatin1(tool.name))) {
                measure(w);
                w->close();
            }
        }
        endRun(windows);
        QDir::setCurrent(previousDir);
        return seen;
    }
};

// A window that the user can see and grab whole.
void expectWholeOnTheScreen(const Opened& o, const std::string& what) {
    EXPECT_TRUE(o.available.contains(o.frame)) << what << ": the frame " << describe(o.frame)
                                               << " is not inside the screen's " << describe(o.available);
    EXPECT_GE(o.inner.width(), o.sizeHint.width()) << what << ": narrower than its size hint";
    EXPECT_GE(o.inner.height(), o.sizeHint.height()) << what << ": lower than its size hint";
}

TEST_F(WindowPlacement, ToolsOpenWholeWhereTheUserExpectsThem) {
    for (const Tool& tool : kTools) {
        for (const Saved& saved : kSaved) {
            const std::string what = std::string(tool.name) + ", " + saved.name;
            const Opened o = open(tool, saved.value, "C.UTF-8");
            ASSERT_TRUE(o.found) << what << ": the window did not open";
            expectWholeOnTheScreen(o, what);
            if (saved.kept) {
                EXPECT_EQ(o.frame.topLeft(), QPoint(200, 100)) << what << ": not at the saved position";
            } else if (tool.besideMain) {
                EXPECT_EQ(o.frame.left(), o.mainFrame.right() + 1)
                    << what << ": not right of the main window";
                EXPECT_EQ(o.frame.top(), o.mainFrame.top()) << what << ": not level with the main window";
            } else {
                const QPoint off = o.frame.center() - o.mainFrame.center();
                EXPECT_LE(off.manhattanLength(), 2)
                    << what << ": not centred over the main window " << describe(o.mainFrame) << " but at "
                    << describe(o.frame);
            }
        }
    }
}

// The setup dialog opened at three starts in a row, each time closed and
// the program left: every start opens it exactly where it was closed (the
// position saved and restored is the frame's both ways). A position saved
// with the title bar above the screen's top brings the title bar onto the
// screen, the left edge kept.
TEST_F(WindowPlacement, SetupDialogOpensWhereItWasClosedAtEveryStart) {
    ProgramRun run;
    run.copyShipped();
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(run.workDir());
    qputenv("XDG_CONFIG_HOME", run.configDir().toUtf8());
    qputenv("LC_ALL", "C.UTF-8");
    ScriptedMessageService boxes;
    ScopedMessageService useBoxes(&boxes);

    // One start: the setup dialog opened from the menu, looked at, closed
    // with Cancel; then the program left.
    const auto start = [&](const std::string& what) {
        Opened seen;
        auto windows = std::make_unique<ProgramWindows>();
        MainWindow* main = Main(*windows, QString());
        EXPECT_TRUE(main != nullptr && QTest::qWaitForWindowExposed(main)) << what;
        if (!main) return seen;
        waitFramedAndStill(main);
        main->findChild<QAction*>(QStringLiteral("Menu_System"))->trigger();
        if (QWidget* setup = topLevelNamed(QStringLiteral("SystemDialog"))) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(setup)) << what;
            waitFramedAndStill(setup);
            seen.found = true;
            seen.frame = setup->frameGeometry();
            seen.inner = setup->geometry();
            seen.available = setup->screen()->availableGeometry();
            setup->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
            QTest::qWait(50);
        }
        // The exit's unload, its question answered Yes; the close itself
        // would also end the test's event loop.
        boxes.answer(QMessageBox::Yes);
        bool cancel = true;
        main->Form_QueryUnload(cancel, 0);
        EXPECT_FALSE(cancel) << what;
        endRun(windows);
        return seen;
    };

    std::vector<QRect> frames;
    for (int i = 1; i <= 3; ++i) {
        const std::string what = "start " + std::to_string(i);
        const Opened o = start(what);
        ASSERT_TRUE(o.found) << what << ": the setup dialog did not open";
        EXPECT_LT(o.frame.top(), o.inner.top()) << what << ": framed by the window manager";
        EXPECT_TRUE(o.available.contains(o.frame)) << what << ": " << describe(o.frame);
        frames.push_back(o.frame);
    }
    EXPECT_EQ(frames[1], frames[0]) << "second start: " << describe(frames[1]) << ", closed at "
                                    << describe(frames[0]);
    EXPECT_EQ(frames[2], frames[1]) << "third start: " << describe(frames[2]) << ", closed at "
                                    << describe(frames[1]);

    // The frame saved 10 pixels above the screen's top, 150 from its left.
    QSettings ini(run.iniPath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("FormProperty/SystemDialog"), QStringLiteral("-150,2250,0,0"));
    ini.sync();
    const Opened above = start("title bar saved above the screen");
    ASSERT_TRUE(above.found);
    EXPECT_EQ(above.frame.topLeft(), QPoint(150, above.available.top())) << describe(above.frame);
    QDir::setCurrent(previousDir);
}

// The pictures of a first start in both languages; the Japanese captions
// are wider, and every control is inside its window there too.
TEST_F(WindowPlacement, FirstStartPictures) {
    for (const Tool& tool : kTools) {
        if (!tool.picture) continue;
        for (const char* language : {"C.UTF-8", "ja_JP.UTF-8"}) {
            const bool english = QByteArray(language) == "C.UTF-8";
            const std::string what = std::string(tool.name) + (english ? " in English" : " in Japanese");
            const Opened o = open(tool, nullptr, language, [&](QWidget* w) {
                // The screen from its corner to just past both windows.
                const QRect shown = w->frameGeometry().united(w->parentWidget()->window()->frameGeometry());
                const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(
                    0, 0, 0, shown.right() + 1 + kPictureMargin, shown.bottom() + 1 + kPictureMargin);
                const QString file =
                    QStringLiteral("window-placement-%1-%2.png")
                        .arg(QString::fromLatin1(tool.name).toLower(), english ? "en" : "ja");
                EXPECT_TRUE(screen.save(screenshotPath(file))) << what;
            });
            ASSERT_TRUE(o.found) << what << ": the window did not open";
            expectWholeOnTheScreen(o, what);
        }
    }
}

}  // namespace

// The display and its window manager come before the application, which
// connects to them.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    PrivateDisplay display(QString::fromLatin1(kScreen));
    if (!display.ready()) {
        fprintf(stderr, "no private X display could be started (Xvfb)\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    WindowManager manager;
    QString why;
    if (!manager.start(why)) {
        fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
