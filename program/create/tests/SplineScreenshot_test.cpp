// The interpolation dialog open beside the main window, with seven points,
// the wave filled through them and one point selected, as a user sees it
// after a periodic fill: written to interpolation-en.png and
// interpolation-ja.png in the folder ONDREL_SCREENSHOT_DIR names (docs/
// keeps them), else in the build folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "LayoutChecks.h"
#include "core/EditorState.h"
#include "core/Language.h"
#include "core/SplinePoints.h"
#include "core/WindowSeams.h"
#include "core/state.h"
#include "create/SplineDialog.h"
#include "create/tests/ShotPath.h"
#include "window/MainWindow.h"
#include "window/tests/StartedMainWindow.h"

namespace {

class SplineScreenshot : public StartedMainWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        SplinePointCount = 0;
        StartedMainWindow::TearDown();
    }
};

TEST_P(SplineScreenshot, DialogBesideTheMainWindow) {
    const QString language = QString::fromLatin1(GetParam());

    // The program's start, in the chosen language.
    ASSERT_NO_FATAL_FAILURE(startWindow({760, 560}, QString(), language == "ja" ? "ja_JP.UTF-8" : "C.UTF-8"));
    MainWindow* window = window_;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(EnglishMode, language == "en");

    // Seven points, then the tool opened from the Tools menu and the whole
    // memory filled through them.
    const int32_t N = DeviceInfo.MemorySize;
    const double shape[][2] = {{0, 0},          {0.125, 20000}, {0.25, -12000}, {0.4375, 26000},
                               {0.625, -24000}, {0.8125, 8000}, {1, 0}};
    SplinePointCount = 0;
    for (const auto& p : shape) {
        SplineX[SplinePointCount] = p[0] * N;
        SplineY[SplinePointCount] = p[1];
        ++SplinePointCount;
    }
    window->control<QAction>(QStringLiteral("Menu_Spline"))->trigger();
    auto* dialog = dynamic_cast<create::SplineDialog*>(windowSeams().spline);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_EQ(ActiveWindowId, kWindowInterpolation);
    EditRanges[CurWave] = {0, static_cast<double>(N)};
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Btn_Spline(2)")), Qt::LeftButton);
    int32_t row = 4;
    dialog->GridRowSelect(row);
    windowSeams().main->Refresh_MainWindow();
    QApplication::processEvents();

    layout_checks::expectLaidOutForTheUser(dialog);
    // Both windows side by side in one picture.
    const QPixmap main = window->grab(), tool = dialog->grab();
    QImage both(main.width() + 12 + tool.width(), std::max(main.height(), tool.height()),
                QImage::Format_RGB32);
    both.fill(QColor(0x40, 0x40, 0x40));
    {
        QPainter painter(&both);
        painter.drawPixmap(0, 0, main);
        painter.drawPixmap(main.width() + 12, 0, tool);
    }
    const QString out = shotPath(QStringLiteral("interpolation-%1.png").arg(language));
    ASSERT_TRUE(both.save(out));
}

INSTANTIATE_TEST_SUITE_P(Languages, SplineScreenshot, ::testing::Values("en", "ja"));

}  // namespace
