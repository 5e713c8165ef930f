// The main window's File menu through the real file commands, started as
// the program starts it, with the file dialogs answered from a script: the
// items by objectName and by their shortcuts, what lands on disk, the wave,
// the title and the view afterwards.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QTest>

#include "StartedMainWindow.h"
#include "core/FileDialogService.h"
#include "core/state.h"
#include "files/WaveFiles.h"
#include "globalmem.h"

namespace {

class FileMenu : public StartedMainWindow {
protected:
    void SetUp() override {
        ASSERT_TRUE(files_.isValid());
        startWindow();
        QApplication::setActiveWindow(window_);
    }
    QString path(const char* name) const { return files_.filePath(QString::fromUtf8(name)); }
    // The item as the user reaches it: its shortcut on the main window.
    void press(const char* item, const char* shortcut) {
        auto* action = control<QAction>(item);
        const QKeySequence keys(QString::fromLatin1(shortcut));
        ASSERT_EQ(action->shortcut(), keys) << item;
        const size_t asked = dialogs_.requests().size(), shown = boxes_.shown().size();
        QTest::keySequence(window_, keys);
        if (dialogs_.requests().size() == asked && boxes_.shown().size() == shown &&
            item != std::string("Menu_FileSave"))
            ADD_FAILURE() << item << ": the shortcut did not reach the item";
    }
    std::vector<int16_t> wave(int32_t count) {
        GMemLock<int16_t> w(WaveHandle[CurWave]);
        return std::vector<int16_t>(w.data(), w.data() + count);
    }
    void setWave(const std::vector<int16_t>& values) {
        GMemLock<int16_t> w(WaveHandle[CurWave]);
        for (size_t i = 0; i < values.size(); ++i) w[i] = values[i];
    }

    QTemporaryDir files_;
    ScriptedFileDialogService dialogs_;
    ScopedFileDialogService useDialogs_{&dialogs_};
};

TEST_F(FileMenu, SaveAsWdbThenOpenItAgainGivesTheSameWave) {
    setWave({100, -200, 300});
    dialogs_.choose(path("first.wdb"));
    press("Menu_FileSaveAs", "Ctrl+A");
    ASSERT_EQ(dialogs_.requests().size(), 1u);
    EXPECT_EQ(dialogs_.requests()[0].defaultSuffix, "wdb");
    EXPECT_EQ(dialogs_.requests()[0].fileName.section('/', -1), "Untitled");
    EXPECT_GE(QFileInfo(path("first.wdb")).size(), 352 + 1048576);
    EXPECT_EQ(WaveFileName, path("first.wdb"));
    EXPECT_TRUE(window_->windowTitle().endsWith(" <" + path("first.wdb") + ">"))
        << window_->windowTitle().toStdString();

    setWave({0, 0, 0});
    ViewWindow.XStart = 10;
    dialogs_.choose(path("first.wdb"), 1);
    press("Menu_FileOpen", "Ctrl+O");
    EXPECT_EQ(wave(3), std::vector<int16_t>({100, -200, 300}));
    EXPECT_EQ(ViewWindow.XStart, 0) << "the view shows the whole memory";
    EXPECT_EQ(ViewWindow.XEnd, DeviceInfo.MemorySize);
    EXPECT_TRUE(boxes_.shown().empty()) << boxes_.shownTexts().join(",").toStdString();
}

TEST_F(FileMenu, SaveAsksForANameOnlyWhileUntitled) {
    setWave({1, 2});
    dialogs_.choose(path("named.txt"));
    press("Menu_FileSave", "Ctrl+S");
    ASSERT_EQ(dialogs_.requests().size(), 1u);
    EXPECT_EQ(WaveFileName, path("named.txt"));
    const QByteArray first = [&] {
        QFile f(path("named.txt"));
        f.open(QIODevice::ReadOnly);
        return f.read(8);
    }();
    EXPECT_EQ(first, QByteArray("1\r\n2\r\n0\r"));

    setWave({7});
    press("Menu_FileSave", "Ctrl+S");
    EXPECT_EQ(dialogs_.requests().size(), 1u) << "no dialog for a named wave";
    QFile again(path("named.txt"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().startsWith("7\r\n2\r\n"));
}

TEST_F(FileMenu, SaveAsTxtProposesTheNameWithTheTxtExtension) {
    WaveFileName = path("wave.wdb");
    dialogs_.cancel();
    press("Menu_FileSaveAs2", "Ctrl+T");
    ASSERT_EQ(dialogs_.requests().size(), 1u);
    EXPECT_EQ(dialogs_.requests()[0].fileName, path("wave.txt"));
    EXPECT_EQ(dialogs_.requests()[0].filter, "Text files(*.txt)|*.txt");
    EXPECT_FALSE(QFileInfo::exists(path("wave.txt")));
}

TEST_F(FileMenu, CancelledOpenAndImportStillShowTheWholeMemory) {
    const QString title = window_->windowTitle();
    for (auto [item, shortcut] :
         {std::pair{"Menu_FileOpen", "Ctrl+O"}, std::pair{"Menu_FileImport", "Ctrl+I"}}) {
        SCOPED_TRACE(item);
        ViewWindow.XStart = 5;
        ViewWindow.XEnd = 50;
        dialogs_.cancel();
        press(item, shortcut);
        EXPECT_EQ(ViewWindow.XStart, 0);
        EXPECT_EQ(ViewWindow.XEnd, DeviceInfo.MemorySize);
        EXPECT_EQ(window_->windowTitle(), title);
    }
    EXPECT_EQ(WaveFileName, "Untitled");
    // The test program has no PlugIn folder beside it: the import says so.
    EXPECT_EQ(boxes_.shownTexts(), QStringList("There is no plug-in DLL file.\r"));
}

TEST_F(FileMenu, OpeningATextFileCanBeUndone) {
    const std::vector<int16_t> before = wave(4);
    QFile text(path("in.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("5\n6\n");
    text.close();
    dialogs_.choose(path("in.txt"), 2);
    press("Menu_FileOpen", "Ctrl+O");
    EXPECT_EQ(wave(1), std::vector<int16_t>({5}));
    auto* undo = control<QAction>("Menu_Undo");
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(wave(4), before);
}

// Opening a wave file takes its record through the setup dialog's OK; with
// no USB instrument attached its list shows "None", which is no serial
// number to keep in place of the saved one.
TEST_F(FileMenu, OpeningAWaveFileWithoutTheInstrumentKeepsTheSavedSerialNumber) {
    SerialNum = QStringLiteral("MY4711");
    ASSERT_TRUE(Save_WaveFile(path("kept.wdb")));
    dialogs_.choose(path("kept.wdb"), 1);
    press("Menu_FileOpen", "Ctrl+O");
    ASSERT_EQ(WaveFileName, path("kept.wdb"));
    EXPECT_EQ(SerialNum, QStringLiteral("MY4711"));
    EXPECT_TRUE(boxes_.shown().empty()) << boxes_.shownTexts().join(",").toStdString();
}

}  // namespace
