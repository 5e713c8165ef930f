// The PWF tool in the program's own wiring: the main window's Tools > PWF and
// tool selector button 4 open the dialog modally, and however it closes the
// window is alone again; OK puts the wave in with an undo copy.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <functional>

#include "brontal.h"
#include "core/state.h"
#include "create/PwfDialog.h"
#include "create/PwfUtil.h"
#include "window/tests/StartedMainWindow.h"

namespace {

class PwfWiringTest : public StartedMainWindow {
protected:
    void SetUp() override {
        setPwfDefinitionsPath(QStringLiteral(ONDREL_SOURCE_DIR "/data/pwf.fnc"));
        startWindow();
    }
    void TearDown() override {
        StartedMainWindow::TearDown();
        setPwfDefinitionsPath(QString());
    }

    // Opens the tool; `inside` acts on the open dialog.
    void open(const std::function<void()>& start, const std::function<void(PwfDialog&)>& inside) {
        bool reached = false;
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
        EXPECT_EQ(ActiveWindowId, kWindowMainOnly);
        EXPECT_FALSE(control<QAbstractButton>("Opt_DlgSel(4)")->isChecked());
        EXPECT_TRUE(window_->isEnabled());
        EXPECT_TRUE(control<QWidget>("Panel_Dlg")->isEnabled());
    }
}

TEST_F(PwfWiringTest, OkPutsTheWaveInWithAnUndoCopy) {
    const int16_t before = CurWave;
    open([this] { control<QAction>("Menu_Pwf")->trigger(); },
         [](PwfDialog& d) {
             d.findChild<QComboBox*>(QStringLiteral("Comb_Wave"))->setCurrentIndex(23);  // a DC level of 0.5
             d.Btn_OK_Click();
         });
    EXPECT_EQ(ActiveWindowId, kWindowMainOnly);
    EXPECT_EQ(W_GetWaveData(WaveHandle[CurWave], 0, kWaveBufferPoints), 16384);
    EXPECT_EQ(W_GetWaveData(WaveHandle[CurWave], DeviceInfo.MemorySize - 1, kWaveBufferPoints), 16384);
    EXPECT_EQ(W_GetWaveData(WaveHandle[1 - CurWave], 0, kWaveBufferPoints), 0) << "the undo copy";
    EXPECT_TRUE(control<QAction>("Menu_Undo")->isEnabled());
    EXPECT_EQ(CurWave, before);
}

}  // namespace
