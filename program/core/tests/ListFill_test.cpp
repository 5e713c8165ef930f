// Lists the program fills itself: no handler hears the change, the choice
// is an item or none, and ControlsUpdating is as before afterwards, also
// when the work inside the scope fails.
#include "core/ListFill.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <stdexcept>

#include "core/state.h"

namespace {

TEST(ListFill, FillsQuietlyAndChoosesAnItemOrNone) {
    struct Case {
        const char* name;
        QStringList items;
        int selected;
        int expected;
    } cases[] = {
        {"first", {"a", "b", "c"}, 0, 0},   {"last", {"a", "b", "c"}, 2, 2},
        {"none_asked", {"a", "b"}, -1, -1}, {"past_the_end", {"a", "b"}, 2, -1},
        {"empty_list", {}, 0, -1},
    };
    for (const Case& c : cases) {
        QComboBox list;
        list.addItems({"old", "older"});
        list.setCurrentIndex(1);
        QSignalSpy changes(&list, &QComboBox::currentIndexChanged);
        Fill_List(&list, c.items, c.selected);
        EXPECT_EQ(list.count(), c.items.size()) << c.name;
        for (int i = 0; i < c.items.size(); ++i) EXPECT_EQ(list.itemText(i), c.items[i]) << c.name;
        EXPECT_EQ(list.currentIndex(), c.expected) << c.name;
        EXPECT_EQ(changes.count(), 0) << c.name << ": no handler runs";
        EXPECT_FALSE(ControlsUpdating) << c.name;
    }
}

TEST(ListFill, SelectsQuietlyWithinTheList) {
    QComboBox list;
    list.addItems({"a", "b", "c"});
    QSignalSpy changes(&list, &QComboBox::currentIndexChanged);
    for (const auto& [index, expected] : {std::pair{2, 2}, {-1, -1}, {3, -1}, {1, 1}}) {
        Select_Quietly(&list, index);
        EXPECT_EQ(list.currentIndex(), expected) << index;
    }
    EXPECT_EQ(changes.count(), 0);
    Select_Quietly(nullptr, 0);  // no list: nothing happens
}

// The flag is up inside the scope, back to what it was after it, also when
// the scope is left by an error and when scopes nest.
TEST(ControlsUpdatingScope, PutsTheFlagBackHoweverTheScopeEnds) {
    ControlsUpdating = false;
    try {
        const ControlsUpdatingScope updating;
        EXPECT_TRUE(ControlsUpdating);
        throw std::runtime_error("fill failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(ControlsUpdating) << "an error inside leaves the handlers working again";
    {
        const ControlsUpdatingScope outer;
        { const ControlsUpdatingScope inner; }
        EXPECT_TRUE(ControlsUpdating) << "the inner scope keeps the outer one's flag";
    }
    EXPECT_FALSE(ControlsUpdating);
}

}  // namespace
