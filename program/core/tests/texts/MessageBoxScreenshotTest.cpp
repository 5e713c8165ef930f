// Shows the error box (a two-line message in Japanese) and the exit
// confirmation in both languages on a real X display and saves what the user
// sees. With ONDREL_SCREENSHOT_DIR set the pictures go there (docs/ keeps
// them), else into the build folder.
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

#include "ScreenshotFolder.h"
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

TEST(MessageBoxScreenshot, ErrorAndCautionBoxesInBothLanguages) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    const bool englishBefore = EnglishMode;
    struct Case {
        const char* file;
        bool english;
        QString title;
        int code;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        int lines;  // the line breaks of the label's text
        QString family;
    };
    const Case cases[] = {
        // Message 13 is two lines joined by CR LF in Japanese, one in English.
        {"error-box-ja.png", false, QStringLiteral("Error Message"), 13, QMessageBox::NoIcon, QMessageBox::Ok,
         2, QStringLiteral("Noto Sans CJK JP")},
        {"error-box-en.png", true, QStringLiteral("Error Message"), 13, QMessageBox::NoIcon, QMessageBox::Ok,
         1, QString()},
        // The confirmation on File > Exit.
        {"caution-box-ja.png", false, QStringLiteral("Caution Message"), 98, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No, 1, QStringLiteral("Noto Sans CJK JP")},
        {"caution-box-en.png", true, QStringLiteral("Caution Message"), 98, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No, 1, QString()},
    };
    const QString folder = screenshotFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EnglishMode = c.english;
        Init_ErrMessage();
        Set_FontNames();
        const QString text = Get_ErrMessage(c.code);
        std::unique_ptr<QMessageBox> box(
            QtMessageService::buildBox({c.title, text, c.icon, c.buttons, QMessageBox::Yes}, nullptr));
        Set_FormFont(box.get(), UIFontName, kUIFontSize);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        QTest::qWait(300);

        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().count(u'\n'), c.lines);  // the breaks between the lines and the final one
        EXPECT_FALSE(label->text().contains(u'\r'));
        EXPECT_GT(label->height(), c.lines * label->fontMetrics().height() - 1) << "every line is laid out";
        EXPECT_GE(label->width(), label->sizeHint().width()) << "no line is cut";
        if (!c.family.isEmpty()) {
            EXPECT_EQ(QFontInfo(label->font()).family(), c.family);
        }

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
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QString::fromLatin1(c.file))));
        box->close();
    }
    EnglishMode = englishBefore;
}

}  // namespace
