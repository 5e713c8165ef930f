// The operation dialog, the create dialog building its operand, and the
// compress/expand dialog as a new user meets them on a real X display, in
// English and in Japanese, saved as pictures. With ONDREL_SCREENSHOT_DIR set
// the pictures go there (docs/ keeps them), else into the build folder.
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "LayoutChecks.h"
#include "brontal.h"
#include "core/CreatePages.h"
#include "core/Language.h"
#include "core/UnitConv.h"
#include "create/CalcDialog.h"
#include "create/CreateDialog.h"
#include "create/ElasticDialog.h"
#include "create/tests/ShotPath.h"
#include "window/tests/StartedMainWindow.h"

namespace {

// Plays a user's steps through both dialogs with mouse and key events, once per language, and
// saves pictures on the way. The constant below is set before main runs, so the platform is chosen
// before a QApplication exists. The fixture then skips its tests unless that platform is xcb. Each
// pass sets the language, refills wave and markers, opens the dialog over the main window and
// waits until it is active, since typed keys need the focus. A failed layout check or an unsaved
// picture fails the test.
const bool platformChosen = [] {
    // Steps in only when neither variable is set: Qt could not start without a display, while
    // offscreen lets the program run and the tests be skipped.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();

class CalcElasticScreenshot : public StartedMainWindow {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
        startWindow(QSize(900, 640));
    }
    // GoogleTest calls this after a skipped SetUp too. The language is global and the last pass
    // leaves it Japanese, so English is put back for the tests that follow.
    void TearDown() override {
        EnglishMode = true;
        Set_FontNames();
        StartedMainWindow::TearDown();
    }
    void useLanguage(bool english) {
        EnglishMode = english;
        Set_FontNames();
    }
    // Two periods of a sine over the whole memory, the markers over its
    // middle half.
    void sineWithMarkers() {
        const int32_t size = DeviceInfo.MemorySize;
        W_MakeSin(WaveHandle[CurWave], 0, size, 0, 50000, 2, 0);
        // With 4096 points the markers stand at 1024 and 3072, exactly one of the two periods
        // apart.
        EditRanges[CurWave] = {size / 4.0, size * 3 / 4.0};
        window_->Refresh_MainWindow();
    }
    // Ctrl+A selects the old text so that the keys replace it, and Tab leaves the field, which
    // ends the edit as it does for a user. The window must already be active, or the field gets no
    // focus.
    void type(QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
        QTest::qWait(50);
    }
    static QString lang(bool english) { return english ? QStringLiteral("en") : QStringLiteral("ja"); }
};

// A square operand built in the create dialog, multiplied with the sine.
TEST_F(CalcElasticScreenshot, OperationWithAnOperandFromTheCreateDialog) {
    for (bool english : {true, false}) {
        useLanguage(english);
        sineWithMarkers();
        Reset_CreatePages(0, 201);
        // No clipboard reader is passed, so this test must not press Btn_Cut.
        CalcDialog dialog(nullptr, window_);
        dialog.Init_CalcDialog();
        dialog.move(window_->geometry().topLeft() + QPoint(60, 80));
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        bool saved = false;
        dialog.onCreateOpened = [&](CreateDialog& create) {
            create.move(dialog.geometry().topLeft() + QPoint(40, 40));
            create.resize(560, 460);
            // The delay lets the create dialog come up and start handling events before it is
            // activated and typed into.
            QTimer::singleShot(100, &create, [&] {
                create.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&create));
                create.findChild<QComboBox*>(QStringLiteral("Comb_Wave"))->setCurrentIndex(kWaveSquare);
                type(create.findChild<QLineEdit*>(QStringLiteral("Text(3)")), QStringLiteral("4"));
                QTest::qWait(200);
                layout_checks::expectLaidOutForTheUser(&create);
                saved = create.grab().toImage().save(
                    shotPath(QStringLiteral("create-dialog-operand-%1.png").arg(lang(english))));
                // Ends the create dialog; without this click the one on Btn_Create below would
                // never return.
                QTest::mouseClick(create.findChild<QPushButton*>(QStringLiteral("Btn_OK")), Qt::LeftButton);
            });
        };
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Create")), Qt::LeftButton);
        // Also fails when the create dialog never opened, as saved then keeps its first value.
        EXPECT_TRUE(saved);
        dialog.findChild<QComboBox*>(QStringLiteral("Comb_Comp"))->setCurrentIndex(kCalcMultiply);
        // OK would apply the operation without this, but the picture is to show the computed
        // result.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Result")), Qt::LeftButton);
        QTest::qWait(200);
        layout_checks::expectLaidOutForTheUser(&dialog);
        EXPECT_TRUE(
            dialog.grab().toImage().save(shotPath(QStringLiteral("calc-dialog-%1.png").arg(lang(english)))));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_OK")), Qt::LeftButton);
        QTest::qWait(200);
        if (english) {
            EXPECT_TRUE(
                window_->grab().toImage().save(shotPath(QStringLiteral("calc-ok-main-window-en.png"))));
        }
        // OK left an undo state behind, which the next language must not start with.
        Reset_Undo();
    }
}

// The middle half stretched to the end of the memory and fitted to full
// scale; the main window shows the result while the dialog is open.
TEST_F(CalcElasticScreenshot, CompressExpandWithTypedEndAndFitPeak) {
    for (bool english : {true, false}) {
        useLanguage(english);
        sineWithMarkers();
        ElasticDialog dialog(window_);
        dialog.move(window_->geometry().topLeft() + QPoint(150, 330));
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Text_XValueLong writes the position in the current X unit, as the field shows it. For
        // 4096 points the value is 3686.4.
        type(dialog.findChild<QLineEdit*>(QStringLiteral("Text_X(1)")),
             Text_XValueLong(DeviceInfo.MemorySize * 0.9));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Peak")), Qt::LeftButton);
        QTest::qWait(200);
        layout_checks::expectLaidOutForTheUser(&dialog);
        EXPECT_TRUE(dialog.grab().toImage().save(
            shotPath(QStringLiteral("elastic-dialog-%1.png").arg(lang(english)))));
        if (english) {
            // Grabbing a widget draws that widget alone, so the two overlapping windows are taken
            // from the screen. The frame rectangles are in screen coordinates and include the
            // title bars.
            const QRect area = window_->frameGeometry().united(dialog.frameGeometry());
            const QImage both =
                window_->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
            EXPECT_TRUE(both.save(shotPath(QStringLiteral("elastic-dialog-over-main-window-en.png"))));
        }
        // Cancel leaves no undo state, so nothing has to be reset before the next language.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Cancel")), Qt::LeftButton);
    }
}

}  // namespace
