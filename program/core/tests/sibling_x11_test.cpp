// The sibling-program check on a real X display (test.sh runs it under Xvfb;
// without a display it is skipped): a window of another program whose caption
// carries the sibling's title is found; a hidden one is not. Other tests may
// show windows on the same display, so each caption carries this process's id.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <QStringList>
#include <string>

#include "core/SiblingCheck.h"
// After GoogleTest and Qt: Xlib defines plain-word macros.
#include "test_windows.h"

using namespace ondrel::x11windows::testing;

namespace {

bool titlesContain(const std::string& title) {
    QStringList titles;
    return Get_WindowTitles(titles) && titles.contains(QString::fromStdString(title));
}

TEST(SiblingX11Test, ShownSiblingWindowIsFoundAndHiddenOneIsNot) {
    TestWindows windows;
    if (!windows.display()) GTEST_SKIP() << "no X display";
    const std::string id = std::to_string(::getpid());
    const std::string sibling = siblingProgramTitle().toStdString();
    const std::string shown = sibling + " <wave" + id + ".wdb>";
    const std::string hidden = sibling + " <hidden" + id + ".wdb>";
    const std::string minimised = sibling + " <minimised" + id + ".wdb>";
    const std::string japanese = "\xe6\xb3\xa2\xe5\xbd\xa2\xe7\xb7\xa8\xe9\x9b\x86 " + id;

    Window hiddenWindow = windows.make(hidden, Shown::Mapped);
    EXPECT_TRUE(titlesContain(hidden));
    windows.hide(hiddenWindow);
    EXPECT_FALSE(titlesContain(hidden)) << "a hidden window does not count";

    windows.make(japanese, Shown::Mapped);
    EXPECT_TRUE(titlesContain(japanese)) << "read whole, nothing stray";

    windows.make(minimised, Shown::Iconic);
    EXPECT_TRUE(titlesContain(minimised)) << "a minimised window counts";

    Window shownWindow = windows.make(shown, Shown::Mapped);
    EXPECT_TRUE(titlesContain(shown));
    EXPECT_TRUE(Is_Pelmar_Running());
    QStringList titles;
    ASSERT_TRUE(Get_WindowTitles(titles));
    EXPECT_EQ(titles.value(0), "") << "entry 0 is always empty";

    windows.hide(shownWindow);
    EXPECT_FALSE(titlesContain(shown));
}

}  // namespace
