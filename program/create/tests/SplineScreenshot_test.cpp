// The interpolation dialog open beside the main window, with seven points,
// the wave filled through them and one point selected, as a user sees it
// after a periodic fill: written to <dir>/interpolation-en.png and
// interpolation-ja.png when ONDREL_SPLINE_SCREENSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/ProgramWindows.h"
#include "core/EditorState.h"
#include "core/Language.h"
#include "core/ScriptedMessageService.h"
#include "core/SplinePoints.h"
#include "core/WindowSeams.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "create/SplineDialog.h"
#include "window/MainWindow.h"

namespace {

class SplineScreenshot : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override {
        windows_.reset();
        Free_WaveMemory();
        Release_Registry();
        use_.reset();
        if (!previousDir_.isEmpty()) QDir::setCurrent(previousDir_);
        SplinePointCount = 0;
        ActiveWindowId = kWindowMainOnly;
    }

    QTemporaryDir work_, config_;
    QString previousDir_;
    ScriptedMessageService boxes_;
    std::unique_ptr<ScopedMessageService> use_;
    std::unique_ptr<ProgramWindows> windows_;
};

TEST_P(SplineScreenshot, DialogBesideTheMainWindow) {
    const QByteArray dir = qgetenv("ONDREL_SPLINE_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set ONDREL_SPLINE_SCREENSHOT_DIR to write the pictures";
    const QString language = QString::fromLatin1(GetParam());

    // The program's start, in the chosen language.
    const QDir data(QStringLiteral(ONDREL_SOURCE_DIR "/data"));
    for (const QString& name : data.entryList({"*.SYS", "USBTMC.ID"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(data.filePath(name), work_.filePath(name)));
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(work_.path());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    qputenv("LC_ALL", language == "ja" ? "ja_JP.UTF-8" : "C.UTF-8");
    use_ = std::make_unique<ScopedMessageService>(&boxes_);
    windows_ = std::make_unique<ProgramWindows>();
    MainWindow* window = windows_->main();
    window->Form_Load(QString());
    window->resize(760, 560);
    window->show();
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
    create::SplineDialog* dialog = windows_->splineDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_EQ(ActiveWindowId, kWindowInterpolation);
    EditRanges[CurWave] = {0, static_cast<double>(N)};
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Btn_Spline(2)")), Qt::LeftButton);
    int32_t row = 4;
    dialog->GridRowSelect(row);
    windowSeams().main->Refresh_MainWindow();
    QApplication::processEvents();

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
    const QString out =
        QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("interpolation-%1.png").arg(language));
    ASSERT_TRUE(both.save(out));
}

INSTANTIATE_TEST_SUITE_P(Languages, SplineScreenshot, ::testing::Values("en", "ja"));

}  // namespace
