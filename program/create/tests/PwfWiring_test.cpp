// The PWF tool in the program's own wiring: the main window's Tools > PWF and
// tool selector button 4 open the dialog modally, and however it closes the
// window is alone again; OK puts the wave in with an undo copy.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "RandomBytes.h"
#include "TestFiles.h"
#include "brontal.h"
#include "core/FileDialogService.h"
#include "core/state.h"
#include "create/PwfDialog.h"
#include "create/PwfUtil.h"
#include "window/tests/StartedMainWindow.h"

namespace {

// Starts the main window on the PWF definitions of the source tree and gives the tests open(),
// which runs their code while the modal dialog is up.
class PwfWiringTest : public StartedMainWindow {
protected:
    void SetUp() override {
        // Set before the window starts, so nothing in its start sees another path; TearDown goes
        // the other way round and resets the path once the window is down.
        setPwfDefinitionsPath(QStringLiteral(ONDREL_SOURCE_DIR "/data/pwf.fnc"));
        startWindow();
    }
    void TearDown() override {
        StartedMainWindow::TearDown();
        setPwfDefinitionsPath(QString());
    }

    // Opens the tool; `inside` acts on the open dialog.
    void open(const std::function<void()>& start, const std::function<void(PwfDialog&)>& inside) {
        // ASSERT_NE inside the lambda leaves only the lambda, so this flag is what tells open()
        // that the dialog was found.
        bool reached = false;
        // The timer has to be queued before start(), because a modal dialog holds start() in its
        // own event loop until it closes, and the timer fires in that loop. For the same reason
        // `inside` must close the dialog, or start() does not return.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<PwfDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            reached = true;
            EXPECT_EQ(ActiveWindowId, kWindowPwf);
            EXPECT_EQ(windowSeams().pwf->IsWaveIdx(), dialog->IsWaveIdx());
            inside(*dialog);
        });
        start();
        EXPECT_TRUE(reached);
    }
};

TEST_F(PwfWiringTest, MenuAndButtonOpenTheDialogAndItsCloseHandsTheWindowBack) {
    const std::function<void()> starts[] = {
        [this] { control<QAction>("Menu_Pwf")->trigger(); },
        [this] { control<QAbstractButton>("Opt_DlgSel(4)")->click(); },
    };
    for (const auto& start : starts) {
        open(start, [](PwfDialog& d) { d.close(); });
        // The second way in starts from what the first left behind, so the id, the button and both
        // enabled states have to be back after each close.
        EXPECT_EQ(ActiveWindowId, kWindowMainOnly);
        EXPECT_FALSE(control<QAbstractButton>("Opt_DlgSel(4)")->isChecked());
        EXPECT_TRUE(window_->isEnabled());
        EXPECT_TRUE(control<QWidget>("Panel_Dlg")->isEnabled());
    }
}

TEST_F(PwfWiringTest, OkPutsTheWaveInWithAnUndoCopy) {
    // The new wave goes into the buffer that was current and the old one into the other, 1 -
    // CurWave; the index itself must not move.
    const int16_t before = CurWave;
    open([this] { control<QAction>("Menu_Pwf")->trigger(); },
         [](PwfDialog& d) {
             d.findChild<QComboBox*>(QStringLiteral("Comb_Wave"))->setCurrentIndex(23);  // a DC level of 0.5
             d.Btn_OK_Click();
         });
    EXPECT_EQ(ActiveWindowId, kWindowMainOnly);
    // A DC wave holds one code throughout, so its first and last samples are enough to look at;
    // 16384 is half of 32768.
    EXPECT_EQ(W_GetWaveData(WaveHandle[CurWave], 0, kWaveBufferPoints), 16384);
    EXPECT_EQ(W_GetWaveData(WaveHandle[CurWave], DeviceInfo.MemorySize - 1, kWaveBufferPoints), 16384);
    EXPECT_EQ(W_GetWaveData(WaveHandle[1 - CurWave], 0, kWaveBufferPoints), 0) << "the undo copy";
    EXPECT_TRUE(control<QAction>("Menu_Undo")->isEnabled());
    EXPECT_EQ(CurWave, before);
}

// Parameter files that cannot be taken, opened from the dialog's File menu:
// each says so once with its name, and the definition shown and every
// value stay as they were.
TEST_F(PwfWiringTest, ParameterFilesThatCannotBeTakenChangeNothing) {
    // The paths are queued here in the order of `cases`, and the loop in the dialog opens them in
    // that order, so paths[i] is the file that message i must name.
    ScriptedFileDialogService dialogs;
    ScopedFileDialogService useDialogs(&dialogs);
    QTemporaryDir files;
    const QByteArray head = "'+++++++++++++++\r\n'PWF Parameter\r\n'+++++++++++++++\r\n";
    // The first line, 12.5 with its line end, is six bytes long, so values.mid(6) drops exactly
    // that value and 1e308 takes its place.
    const QByteArray values = "12.5\r\n45\r\n0.50\r\nNone\r\nNone\r\n'----------------\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"one byte", "'"},
        {"cut in its values", head + "0\r\nSine\r\n12.5\r\n4"},
        {"random bytes", randomBytes(1000)},
        {"definition out of range", head + "25\r\nSine\r\n" + values},
        {"value out of range", head + "0\r\nSine\r\n1e308\r\n" + values.mid(6)},
    };
    QStringList paths;
    for (const auto& c : cases) {
        const QString file = files.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pwf"));
        testfiles::writeBytes(file, c.bytes);
        paths << file;
        dialogs.choose(file);
    }
    open([this] { control<QAction>("Menu_Pwf")->trigger(); },
         [&](PwfDialog& d) {
             auto* wave = d.findChild<QComboBox*>(QStringLiteral("Comb_Wave"));
             // Definition 1 is shown because the files with a readable head name definition 0 or
             // 25; a file taken only in part would move the selection.
             wave->setCurrentIndex(1);
             const QString shown = d.findChild<QLineEdit*>(QStringLiteral("Text(0)"))->text();
             const PwfDefinitionTable before = PwfDefinitions;
             for (size_t i = 0; i < std::size(cases); ++i) {
                 SCOPED_TRACE(cases[i].name);
                 // Emptied for each file, so the comparison below demands exactly one message.
                 boxes_.clear();
                 d.findChild<QAction*>(QStringLiteral("Menu_FileOpen"))->trigger();
                 EXPECT_EQ(boxes_.shownTexts(),
                           QStringList{u'[' + paths[int(i)] + QStringLiteral("] File Read error.\r")});
                 EXPECT_EQ(wave->currentIndex(), 1);
                 EXPECT_EQ(d.IsWaveIdx(), 1);
                 EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("Text(0)"))->text(), shown);
                 // The whole table is compared, since a file could write into definition 0 while
                 // the fields on screen still show definition 1.
                 for (size_t k = 0; k < before.size(); ++k)
                     for (size_t p = 0; p < kPwfParamCount; ++p)
                         EXPECT_EQ(PwfDefinitions[k].Params[p].Value, before[k].Params[p].Value)
                             << k << " " << p;
             }
             d.close();
         });
    // A refused file must not leave its name behind as the current one either.
    EXPECT_EQ(PwfFileName, QStringLiteral("Untitled"));
}

}  // namespace
