// The interpolation dialog open beside the main window, with seven points,
// the wave filled through them and one point selected, as a user sees it
// after a periodic fill: written to interpolation-en.png and
// interpolation-ja.png; and the dialog refusing a typed value with its
// message box: interpolation-refused-en.png and -ja.png. Into the folder
// ONDREL_SCREENSHOT_DIR names (docs/ keeps them), else the build folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>
#include <optional>

#include "LayoutChecks.h"
#include "ScreenshotFolder.h"
#include "core/EditorState.h"
#include "core/Captions.h"
#include "core/Language.h"
#include "core/MessageService.h"
#include "core/Messages.h"
#include "core/SplinePoints.h"
#include "core/WindowSeams.h"
#include "core/state.h"
#include "create/SplineDialog.h"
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
    const QString dir = screenshotFolder();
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
    const QString out = QDir(dir).filePath(QStringLiteral("interpolation-%1.png").arg(language));
    ASSERT_TRUE(both.save(out));
}

// Shows each message box as the program would, grabs it and answers OK.
class GrabbingMessageService : public MessageService {
public:
    QMessageBox::StandardButton showMessage(const MessageBoxRequest& request) override {
        texts.push_back(request.text);
        std::unique_ptr<QMessageBox> box(QtMessageService::buildBox(request, nullptr));
        Set_FormFont(box.get(), UIFontName, kUIFontSize);
        box->show();
        if (QTest::qWaitForWindowExposed(box.get())) QTest::qWait(100);
        picture = box->grab();
        box->close();
        return QMessageBox::Ok;
    }
    std::optional<QString> askText(const InputBoxRequest&) override { return std::nullopt; }
    QStringList texts;
    QPixmap picture;
};

// A Y typed with text after its number ("0.5-1", as after a click into the
// edit box) is refused with its message; the point keeps its value.
TEST_P(SplineScreenshot, RefusedValueAndItsMessage) {
    const QString dir = screenshotFolder();
    const QString language = QString::fromLatin1(GetParam());
    ASSERT_NO_FATAL_FAILURE(startWindow({760, 560}, QString(), language == "ja" ? "ja_JP.UTF-8" : "C.UTF-8"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    window_->control<QAction>(QStringLiteral("Menu_Spline"))->trigger();
    auto* dialog = dynamic_cast<create::SplineDialog*>(windowSeams().spline);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QApplication::setActiveWindow(dialog);
    ASSERT_EQ(SplinePointCount, 3);
    const double y = SplineY[1];

    // The user clicks the Y cell of the middle point and types behind its text.
    auto* grid = dialog->flxSpread;
    const QModelIndex cell = grid->model()->index(1, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QLineEdit* box = dialog->txtVal;
    ASSERT_TRUE(box->isVisible());
    box->setCursorPosition(int(box->text().size()));
    QTest::keyClicks(box, QStringLiteral("-1"));
    const QString typed = box->text();
    GrabbingMessageService boxes;
    {
        ScopedMessageService use(&boxes);
        QTest::keyClick(box, Qt::Key_Return);
    }
    ASSERT_EQ(boxes.texts, QStringList{Get_ErrMessage(kRefusedValueMessage)});
    EXPECT_EQ(SplineY[1], y) << "the point keeps its value";
    EXPECT_EQ(box->selectedText(), typed);
    ASSERT_FALSE(boxes.picture.isNull());

    // The dialog with the refused text, its message box over it.
    const QPixmap tool = dialog->grab();
    const QPixmap& message = boxes.picture;
    QImage both(std::max(tool.width(), message.width()), tool.height() + 12 + message.height(),
                QImage::Format_RGB32);
    both.fill(QColor(0x40, 0x40, 0x40));
    {
        QPainter painter(&both);
        painter.drawPixmap(0, 0, tool);
        painter.drawPixmap((both.width() - message.width()) / 2, tool.height() + 12, message);
    }
    const QString out = QDir(dir).filePath(QStringLiteral("interpolation-refused-%1.png").arg(language));
    ASSERT_TRUE(both.save(out));
    QTest::keyClick(box, Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(Languages, SplineScreenshot, ::testing::Values("en", "ja"));

}  // namespace
