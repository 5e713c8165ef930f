// The sibling-program check on a real X display (run under Xvfb): a window
// with the sibling's caption is found; a hidden one is not. Other programs may
// show windows on the same display, so the captions carry this process's id.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include "core/SiblingCheck.h"

namespace {

bool titlesContain(const QString& title) {
    QStringList titles;
    return Get_WindowTitles(titles) && titles.contains(title);
}

// The window system applies a show or hide a moment after Qt sends it.
bool eventually(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        QApplication::processEvents();
        if (condition()) return true;
        QTest::qWait(20);
    }
    return condition();
}

TEST(SiblingX11Test, ShownSiblingWindowIsFoundAndHiddenOneIsNot) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    const QString id = QString::number(::getpid());
    const QString shownTitle = siblingProgramTitle() + " <wave" + id + ".wdb>";
    const QString hiddenTitle = siblingProgramTitle() + " <hidden" + id + ".wdb>";
    const QString japaneseTitle = QString::fromUtf8("\xe6\xb3\xa2\xe5\xbd\xa2\xe7\xb7\xa8\xe9\x9b\x86 ") + id;

    QWidget hidden;
    hidden.setWindowTitle(hiddenTitle);
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    hidden.hide();
    EXPECT_TRUE(eventually([&] { return !titlesContain(hiddenTitle); })) << "a hidden window does not count";

    QWidget japanese;
    japanese.setWindowTitle(japaneseTitle);
    japanese.show();
    EXPECT_TRUE(eventually([&] { return titlesContain(japaneseTitle); })) << "read whole, nothing stray";

    QWidget shown;
    shown.setWindowTitle(shownTitle);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    EXPECT_TRUE(eventually([&] { return titlesContain(shownTitle); }));
    EXPECT_TRUE(Is_Pelmar_Running());
    EXPECT_FALSE(titlesContain(hiddenTitle));

    shown.hide();
    EXPECT_TRUE(eventually([&] { return !titlesContain(shownTitle); }));
}

}  // namespace
