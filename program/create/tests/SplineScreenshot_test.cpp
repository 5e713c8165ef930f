// The interpolation dialog open beside the main window, with seven points,
// the wave filled through them and one point selected, as a user sees it
// after a periodic fill: written to <dir>/interpolation-en.png and
// interpolation-ja.png when ONDREL_SPLINE_SCREENSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/EditorState.h"
#include "core/Language.h"
#include "core/ScriptedMessageService.h"
#include "core/SplinePoints.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "create/SplineDialog.h"
#include "create/SplinePicking.h"
#include "qtdrawctx.h"
#include "window/EditCommands.h"
#include "window/MainWindow.h"
#include "window/WaveViewController.h"

namespace {

class SplineScreenshot : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override {
        delete dialog_;
        delete window_;
        splineDialogHooks() = {};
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
    MainWindow* window_ = nullptr;
    create::SplineDialog* dialog_ = nullptr;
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
    window_ = new MainWindow();
    window_->Form_Load(QString());
    window_->resize(760, 560);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    ASSERT_EQ(EnglishMode, language == "en");

    // The tool open as the tool selector opens it, with the points drawn.
    const int32_t N = DeviceInfo.MemorySize;
    ActiveWindowId = kWindowInterpolation;
    splineDialogHooks().saveUndo = [] { Save_Undo(); };
    splineDialogHooks().refreshMainWindow = [] { Refresh_MainWindow(); };
    static SplinePicking picking(splineTable());
    QWidget* picture = window_->control<QWidget>(QStringLiteral("Pict_Wave"));
    ASSERT_NE(picture, nullptr);
    window_->waveView()->setSplineDraw([picture](QtDrawCtx& dc) {
        picking.Spline_Draw(dc.ctx(), static_cast<int16_t>(picture->width()),
                            static_cast<int16_t>(picture->height()));
    });
    const double shape[][2] = {{0, 0},          {0.125, 20000}, {0.25, -12000}, {0.4375, 26000},
                               {0.625, -24000}, {0.8125, 8000}, {1, 0}};
    SplinePointCount = 0;
    for (const auto& p : shape) {
        SplineX[SplinePointCount] = p[0] * N;
        SplineY[SplinePointCount] = p[1];
        ++SplinePointCount;
    }
    dialog_ = new create::SplineDialog(window_);
    dialog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_));
    EditRanges[CurWave] = {0, static_cast<double>(N)};
    QTest::mouseClick(dialog_->findChild<QPushButton*>(QStringLiteral("Btn_Spline(2)")), Qt::LeftButton);
    int32_t row = 4;
    dialog_->GridRowSelect(row);
    Refresh_MainWindow();
    QApplication::processEvents();

    // Both windows side by side in one picture.
    const QPixmap main = window_->grab(), tool = dialog_->grab();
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
