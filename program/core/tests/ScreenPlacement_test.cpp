// A saved window position that no screen shows any more.
#include "core/ScreenPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ScreenPlacement, WindowsOffEveryScreenGoToThePrimaryScreensTopLeft) {
    // A primary screen with a panel along its top, and a smaller second
    // screen to its right.
    const QRect primary(0, 28, 1920, 1052);
    const QRect second(1920, 0, 1280, 1024);
    const QList<QRect> both{primary, second};
    const QSize size(800, 600);
    struct Case {
        const char* name;
        QPoint saved;
        QList<QRect> screens;
        QPoint shown;
    };
    const std::vector<Case> cases = {
        {"on the primary screen", {100, 200}, both, {100, 200}},
        {"on the second screen", {2500, 300}, both, {2500, 300}},
        {"across both screens", {1500, 300}, both, {1500, 300}},
        {"partly off the left edge", {-700, 300}, both, {-700, 300}},
        {"partly off the top edge", {100, -500}, both, {100, -500}},
        {"partly off the right edge", {3000, 300}, both, {3000, 300}},
        {"partly off the bottom edge", {100, 1000}, both, {100, 1000}},
        {"fully off to the left", {-900, 300}, both, {0, 28}},
        {"fully off to the right", {3300, 300}, both, {0, 28}},
        {"fully off above", {100, -700}, both, {0, 28}},
        {"fully off below", {100, 1200}, both, {0, 28}},
        {"on the panel only", {100, -599}, both, {0, 28}},
        {"below the smaller second screen", {2500, 1100}, both, {0, 28}},
        {"on a second screen that is gone", {2500, 300}, {primary}, {0, 28}},
        {"no screen at all", {2500, 300}, {}, {2500, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect primaryArea = c.screens.isEmpty() ? QRect() : primary;
        EXPECT_EQ(visibleWindowPosition(QRect(c.saved, size), c.screens, primaryArea), c.shown);
    }
}

TEST(ScreenPlacement, AWindowNotSizedYetCountsAsItsCorner) {
    const QRect primary(0, 0, 1024, 768);
    EXPECT_EQ(visibleWindowPosition(QRect(QPoint(1023, 767), QSize(0, 0)), {primary}, primary),
              QPoint(1023, 767));
    EXPECT_EQ(visibleWindowPosition(QRect(QPoint(1024, 100), QSize(0, 0)), {primary}, primary), QPoint(0, 0));
}

}  // namespace
