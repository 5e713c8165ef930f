// The PWF dialog on a real X display, in English and in Japanese, with the
// shipped definitions and the damped sine chosen. With ONDREL_SCREENSHOT_DIR
// set the pictures go there (docs/ keeps them), else into the build folder.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "LayoutChecks.h"
#include "brontal.h"
#include "core/DeviceInfo.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/state.h"
#include "create/PwfDialog.h"
#include "create/PwfGeneration.h"
#include "create/PwfUtil.h"
#include "create/tests/ShotPath.h"

namespace {

// Initialized before main, because Qt reads QT_QPA_PLATFORM when the application object is
// created. An existing display or platform setting is left alone.
const bool platformChosen = [] {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();

TEST(PwfDialogScreenshot, EnglishAndJapanese) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    DeviceInfo_Clear(DeviceInfo);
    DeviceInfo.MemorySize = 524288;
    forcePwfUserUnits(DeviceInfo);
    CreateBuffer = W_AllocMemory(kWaveBufferPoints);
    setPwfDefinitionsPath(QStringLiteral(ONDREL_SOURCE_DIR "/data/pwf.fnc"));
    for (bool english : {true, false}) {
        // The language is set before the messages, the fonts and the dialog are prepared, so each
        // pass builds its texts anew.
        EnglishMode = english;
        Init_ErrMessage();
        Set_FontNames();
        PwfDialog dialog;
        dialog.Form_Load();
        dialog.findChild<QComboBox*>(QStringLiteral("Comb_Wave"))->setCurrentIndex(1);
        dialog.resize(560, 460);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(300);
        layout_checks::expectLaidOutForTheUser(&dialog);
        EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("Frame_Std"))->title(),
                  english ? QStringLiteral("[Parameter Setting]") : QString::fromUtf8("[ﾊﾟﾗﾒﾀ設定]"));
        // Grabs the screen area of the window including its frame. If the platform returns no
        // picture, the dialog renders itself instead, without the frame.
        QPixmap shot =
            dialog.screen()->grabWindow(0, dialog.frameGeometry().x(), dialog.frameGeometry().y(),
                                        dialog.frameGeometry().width(), dialog.frameGeometry().height());
        if (shot.isNull()) shot = dialog.grab();
        const QImage image = shot.toImage();
        // Counts pixels of exactly pure blue, each match adding 1. More than 300 are required, so
        // a few stray blue pixels are not taken for a drawn curve.
        int blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) blue += image.pixel(x, y) == qRgb(0, 0, 255);
        EXPECT_GT(blue, 300) << "the preview shows the wave";
        EXPECT_TRUE(shot.save(
            shotPath(english ? QStringLiteral("pwf-dialog-en.png") : QStringLiteral("pwf-dialog-ja.png"))));
        dialog.Btn_Cancel_Click();
    }
    // Puts the shared definitions path back to empty and replaces the global buffer handle with
    // the result of freeing it, so later code doesn't keep the old handle.
    setPwfDefinitionsPath(QString());
    CreateBuffer = W_FreeMemory(CreateBuffer);
}

}  // namespace
