// The main window as a user sees it after a start with the shipped model
// files and a wave drawn, in English and in Japanese, on a real X display:
// the wave view, the digital view and the about box from Help > About.
// Written to <dir>/main-window-<lang>.png, digital-view-<lang>.png and
// about-box-<lang>.png when ONDREL_SCREENSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "LayoutChecks.h"
#include "ScreenshotFolder.h"
#include "StartedMainWindow.h"
#include "brontal.h"
#include "core/EditorState.h"
#include "core/Language.h"
#include "core/state.h"
#include "window/MainWindow.h"
#include "window/VersionDialog.h"

namespace {

const bool platformChosen = [] {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();

class MainWindowScreenshot : public StartedMainWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainWindowScreenshot, WaveViewDigitalViewAndAboutBox) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    const QString language = QString::fromLatin1(GetParam());
    const QString folder = screenshotFolder();
    ASSERT_TRUE(QDir(folder).exists());
    const auto save = [&](const QPixmap& shot, const char* stem) {
        ASSERT_FALSE(shot.isNull()) << stem;
        EXPECT_TRUE(
            shot.save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(stem), language))))
            << stem;
    };
    QCoreApplication::setApplicationVersion(QStringLiteral(ONDREL_VERSION));

    ASSERT_NO_FATAL_FAILURE(startWindow({800, 600}, QString(), language == "ja" ? "ja_JP.UTF-8" : "C.UTF-8"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    ASSERT_EQ(EnglishMode, language == "en");

    // Two periods of a sine at about 3/4 of full scale, markers over its middle.
    const int32_t n = DeviceInfo.MemorySize;
    W_MakeSin(WaveHandle[CurWave], 0, n, 0, 48000, 2, 0);
    EditRanges[CurWave] = {n / 4.0, 3 * n / 4.0};
    window_->Refresh_MainWindow();
    QApplication::processEvents();
    QTest::qWait(200);
    EXPECT_EQ(control<QLineEdit>("Txt_Start_X")->text(), "250.000m");
    layout_checks::expectLaidOutForTheUser(window_);
    save(window_->grab(), "main-window");

    // The digital view of the same wave.
    QTest::mouseClick(control<QToolButton>("Opt_DspSel(1)"), Qt::LeftButton);
    QApplication::processEvents();
    QTest::qWait(200);
    ASSERT_TRUE(control<QWidget>("Frm_Digital")->isVisible());
    layout_checks::expectLaidOutForTheUser(window_);
    save(window_->grab(), "digital-view");
    QTest::mouseClick(control<QToolButton>("Opt_DspSel(0)"), Qt::LeftButton);

    // Help > About: grabbed while it is up, then closed with its button.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<VersionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        QTest::qWait(200);
        shown = true;
        layout_checks::expectLaidOutForTheUser(box);
        for (QLabel* label : box->findChildren<QLabel*>())
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
        save(box->grab(), "about-box");
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    });
    control<QAction>("Menu_Version")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window_->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowScreenshot, ::testing::Values("en", "ja"));

}  // namespace
