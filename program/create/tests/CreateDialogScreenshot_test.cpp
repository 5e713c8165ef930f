// The create dialog as a new user meets it, on a real X display, saved as
// pictures: a sine page and an expression page, the File menu and a page
// just read from an expression list, in English and in Japanese, and the
// main window after Page OK. With ONDREL_SCREENSHOT_DIR set the pictures go
// there (docs/ keeps them), else into the build folder.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "LayoutChecks.h"
#include "brontal.h"
#include "core/CreatePages.h"
#include "core/Language.h"
#include "create/CreateTool.h"
#include "create/ExprFile.h"
#include "create/tests/ShotPath.h"
#include "window/tests/StartedMainWindow.h"

namespace {

const bool platformChosen = [] {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();

// What is on the screen over the rectangle (global coordinates).
QImage screenArea(QWidget* any, const QRect& area) {
    return any->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// A picture that is more than one colour.
bool drawn(const QImage& image) {
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first) return true;
    return false;
}

class CreateDialogScreenshot : public StartedMainWindow {
protected:
    void type(QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
        QTest::qWait(50);
    }
};

TEST_F(CreateDialogScreenshot, PagesMenuAndAPageReadInBothLanguages) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    startWindow(QSize(900, 640));
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("pages.wfn"));
    for (bool english : {true, false}) {
        const QString lang = english ? QStringLiteral("en") : QStringLiteral("ja");
        EnglishMode = english;
        Set_FontNames();
        Reset_CreatePages(0, 201);
        CreateForMain = true;
        CreateHost host = mainWindowCreateHost();
        host.fileOpen = [&list] { Read_ExprFile(list); };
        auto dialog = std::make_unique<CreateDialog>(host, window_);
        dialog->Init_CreateDialog();
        dialog->move(window_->geometry().topLeft() + QPoint(120, 60));
        dialog->resize(560, 520);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));

        // A sine page: three periods, half the amplitude (the user unit spans -1..1).
        type(dialog->findChild<QLineEdit*>(QStringLiteral("Text(3)")), QStringLiteral("3"));
        type(dialog->findChild<QLineEdit*>(QStringLiteral("Text(2)")), QStringLiteral("1"));
        QTest::qWait(200);
        layout_checks::expectLaidOutForTheUser(dialog.get());
        QImage shot = dialog->grab().toImage();
        EXPECT_TRUE(drawn(dialog->previewImage()));
        EXPECT_TRUE(shot.save(shotPath(QStringLiteral("create-dialog-sine-%1.png").arg(lang))));

        // An expression page on page 2, computed.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Cmd_Page(2)")), Qt::LeftButton);
        dialog->findChild<QComboBox*>(QStringLiteral("Comb_Wave"))->setCurrentIndex(kWaveExpression);
        // A new page covers nothing until its range is given (user unit 0..1).
        type(dialog->findChild<QLineEdit*>(QStringLiteral("Text_X(1)")), QStringLiteral("1"));
        type(dialog->findChild<QWidget*>(QStringLiteral("Txt_Const")), QStringLiteral("a=0.5;"));
        type(dialog->findChild<QWidget*>(QStringLiteral("Txt_Expr")),
             QStringLiteral("a*sin(2*pi*x*4)*(1-x)"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Btn_Comp")), Qt::LeftButton);
        QTest::qWait(200);
        EXPECT_TRUE(drawn(dialog->previewImage()));
        layout_checks::expectLaidOutForTheUser(dialog.get());
        shot = dialog->grab().toImage();
        EXPECT_TRUE(shot.save(shotPath(QStringLiteral("create-dialog-expression-%1.png").arg(lang))));
        ASSERT_EQ(Save_ExprFile(list), kExprFileDone);

        // The File menu, open over the dialog.
        auto* file = dialog->findChild<QMenu*>(QStringLiteral("Menu_File"));
        file->popup(dialog->mapToGlobal(QPoint(4, 24)));
        QTest::qWait(300);
        shot = screenArea(dialog.get(), dialog->frameGeometry().united(file->geometry()));
        EXPECT_TRUE(shot.save(shotPath(QStringLiteral("create-dialog-file-menu-%1.png").arg(lang))));
        file->hide();

        // All Page Clear, then the list read back: page 1 shows again.
        dialog->findChild<QAction*>(QStringLiteral("Menu_AllClear"))->trigger();
        dialog->findChild<QAction*>(QStringLiteral("Menu_FileOpen"))->trigger();
        dialog->showPageAfterRead();
        QTest::qWait(200);
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("Text(3)"))->text(), QStringLiteral("3"));
        shot = dialog->grab().toImage();
        EXPECT_TRUE(shot.save(shotPath(QStringLiteral("create-dialog-page-read-%1.png").arg(lang))));
        dialog->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
        dialog.reset();
    }
    EnglishMode = true;
    Set_FontNames();
}

// Tools > Wave Create, a page typed, Page OK: the wave is in the main window.
TEST_F(CreateDialogScreenshot, PageOkShowsTheWaveInTheMainWindow) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    startWindow(QSize(900, 640));
    EnglishMode = true;
    Reset_CreatePages(0, 201);
    CreateTool* tool = windows_->createTool();
    tool->onOpened = [this](CreateDialog& dialog) {
        QTimer::singleShot(100, &dialog, [this, &dialog] {
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            dialog.findChild<QComboBox*>(QStringLiteral("Comb_Wave"))->setCurrentIndex(kWaveTriangle);
            type(dialog.findChild<QLineEdit*>(QStringLiteral("Text(3)")), QStringLiteral("2"));
            type(dialog.findChild<QLineEdit*>(QStringLiteral("Text(5)")), QStringLiteral("80"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_OK")), Qt::LeftButton);
        });
    };
    control<QAction>("Menu_Create")->trigger();
    tool->onOpened = {};
    QTest::qWait(300);
    EXPECT_NE(W_GetWaveData(WaveHandle[CurWave], DeviceInfo.MemorySize / 8, DeviceInfo.MemorySize), 0);
    const QImage shot = window_->grab().toImage();
    EXPECT_TRUE(shot.save(shotPath(QStringLiteral("create-page-ok-main-window-en.png"))));
}

}  // namespace
