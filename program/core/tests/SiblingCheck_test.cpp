// The sibling-program check over a scripted list of window captions.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/SiblingCheck.h"

namespace {

// The title provider is shared by the whole process, so TearDown removes it after each test.
// Otherwise a scripted list would reach the next one.
class SiblingCheckTest : public ::testing::Test {
protected:
    void TearDown() override { setWindowTitleProvider(nullptr); }
    void desktopShows(const QStringList& titles, bool ok = true) {
        // The lambda runs after desktopShows has returned, so it must hold its own copies of the
        // list and the flag.
        setWindowTitleProvider([titles, ok](QStringList& out) {
            out = titles;
            return ok;
        });
    }
};

TEST_F(SiblingCheckTest, SiblingIsFoundByItsCaption) {
    struct Case {
        const char* name;
        QStringList titles;
        bool running;
    };
    // The whole title must occur in a caption, in the same letter case. Text before or after it
    // does no harm, but a caption without the "/20" does not count.
    const QString sibling = "Trevan Pelmar for QM5510/20";
    const Case cases[] = {
        {"no windows", {}, false},
        {"exact title", {"Editor", sibling}, true},
        {"title with file name", {sibling + " <C:\\wave\\a.wdb>"}, true},
        {"title inside a caption", {"Help - " + sibling}, true},
        {"other letter case", {sibling.toUpper(), sibling.toLower()}, false},
        {"part of the title", {"Trevan Pelmar for QM5510"}, false},
        {"Japanese captions only", {QString::fromUtf8("\xe6\xb3\xa2\xe5\xbd\xa2")}, false},
    };
    for (const Case& c : cases) {
        desktopShows(c.titles);
        EXPECT_EQ(Is_Pelmar_Running(), c.running) << c.name;
    }
}

TEST_F(SiblingCheckTest, TitleListStartsWithAnEmptyEntry) {
    desktopShows({"A", "B"});
    // The stale entry must be gone afterwards: the list is replaced, not appended to.
    QStringList titles = {"stale"};
    ASSERT_TRUE(Get_WindowTitles(titles));
    EXPECT_EQ(titles, (QStringList{"", "A", "B"}));
    EXPECT_EQ(WindowTitles(), titles);
}

// The scripted provider fills its list before it reports failure, so the caller's list stays
// unchanged only if the titles are gathered elsewhere first. An exception from the provider must
// not escape either.
TEST_F(SiblingCheckTest, FailedGatheringCountsAsNotRunning) {
    desktopShows({"Trevan Pelmar for QM5510/20"}, false);
    QStringList titles = {"kept"};
    EXPECT_FALSE(Get_WindowTitles(titles));
    EXPECT_EQ(titles, QStringList{"kept"}) << "the out list is not handed a half list";
    EXPECT_FALSE(Is_Pelmar_Running());
    setWindowTitleProvider([](QStringList&) -> bool { throw std::runtime_error("window system gone"); });
    EXPECT_FALSE(Is_Pelmar_Running());
}

TEST_F(SiblingCheckTest, FindInListIsCaseSensitiveContainment) {
    struct Case {
        QStringList list;
        const char* text;
        bool found;
    };
    // An empty text is contained in every string, so one entry is enough to find it, while an
    // empty list holds no match for "a".
    const Case cases[] = {
        {{"", "abc"}, "b", true},
        {{"", "abc"}, "B", false},
        {{}, "a", false},
        {{"x"}, "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Find_InList(c.list, c.text), c.found) << c.text;
}

}  // namespace
