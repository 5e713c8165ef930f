// The Open, Save As and Import dialogs of the main window as a user sees
// them on a real X display, in English and in Japanese (Qt's own labels in
// Japanese from Qt's translations). The requests come from the real file
// commands; with ONDREL_SCREENSHOT_DIR set the pictures go there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <memory>

#include "FilesTestSupport.h"
#include "core/FileDialogService.h"
#include "core/Language.h"
#include "core/ScriptedMessageService.h"
#include "core/state.h"
#include "files/FileDispatch.h"
#include "files/ImportPlugin.h"

using namespace files_test;

namespace {

// Runs during static initialization, ahead of main, because Qt reads QT_QPA_PLATFORM when the
// application object is built. With neither variable set the platform becomes offscreen, so the
// test below skips where the program could not start for want of a display.
const bool platformChosen = [] {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();

struct Shot {
    const char* file;
    std::function<void()> command;
};

TEST(FileDialogScreenshots, OpenSaveAsAndImportInBothLanguages) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The commands are all cancelled and none of these files is loaded; they only give the dialogs
    // something to list, so one byte each is enough.
    for (const char* name : {"sine.wdb", "ramp.wdb", "ramp.txt", "measured.txt", "scope.ISF", "scope.WFM"})
        writeBytes(folder.filePath(name), "x");
    const QString out = qEnvironmentVariable("ONDREL_SCREENSHOT_DIR", QDir::currentPath());
    ASSERT_TRUE(QDir().mkpath(out));

    for (bool english : {true, false}) {
        resetProgramState();
        EnglishMode = english;
        Set_FontNames();
        // Declared inside the loop so that the Japanese texts end with their round. English goes
        // first and runs without a translator from here.
        QTranslator qtTexts;
        if (!english) {
            ASSERT_TRUE(qtTexts.load(QLocale(QLocale::Japanese), "qtbase", "_",
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                << "Qt's Japanese translations are not installed";
            QCoreApplication::installTranslator(&qtTexts);
        }
        // A named wave makes Open propose "ramp" on its integer text entry and Save As propose
        // "ramp.wdb"; Untitled would lead to the documents folder instead.
        WaveFileName = folder.filePath("ramp.txt");
        const QString lang = english ? "en" : "ja";
        const Shot shots[] = {
            {"open", [] { File_Open(kFileWaveData); }},
            {"save-as", [] { File_Save(kFileWaveData, kSaveWdb); }},
            {"import", [] { Import_Plugin(QStringLiteral(ONDREL_BIN_DIR "/PlugIn")); }},
        };
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.file);
            ScriptedFileDialogService dialogs;
            {
                ScopedFileDialogService use(&dialogs);
                // The command meets a scripted service that answers Cancel and records the
                // request. The real dialog is then built from that same request, so the picture
                // shows what the command asked for.
                dialogs.cancel();
                shot.command();
            }
            // Import_Plugin returns before it asks when it finds no plug-in, so a missing plug-in
            // folder shows up here as zero requests.
            ASSERT_EQ(dialogs.requests().size(), 1u);
            FileDialogRequest request = dialogs.requests()[0];
            // An import request has no file name; the folder with a closing slash takes its place
            // and also marks that the directory must be set below.
            if (request.fileName.isEmpty()) request.fileName = folder.path() + "/";
            std::unique_ptr<QFileDialog> dialog(QtFileDialogService::buildDialog(request, nullptr));
            if (request.fileName.endsWith('/')) dialog->setDirectory(folder.path());
            Set_FormFont(dialog.get(), UIFontName, kUIFontSize);
            dialog->resize(860, 460);  // room for every column of the list
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
            // Exposure says only that the window is on screen. QFileDialog's file model fills its
            // list from a worker thread, so events are processed a while longer before the picture
            // is taken.
            QTest::qWait(600);
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            EXPECT_EQ(types->itemText(0), qtNameFilters(request.filter).value(0));
            auto* nameLabel = dialog->findChild<QLabel*>("fileNameLabel");
            ASSERT_NE(nameLabel, nullptr);
            if (english)
                EXPECT_EQ(nameLabel->text(), "File &name:");
            else
                EXPECT_NE(nameLabel->text(), "File &name:") << "Qt's labels in Japanese";
            // The frame geometry takes in the window manager's title bar. When the screen yields
            // no picture, the dialog draws itself, without that frame.
            QPixmap picture = dialog->screen()->grabWindow(
                0, dialog->frameGeometry().x(), dialog->frameGeometry().y(), dialog->frameGeometry().width(),
                dialog->frameGeometry().height());
            if (picture.isNull()) picture = dialog->grab();
            EXPECT_TRUE(picture.save(out + "/" + shot.file + "-dialog-" + lang + ".png"));
            dialog->reject();
        }
        if (!english) QCoreApplication::removeTranslator(&qtTexts);
    }
}

}  // namespace
