// The busy window part way through sending, in English and in Japanese, on a
// real X display, saved as the user sees it. With ONDREL_SCREENSHOT_DIR set
// the pictures go there (docs/ keeps them), else into the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "LayoutChecks.h"
#include "ScreenshotFolder.h"
#include "core/Language.h"
#include "transfer/FrmGPIBExit.h"

namespace {

const bool platformChosen = [] {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();

TEST(BusyWindowScreenshot, SendDataPartWay) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    struct Case {
        bool english;
        const char* file;
        QString title;
        QString button;
    };
    const Case cases[] = {
        {true, "busy-window-en.png", "Copy wave data", "Cancel"},
        {false, "busy-window-ja.png", QString::fromUtf8("波形データ転送"), QString::fromUtf8("ｷｬﾝｾﾙ")},
    };
    const QString dir = screenshotFolder();
    for (const Case& c : cases) {
        EnglishMode = c.english;
        Set_FontNames();
        Show_BusyWindow(QStringLiteral("Send data"), 1000);
        Set_BusyProgress(420);
        FrmGPIBExit* window = busyWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(300);
        layout_checks::expectLaidOutForTheUser(window);
        // No window manager draws the title here: it is checked on the window.
        EXPECT_EQ(window->windowTitle(), c.title);
        EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("CmdGpibExit"))->text(), c.button);
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LblMsg"))->text(), "Send data");
        EXPECT_EQ(window->findChild<QProgressBar*>(QStringLiteral("PrgGPIB"))->value(), 420);
        EXPECT_EQ(window->font().pointSizeF(), 10.0);
        const QPixmap shot = window->grab();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QDir(dir).filePath(QString::fromLatin1(c.file))));
        Unload_BusyWindow();
        QCoreApplication::processEvents();
    }
    EnglishMode = true;
}

}  // namespace
