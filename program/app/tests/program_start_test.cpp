// The real program started as a user starts it: a normal start and close in
// both languages, and every start that cannot go on, each with its one box,
// exit code 1 and the count of running copies back where it was.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QThread>
#include <memory>

#include "ProgramRun.h"

namespace {

void expectBoxes(const RunResult& result, const QList<RecordedBox>& expected, const char* name) {
    ASSERT_EQ(result.boxes.size(), expected.size()) << name << "\n" << result.standardError.toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.boxes[i].title, expected[i].title) << name << " box " << i;
        EXPECT_EQ(result.boxes[i].icon, expected[i].icon) << name << " box " << i;
        EXPECT_EQ(result.boxes[i].text, expected[i].text) << name << " box " << i;
    }
}

constexpr int kNoIcon = QMessageBox::NoIcon;
constexpr int kCritical = QMessageBox::Critical;
constexpr int kQuestion = QMessageBox::Question;

// ---- a normal start, then a close answered No and then Yes ----

struct LanguageCase {
    const char* name;
    const char* lang;
    const char* question;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class NormalStart : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(NormalStart, StartsAsksOnCloseAndCountsItselfOut) {
    const LanguageCase& c = GetParam();
    ProgramRun run;
    run.copyShipped();
    run.env().remove("LC_ALL");
    run.env().insert("LANG", c.lang);
    run.env().insert("ONDREL_CLOSE_AFTER_MS", "300");
    run.env().insert("ONDREL_MESSAGE_ANSWERS", "No,Yes");
    const RunResult result = run.run();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    const QString question = QString::fromUtf8(c.question) + "\r";
    expectBoxes(result, {{"Caution Message", kQuestion, question}, {"Caution Message", kQuestion, question}},
                c.name);
    EXPECT_EQ(run.winCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, NormalStart,
    ::testing::Values(LanguageCase{"English", "en_US.UTF-8", "Exit Program. Are you sure?"},
                      LanguageCase{"Japanese", "ja_JP.UTF-8", "プログラムを終了します。よろしいですか？"}),
    [](const auto& info) { return std::string(info.param.name); });

// The shipped files in the program's folder serve a start from a folder that
// has none of them.
TEST(ProgramStart, EmptyWorkingFolderUsesTheProgramFolder) {
    ProgramRun run;
    run.env().insert("ONDREL_CLOSE_AFTER_MS", "300");
    run.env().insert("ONDREL_MESSAGE_ANSWERS", "Yes");
    const RunResult result = run.run();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    expectBoxes(result, {{"Caution Message", kQuestion, "Exit Program. Are you sure?\r"}}, "empty folder");
}

// A file named on the command line is not opened yet; the start goes on with
// "Untitled" and creates no file.
TEST(ProgramStart, CommandLineFileIsNotCreated) {
    ProgramRun run;
    run.copyShipped();
    run.env().insert("ONDREL_CLOSE_AFTER_MS", "300");
    run.env().insert("ONDREL_MESSAGE_ANSWERS", "Yes");
    const RunResult result = run.run({"missing.wdb"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(QFile::exists(QDir(run.workDir()).filePath("missing.wdb")));
    // The read error, then the confirmation of the exit.
    ASSERT_EQ(result.boxes.size(), 2);
    EXPECT_EQ(result.boxes[0].title, "Error Message");
    EXPECT_EQ(result.boxes[0].text, "File Read error.\r");
}

// ---- starts that cannot go on ----

struct FatalCase {
    const char* name;
    bool bareProgramFolder;                   // no shipped data beside the program
    QStringList shipped;                      // shipped files copied to the working folder
    QList<QPair<QString, QByteArray>> files;  // files of the test's own
    QList<QPair<QString, QString>> env;
    RecordedBox box;
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class FatalStart : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalStart, OneBoxThenExitCodeOneWithTheCountRestored) {
    const FatalCase& c = GetParam();
    ProgramRun run;
    if (c.bareProgramFolder) run.useBareProgramFolder();
    run.copyShipped(c.shipped);
    for (const auto& [name, bytes] : c.files) run.writeFile(name, bytes);
    for (const auto& [key, value] : c.env) run.env().insert(key, value);
    const RunResult result = run.run();
    ASSERT_TRUE(result.finished) << c.name;
    EXPECT_EQ(result.exitCode, 1) << c.name;
    expectBoxes(result, {c.box}, c.name);
    EXPECT_EQ(run.winCount(), 0) << c.name << ": the count went back";
}

const QString kSystemExit = QStringLiteral("System Exit.\r");

INSTANTIATE_TEST_SUITE_P(
    Paths, FatalStart,
    ::testing::Values(
        FatalCase{"NoModelFile",
                  true,
                  {"USBTMC.ID"},
                  {},
                  {},
                  {"Error Message", kNoIcon, "No System Setup file.\r\r" + kSystemExit}},
        FatalCase{"EmptyCatalogue",
                  true,
                  {"USBTMC.ID"},
                  {{"EMPTY.SYS", "' no model here\n"}},
                  {},
                  {"Error Message", kNoIcon, "No System Setup file.\r" + kSystemExit}},
        FatalCase{"MalformedModelFile",
                  true,
                  {"USBTMC.ID"},
                  {{"BROKEN.SYS", "begin system\n  sname_s= X\nend\n"}},
                  {},
                  {"Error Message", kNoIcon,
                   "System Setup file Parameter Error.\r(BROKEN.SYS) Line[2]\r" + kSystemExit}},
        FatalCase{"MemoryRefused",
                  false,
                  {"*.SYS", "USBTMC.ID"},
                  {},
                  {{"ONDREL_REFUSE_ALLOCATION", "3"}},
                  {"Error Message", kNoIcon, "Memory Allocation Failed.\r" + kSystemExit}},
        FatalCase{"ControlPointMemoryRefused",
                  false,
                  {"*.SYS", "USBTMC.ID"},
                  {},
                  {{"ONDREL_REFUSE_ALLOCATION", "6"}},
                  {"Error Message", kNoIcon, "Memory Allocation Failed.\r" + kSystemExit}},
        FatalCase{
            "MissingUsbtmcId", true, {"*.SYS"}, {}, {}, {"Ondrel", kCritical, "Lost the file of USBTMC.ID"}},
        FatalCase{"EmptyUsbtmcId",
                  false,
                  {"*.SYS"},
                  {{"USBTMC.ID", "\r\n  \r\n"}},
                  {},
                  {"Ondrel", kCritical, "Lost the file of USBTMC.ID"}},
        FatalCase{"JapaneseMemoryRefused",
                  false,
                  {"*.SYS", "USBTMC.ID"},
                  {},
                  {{"ONDREL_REFUSE_ALLOCATION", "1"}, {"LC_ALL", "ja_JP.UTF-8"}},
                  {"Error Message", kNoIcon,
                   QString::fromUtf8("メモリを獲得できませんでした。\rシステムを終了します。\r")}}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy that cannot start beside a running one leaves that copy counted.
TEST(ProgramStart, FailedStartBesideARunningCopyLeavesItsCount) {
    ProgramRun run;
    run.copyShipped();
    QProcess first;
    run.start(first);
    ASSERT_TRUE(first.waitForStarted());
    // Up to a minute: a loaded machine starts a sanitized program slowly.
    for (int i = 0; i < 1200 && run.winCount() != 1; ++i) QThread::msleep(50);
    ASSERT_EQ(run.winCount(), 1) << "the first copy is counted";

    run.env().insert("ONDREL_REFUSE_ALLOCATION", "2");
    const RunResult second = run.run();
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(run.winCount(), 1) << "back to the running copy alone";
    first.kill();
    first.waitForFinished();
}

}  // namespace
