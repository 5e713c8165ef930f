/*
 * Runs Show_Help against a recording launcher and a scripted message service, so no help viewer or
 * window opens. The fixture makes an empty temporary folder the current directory, and a test then
 * puts files there or changes a HelpFile slot before the call. A call ends in one of two ways: a
 * path recorded by the launcher, or message 99 in the boxes with nothing launched. EnglishMode,
 * HelpFile, the installed launcher and the current directory are process-wide, so TearDown puts
 * them back.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include "core/Captions.h"
#include "core/Help.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"

namespace {

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class ShowHelp : public ::testing::Test {
protected:
    void SetUp() override {
        englishBefore_ = EnglishMode;
        EnglishMode = true;
        Init_ErrMessage();
        // Must follow the assignment to EnglishMode, because the names are chosen for the language
        // in force at the time of this call.
        Set_HelpFileNames();
        previousLauncher_ = installHelpLauncher(&launcher_);
        previousDir_ = QDir::currentPath();
        ASSERT_TRUE(dir_.isValid());
        QDir::setCurrent(dir_.path());
    }
    void TearDown() override {
        // Leave the temporary folder first: dir_ deletes it when the fixture is destroyed, after
        // TearDown.
        QDir::setCurrent(previousDir_);
        installHelpLauncher(previousLauncher_);
        EnglishMode = englishBefore_;
        // Also undoes the names that some tests write straight into HelpFile[6].
        Set_HelpFileNames();
    }
    void expectMessage99Only() {
        EXPECT_TRUE(launcher_.opened.isEmpty());
        EXPECT_EQ(boxes_.shownTexts(), QStringList{QStringLiteral("Cannot find help file.\r")});
        EXPECT_EQ(boxes_.shownTitles(), QStringList{QStringLiteral("Error Message")});
    }

    RecordingHelpLauncher launcher_;
    ScriptedMessageService boxes_;
    // Declared after boxes_, so it is destroyed first and the service is uninstalled while it
    // still exists.
    ScopedMessageService useBoxes_{&boxes_};
    QTemporaryDir dir_;

private:
    bool englishBefore_ = false;
    HelpLauncher* previousLauncher_ = nullptr;
    QString previousDir_;
};

TEST_F(ShowHelp, OpensTheSlotsFileFromTheCurrentDirectory) {
    touch(dir_.filePath(QStringLiteral("ONDRE.hlp")));
    Show_Help(6);
    EXPECT_EQ(launcher_.opened, QStringList{QDir(dir_.path()).absoluteFilePath(QStringLiteral("ONDRE.hlp"))});
    EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(ShowHelp, NameMatchesWithoutRegardToCase) {
    touch(dir_.filePath(QStringLiteral("ondrsyse.HLP")));
    Show_Help(5);
    ASSERT_EQ(launcher_.opened.size(), 1);
    EXPECT_TRUE(launcher_.opened[0].endsWith(QLatin1String("/ondrsyse.HLP")));
}

TEST_F(ShowHelp, JapaneseNamesInJapanese) {
    EnglishMode = false;
    Set_HelpFileNames();
    // Both files exist, so only the language can decide which one opens.
    touch(dir_.filePath(QStringLiteral("ONDRE.hlp")));
    touch(dir_.filePath(QStringLiteral("ONDRJ.hlp")));
    Show_Help(6);
    ASSERT_EQ(launcher_.opened.size(), 1);
    EXPECT_TRUE(launcher_.opened[0].endsWith(QLatin1String("/ONDRJ.hlp")));
}

TEST_F(ShowHelp, MissingFileShowsMessage99) {
    touch(dir_.filePath(QStringLiteral("ONDRJ.hlp")));  // the other language's file does not count
    Show_Help(6);
    expectMessage99Only();
}

TEST_F(ShowHelp, FolderWithTheHelpNameIsNoHelpFile) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("ONDRE.hlp")));
    Show_Help(6);
    expectMessage99Only();
}

TEST_F(ShowHelp, SlotWithoutFileAndSlotsOutOfRangeShowMessage99) {
    for (int slot : {4, -1, 7, 32767}) {
        // expectMessage99Only compares the whole list of texts, so a box left from the previous
        // slot would fail the next round.
        boxes_.clear();
        Show_Help(slot);
        expectMessage99Only();
    }
}

TEST_F(ShowHelp, NameWithAFolderIsRefused) {
    QDir(dir_.path()).mkdir(QStringLiteral("sub"));
    // The file does exist, so message 99 here comes from the folder in the name and not from a
    // missing file.
    touch(dir_.filePath(QStringLiteral("sub/x.hlp")));
    HelpFile[6] = QStringLiteral("sub/x.hlp");
    Show_Help(6);
    expectMessage99Only();
}

TEST_F(ShowHelp, FallsBackToTheProgramFolder) {
    // The process id keeps test programs that run at the same time from sharing one file.
    const QString name = QStringLiteral("ondrel-help-test-%1.hlp").arg(QCoreApplication::applicationPid());
    const QString path = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
    touch(path);
    HelpFile[6] = name;
    Show_Help(6);
    QFile::remove(path);
    EXPECT_EQ(launcher_.opened, QStringList{path});
}

}  // namespace
