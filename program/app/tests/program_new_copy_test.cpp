// File > New in the real program on a private X display: Ctrl+N pressed in
// the running copy starts a second, full copy in the program's folder (it
// reads the model files there, not those of the first copy's folder), the
// first copy keeps its own folder, and both end through their close boxes
// with the count of running copies back to none. A copy that cannot be
// started is reported and the first copy goes on. Skipped without Xvfb or
// xdotool.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <string>

#include "PrivateDisplay.h"
#include "ProgramRun.h"
// After GoogleTest and Qt: Xlib's macros would break their headers.
#include <X11/Xlib.h>

namespace {

const char* const kTitle = "Trevan Ondrel for QM5510/20 <Untitled>";

// Waits until `done` holds, up to a minute (a loaded machine brings a
// program up slowly on X); false when it never did.
bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 1200; ++i) {
        if (done()) return true;
        QThread::msleep(50);
    }
    return done();
}

QString xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(30000);
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// The program's main windows on the display, by their title; only mapped
// ones, since a window that is titled but not yet mapped cannot take the
// keyboard focus and a key sent to it would be lost.
QStringList mainWindows() {
    return xdotool({"search", "--onlyvisible", "--name", QString::fromLatin1(kTitle)})
        .split(u'\n', Qt::SkipEmptyParts);
}

// The close box of a window: the window manager's request to close it.
void pressCloseBox(const QString& window) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.toULong();
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
}

// The running processes of a program file (by their executable), but `except`.
QList<qint64> processesOf(const QString& program, qint64 except) {
    const QString wanted = QFileInfo(program).canonicalFilePath();
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == except) continue;
        // A process that has ended (a zombie included) has no executable.
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == wanted)
            found.append(pid);
    }
    return found;
}

QString currentFolderOf(qint64 pid) {
    return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath();
}

class ProgramNewCopy : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display_.ready()) GTEST_SKIP() << "no X server can be started";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
        // The program in a folder of its own with the shipped files; the
        // first copy starts from a folder that has none of them.
        run_.useBareProgramFolder();
        const QDir data(QStringLiteral(ONDREL_SOURCE_DIR "/data"));
        for (const QString& name : data.entryList({"*.SYS", "USBTMC.ID", "pwf.fnc"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(data.filePath(name), QDir(run_.programFolder()).filePath(name)));
        display_.showProgramsOn(run_.env());
        // Each copy confirms its own exit.
        run_.env().insert("ONDREL_MESSAGE_ANSWERS", "Yes");
    }

    void TearDown() override {
        if (first_.state() != QProcess::NotRunning) {
            first_.kill();
            first_.waitForFinished();
        }
        for (qint64 pid : processesOf(run_.program(), -1)) QProcess::execute("kill", {QString::number(pid)});
    }

    // Starts the first copy and waits for its window; its X window id.
    QString startFirst() {
        run_.start(first_);
        EXPECT_TRUE(first_.waitForStarted());
        EXPECT_TRUE(waitFor([] { return mainWindows().size() == 1; }))
            << "no window; errors: " << first_.readAllStandardError().toStdString();
        EXPECT_TRUE(waitFor([this] { return run_.winCount() == 1; }));
        const QStringList windows = mainWindows();
        return windows.isEmpty() ? QString() : windows.first();
    }

    // Ctrl+N in the window, as the user presses it.
    // The key goes only once the window has the focus.
    static void pressFileNew(const QString& window) {
        ASSERT_TRUE(waitFor([&] {
            xdotool({"windowfocus", window});
            return xdotool({"getwindowfocus"}).trimmed() == window;
        })) << "the window never took the keyboard focus";
        xdotool({"key", "ctrl+n"});
    }

    // Closes the window with its close box; the copy confirms and ends.
    void closeFirst(const QString& window) {
        pressCloseBox(window);
        EXPECT_TRUE(first_.waitForFinished(60000));
        EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first_.exitCode(), 0);
    }

    PrivateDisplay display_;
    ProgramRun run_;
    QProcess first_;
};

const QString kExitQuestion = QStringLiteral("Exit Program. Are you sure?\r");

TEST_F(ProgramNewCopy, SecondCopyStartsInTheProgramFolderAndBothEndCleanly) {
    const QString firstWindow = startFirst();
    ASSERT_FALSE(firstWindow.isEmpty());
    // A copy that looked for model files in the first copy's folder would
    // stop at this one.
    run_.writeFile(QStringLiteral("BROKEN.SYS"), "begin system\n  sname_s= X\nend\n");

    pressFileNew(firstWindow);
    QList<qint64> second;
    ASSERT_TRUE(waitFor([&] {
        second = processesOf(run_.program(), first_.processId());
        return second.size() == 1 && mainWindows().size() == 2 && run_.winCount() == 2;
    })) << "copies "
        << second.size() << ", windows " << mainWindows().size() << ", count " << run_.winCount()
        << ", boxes " << run_.boxes().size();
    EXPECT_EQ(currentFolderOf(second.first()), QFileInfo(run_.programFolder()).canonicalFilePath());
    EXPECT_EQ(currentFolderOf(first_.processId()), QFileInfo(run_.workDir()).canonicalFilePath())
        << "the first copy keeps its own folder";
    EXPECT_TRUE(run_.boxes().isEmpty()) << "the second copy started without a box";

    QStringList windows = mainWindows();
    windows.removeAll(firstWindow);
    ASSERT_EQ(windows.size(), 1);
    pressCloseBox(windows.first());
    EXPECT_TRUE(waitFor([&] { return processesOf(run_.program(), first_.processId()).isEmpty(); }))
        << "the second copy ends";
    EXPECT_TRUE(waitFor([this] { return run_.winCount() == 1; }));
    closeFirst(firstWindow);
    EXPECT_EQ(run_.winCount(), 0) << "the count of running copies is back";
    const QList<RecordedBox> boxes = run_.boxes();
    ASSERT_EQ(boxes.size(), 2);
    for (const RecordedBox& box : boxes) EXPECT_EQ(box.text, kExitQuestion);
}

TEST_F(ProgramNewCopy, CopyThatCannotStartIsReportedAndTheFirstGoesOn) {
    const QString firstWindow = startFirst();
    ASSERT_FALSE(firstWindow.isEmpty());
    // The program file can no longer be run; the running copy is not hurt.
    ASSERT_TRUE(QFile(run_.program()).setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    pressFileNew(firstWindow);
    ASSERT_TRUE(waitFor([this] { return run_.boxes().size() == 1; }));
    const RecordedBox box = run_.boxes().first();
    EXPECT_EQ(box.title, QStringLiteral("Error Message"));
    EXPECT_TRUE(box.text.contains(QDir(run_.programFolder()).filePath(QStringLiteral("Ondrel"))))
        << box.text.toStdString();
    EXPECT_EQ(run_.winCount(), 1);
    EXPECT_EQ(mainWindows().size(), 1);
    EXPECT_EQ(first_.state(), QProcess::Running) << "the first copy goes on";

    closeFirst(firstWindow);
    EXPECT_EQ(run_.winCount(), 0);
    const QList<RecordedBox> boxes = run_.boxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].text, kExitQuestion);
}

}  // namespace
