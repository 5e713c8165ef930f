// A first session as a new user has it, with the program's own wiring and
// Qt's real file dialog (nothing scripted but the answers to message
// boxes): a text file named on the command line, Save As (WDB) typed into
// the dialog, the .wdb opened again, Save As (TXT) giving back the input
// byte for byte, and our own ISF and WFM files imported through the real
// plug-ins beside the program.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "FilesTestSupport.h"
#include "StartedMainWindow.h"
#include "app/ProgramWindows.h"
#include "core/EditorState.h"
#include "core/ScriptedMessageService.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "globalmem.h"
#include "scope_fixtures.h"
#include "window/MainWindow.h"

using namespace files_test;

namespace {

class NewUserSession : public StartedMainWindow {
protected:
    QString path(const char* name) const { return work_.filePath(QString::fromUtf8(name)); }

    // Triggers a menu item and answers Qt's dialog as a user does: the file
    // type chosen (when given), the name typed, Enter.
    void useDialog(const char* item, const QString& typed, const QString& type = QString()) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << item;
            answered = true;
            if (!type.isEmpty()) {
                auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
                const int index = types->findText(type);
                ASSERT_GE(index, 0) << type.toStdString();
                types->setCurrentIndex(index);
                emit types->activated(index);
            }
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            // The whole path at once, as pasted: typed letter by letter the
            // completer's list would take the Enter.
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible()) dialog->reject();
        });
        window_->control<QAction>(QString::fromLatin1(item))->trigger();
        EXPECT_TRUE(answered) << item;
    }
    std::vector<int16_t> wave(int32_t count) {
        GMemLock<int16_t> w(WaveHandle[CurWave]);
        return std::vector<int16_t>(w.data(), w.data() + count);
    }
};

TEST_F(NewUserSession, TextOnTheCommandLineThenWdbAndBackToTheSameText) {
    // The memory size a fresh start gives, so the text fills it exactly.
    startWindow();
    const int32_t points = DeviceInfo.MemorySize;
    stopWindow();
    std::string input;
    for (int32_t i = 0; i < points; ++i) input += std::to_string((i * 97) % 65536) + "\r\n";
    writeBytes(path("input.txt"), input);

    startWindow({}, path("input.txt"));
    ASSERT_EQ(DeviceInfo.MemorySize, points);
    EXPECT_EQ(WaveFileName, path("input.txt"));
    EXPECT_TRUE(window_->windowTitle().endsWith("<" + path("input.txt") + ">"));
    EXPECT_EQ(wave(3), std::vector<int16_t>({0, 97, 194}));

    useDialog("Menu_FileSaveAs", path("copy"));
    ASSERT_TRUE(QFile::exists(path("copy.wdb"))) << "the dialog adds the default extension";
    EXPECT_EQ(WaveFileName, path("copy.wdb"));
    EXPECT_TRUE(window_->windowTitle().endsWith("<" + path("copy.wdb") + ">"));

    {
        GMemLock<int16_t> w(WaveHandle[CurWave]);
        for (int32_t i = 0; i < points; ++i) w[i] = 0;
    }
    useDialog("Menu_FileOpen", path("copy.wdb"), "Binary files(*.wdb)");
    EXPECT_EQ(wave(3), std::vector<int16_t>({0, 97, 194}));

    useDialog("Menu_FileSaveAs2", path("output"));
    EXPECT_EQ(fileBytes(path("output.txt")), input);
    EXPECT_TRUE(boxes_.shown().empty()) << boxes_.shownTexts().join(" | ").toStdString();
}

TEST_F(NewUserSession, ImportsOurOwnIsfAndWfmFilesThroughTheRealPlugins) {
    startWindow();
    const std::vector<int16_t> isf = scope_fixtures::ramp(700, 5);
    const std::vector<int16_t> wfm = scope_fixtures::ramp(300, -9);
    writeBytes(path("scope.isf"), scope_fixtures::isfFile(700, isf, true));
    writeBytes(path("scope.wfm"), scope_fixtures::wfmFile(300, wfm));

    useDialog("Menu_FileImport", path("scope.isf"), "TEK TDS(*.ISF)");
    EXPECT_EQ(wave(700), isf);
    EXPECT_EQ(WaveFileName, "Untitled");

    useDialog("Menu_FileImport", path("scope.wfm"), "TEK TDS(*.WFM)");
    EXPECT_EQ(wave(300), wfm);
    EXPECT_EQ(wave(700)[400], isf[400]) << "the samples past the file keep their values";
    EXPECT_TRUE(window_->windowTitle().endsWith("<Untitled>"));
    EXPECT_TRUE(boxes_.shown().empty()) << boxes_.shownTexts().join(" | ").toStdString();
}

}  // namespace
