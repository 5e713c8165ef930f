// Shows the Japanese error box for a two-line message on a real X display and
// saves what the user sees. With ONDREL_SCREENSHOT_DIR set the picture goes
// there (docs/ keeps one), else into the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <memory>

#include "core/Language.h"
#include "core/MessageService.h"
#include "core/Messages.h"

namespace {

// Without a display the program would abort before any test runs; offscreen
// it starts and the test says it was skipped.
const bool platformChosen = [] {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();

TEST(MessageBoxScreenshot, JapaneseErrorBoxWithTwoLines) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    const bool englishBefore = EnglishMode;
    EnglishMode = false;
    Init_ErrMessage();
    Set_FontNames();
    const QString text = Get_ErrMessage(13);  // two lines joined by CR LF
    ASSERT_TRUE(text.contains(QStringLiteral("\r\n")));

    std::unique_ptr<QMessageBox> box(QtMessageService::buildBox(
        {QStringLiteral("Error Message"), text, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok},
        nullptr));
    Set_FormFont(box.get(), UIFontName, kUIFontSize);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    QTest::qWait(300);

    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().count(u'\n'), 2);  // the break between the lines and the final one
    EXPECT_FALSE(label->text().contains(u'\r'));
    EXPECT_GT(label->height(), 2 * label->fontMetrics().height() - 1) << "both lines are laid out";
    EXPECT_EQ(QFontInfo(label->font()).family(), QStringLiteral("Noto Sans CJK JP"));

    // The frame as the window manager draws it, or the box alone without one.
    QPixmap shot = box->screen()->grabWindow(0, box->frameGeometry().x(), box->frameGeometry().y(),
                                             box->frameGeometry().width(), box->frameGeometry().height());
    if (shot.isNull()) shot = box->grab();
    ASSERT_FALSE(shot.isNull());
    const QImage image = shot.toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 96;
    EXPECT_GT(dark, 200) << "the text is drawn";

    QString folder = qEnvironmentVariable("ONDREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) folder = QStringLiteral(ONDREL_BIN_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("error-box-ja.png"))));
    box->close();
    EnglishMode = englishBefore;
}

}  // namespace
