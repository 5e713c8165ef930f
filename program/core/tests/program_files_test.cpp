// The real program with files that work against it: a settings folder on a
// full disk, a FIFO named like a model file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "../../app/tests/ProgramRun.h"

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Every save of the settings fails with "no space left": the file of the
// earlier run stays byte for byte, one box says so, and the program runs on
// and closes normally.
TEST(ProgramFiles, FullDiskLeavesTheSettingsFileAsItWas) {
    ProgramRun run;
    run.copyShipped();
    const QString folder = QFileInfo(run.iniPath()).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray saved =
        "[FormProperty]\nMainWindow=\"300,450,0,0\"\n\n[GPIB0]\nBusy=False\n\n"
        "[Sysinfo]\nGpib_Address=7\nmemory_width_no=3\nsys_no=1\n\n"
        "[System]\nGpibBoard=2\nIntfcSetupExtra=\"LOG_FILE = /tmp/none.log\"\nSerialNum=MY4711\nWinCount=0\n"
        "WinHandle=0\n";
    {
        QFile f(run.iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(saved);
    }
    run.env().insert("LD_PRELOAD", ONDREL_ENOSPC_SHIM);
    run.env().insert("ONDREL_ENOSPC_DIR", QFileInfo(folder).canonicalFilePath());
    run.env().insert("ASAN_OPTIONS", run.env().value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    run.env().insert("ONDREL_CLOSE_AFTER_MS", "300");
    run.env().insert("ONDREL_MESSAGE_ANSWERS", "Yes");
    const RunResult result = run.run();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    ASSERT_EQ(result.boxes.size(), 2) << result.standardError.toStdString();
    EXPECT_EQ(result.boxes[0].title, "Error Message");
    EXPECT_EQ(result.boxes[0].text, "The settings could not be saved.\r" + run.iniPath() +
                                        "\rNo space left on device\rThe settings file is left as it was; "
                                        "changes made now are kept only until the program ends.\r");
    EXPECT_EQ(result.boxes[1].text, "Exit Program. Are you sure?\r") << "the main window was up";
    EXPECT_EQ(fileBytes(run.iniPath()), saved);
    const QStringList left = QDir(folder).entryList({"Ondrel.ini*"}, QDir::Files | QDir::System);
    EXPECT_EQ(left, QStringList{"Ondrel.ini"}) << "no temporary file is left behind";
}

// A FIFO named like a model file beside the real ones is passed over: the
// start neither hangs nor fails, and the main window comes up.
TEST(ProgramFiles, FifoNamedLikeAModelFileIsPassedOver) {
    ProgramRun run;
    run.copyShipped();
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(run.workDir()).filePath("AAA.SYS")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(run.workDir()).filePath("ZZZ.sys")).constData(), 0600), 0);
    run.env().insert("ONDREL_CLOSE_AFTER_MS", "300");
    run.env().insert("ONDREL_MESSAGE_ANSWERS", "Yes");
    const RunResult result = run.run({}, 30000);
    ASSERT_TRUE(result.finished) << "the start hung";
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.boxes.size(), 1) << result.standardError.toStdString();
    EXPECT_EQ(result.boxes[0].text, "Exit Program. Are you sure?\r") << "the main window was up";
    EXPECT_EQ(run.winCount(), 0);
}

}  // namespace
