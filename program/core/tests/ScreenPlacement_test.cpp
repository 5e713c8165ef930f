// Where a window opens: its saved position while a screen shows it, else
// over or beside the main window, whole on the main window's screen.
#include "core/ScreenPlacement.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

std::string describe(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) +
           "," + std::to_string(r.y());
}

// A primary screen with a panel along its top, and a smaller second screen
// to its right.
const QRect kPrimary(0, 28, 1920, 1052);
// This area covers x 1920 to 3199 and y 0 to 1023. Its top is 28 higher than the primary's and its
// bottom lies above the primary's last row, 1079, and several cases depend on both differences.
const QRect kSecond(1920, 0, 1280, 1024);
const QList<QRect> kBoth{kPrimary, kSecond};

// An empty saved means that no position was stored, and shown is the frame expected back. A list
// of screens may be empty.
struct Case {
    const char* name;
    std::optional<QPoint> saved;
    QSize frameSize;
    QRect mainFrame;
    WindowAnchoring anchoring;
    QList<QRect> screens;
    QRect shown;
};

// Each case fills a fresh request, so nothing carries over from the one before. EXPECT_EQ lets the
// remaining cases run after a failure, and the case name in the message tells which one failed.
void expectPlacements(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        WindowPlacementRequest r;
        r.saved = c.saved;
        r.frameSize = c.frameSize;
        r.mainFrame = c.mainFrame;
        r.anchoring = c.anchoring;
        r.availableAreas = c.screens;
        // Without screens there is no primary area either, so the request gets a null rectangle.
        r.primaryArea = c.screens.isEmpty() ? QRect() : kPrimary;
        const QRect shown = placedWindowFrame(r);
        EXPECT_EQ(shown, c.shown) << c.name << ": " << describe(shown) << ", expected " << describe(c.shown);
    }
}

constexpr auto kCentred = WindowAnchoring::CentredOverMain;
constexpr auto kBeside = WindowAnchoring::BesideMain;
const QSize kSize(800, 600);
// A default QRect is null, with width and height 0, and means here that there is no main window.
const QRect kNoMain;

// A part of the frame on a screen is enough. At x -700 a width of 800 leaves columns 0 to 99
// visible, and at y 1000 the rows 1000 to 1079 remain. With no screens to judge by, the saved
// position is returned as it is.
TEST(ScreenPlacement, ASavedPositionIsKeptWhileAScreenShowsTheWindow) {
    // Centring over this frame would give (200, 200), which no case below expects, so a saved
    // position that was dropped shows up as a failure.
    const QRect main(100, 100, 1000, 800);
    expectPlacements({
        {"on the primary screen", QPoint(100, 200), kSize, main, kCentred, kBoth, {{100, 200}, kSize}},
        {"on the second screen", QPoint(2500, 300), kSize, main, kCentred, kBoth, {{2500, 300}, kSize}},
        {"across both screens", QPoint(1500, 300), kSize, main, kCentred, kBoth, {{1500, 300}, kSize}},
        {"partly off the left edge", QPoint(-700, 300), kSize, main, kCentred, kBoth, {{-700, 300}, kSize}},
        {"partly off the bottom edge", QPoint(100, 1000), kSize, main, kBeside, kBoth, {{100, 1000}, kSize}},
        {"no screen at all", QPoint(2500, 300), kSize, main, kCentred, {}, {{2500, 300}, kSize}},
    });
}

// The title bar is where the window is grabbed: a saved frame whose top
// lies above the screen's available area comes down to that area's top,
// the rest of its position kept.
TEST(ScreenPlacement, ATitleBarAboveTheScreenComesOntoIt) {
    const QRect main(100, 100, 1000, 800);
    // The screen that shows most of the frame sets the limit. At x 1800 only 120 of the 800
    // columns are on the primary screen and 680 are on the second, whose top is 0, so y 10 stays
    // although the primary's area starts at 28.
    expectPlacements({
        {"partly off the top edge", QPoint(100, -500), kSize, main, kCentred, kBoth, {{100, 28}, kSize}},
        {"a title bar under the panel", QPoint(-50, 10), kSize, main, kCentred, kBoth, {{-50, 28}, kSize}},
        {"just above the second screen", QPoint(2500, -5), kSize, main, kBeside, kBoth, {{2500, 0}, kSize}},
        {"mostly on the second screen, whose top is higher",
         QPoint(1800, 10),
         kSize,
         main,
         kCentred,
         kBoth,
         {{1800, 10}, kSize}},
        {"at the panel's lower edge", QPoint(100, 28), kSize, main, kCentred, kBoth, {{100, 28}, kSize}},
    });
}

TEST(ScreenPlacement, WithoutAUsableSavedPositionAToolGoesOverTheMainWindow) {
    const QRect main(100, 100, 1000, 800);
    // Centred over the main window: (100 + 1000 / 2 - 400, 100 + 800 / 2 - 300).
    const QRect centred({200, 200}, kSize);
    // The frame at y -599 ends on row 0, inside the panel's rows 0 to 27, so no available area
    // shows it. A centred frame is then moved onto the main window's screen: a main window at x
    // 2800, 400 wide, gives 2800 + 200 - 400 = 2600, but the second screen ends at 3200, so x
    // becomes 2400. A frame larger than the screen is cut down to the available area.
    expectPlacements({
        {"nothing saved", std::nullopt, kSize, main, kCentred, kBoth, centred},
        {"fully off to the left", QPoint(-900, 300), kSize, main, kCentred, kBoth, centred},
        {"fully off to the right", QPoint(3300, 300), kSize, main, kCentred, kBoth, centred},
        {"fully off above", QPoint(100, -700), kSize, main, kCentred, kBoth, centred},
        {"fully off below", QPoint(100, 1200), kSize, main, kCentred, kBoth, centred},
        {"on the panel only", QPoint(100, -599), kSize, main, kCentred, kBoth, centred},
        {"below the smaller second screen", QPoint(2500, 1100), kSize, main, kCentred, kBoth, centred},
        {"on a second screen that is gone", QPoint(2500, 300), kSize, main, kCentred, {kPrimary}, centred},
        // The title bar would go under the panel: the frame stays below it.
        {"main window high up", std::nullopt, kSize, {0, 0, 400, 300}, kCentred, kBoth, {{0, 28}, kSize}},
        {"main window on the second screen",
         std::nullopt,
         kSize,
         {2000, 100, 1000, 800},
         kCentred,
         kBoth,
         {{2100, 200}, kSize}},
        {"main window at the second screen's right edge",
         std::nullopt,
         kSize,
         {2800, 400, 400, 600},
         kCentred,
         kBoth,
         {{2400, 400}, kSize}},
        {"larger than the screen", std::nullopt, {2500, 1500}, main, kCentred, kBoth, kPrimary},
    });
}

TEST(ScreenPlacement, WithoutAMainWindowAWindowGoesToThePrimaryScreensCorner) {
    // The corner is that of the available area, (0, 28), not of the whole screen. A saved (0, 0)
    // is still visible and merely comes down below the panel, which gives the same result. Without
    // screens the frame goes to (0, 0).
    expectPlacements({
        {"nothing saved", std::nullopt, kSize, kNoMain, kCentred, kBoth, {{0, 28}, kSize}},
        {"the corner saved, under the panel",
         QPoint(0, 0),
         kSize,
         kNoMain,
         kCentred,
         kBoth,
         {{0, 28}, kSize}},
        {"saved on the second screen", QPoint(1920, 0), kSize, kNoMain, kCentred, kBoth, {{1920, 0}, kSize}},
        {"saved where no screen shows it",
         QPoint(-900, 300),
         kSize,
         kNoMain,
         kCentred,
         kBoth,
         {{0, 28}, kSize}},
        {"no screen at all", std::nullopt, kSize, kNoMain, kCentred, {}, {{0, 0}, kSize}},
    });
}

TEST(ScreenPlacement, ABesideToolGoesWhereTheScreenHasRoom) {
    const QSize tool(300, 450);
    // The tool takes the main window's top and tries the right side first. A main window from 1000
    // to 1920 leaves no room there, and the second screen is not used, so x is 1000 - 300 = 700.
    // With neither side free the tool overlaps the main window at the screen's right edge, 1920 -
    // 300 = 1620. A main window at y 800 would push the tool past the bottom, so y becomes 1080 -
    // 450 = 630.
    expectPlacements({
        {"room on the right", std::nullopt, tool, {0, 28, 800, 600}, kBeside, kBoth, {{800, 28}, tool}},
        {"room on the left only",
         std::nullopt,
         tool,
         {1000, 100, 920, 600},
         kBeside,
         kBoth,
         {{700, 100}, tool}},
        {"no room on either side",
         std::nullopt,
         tool,
         {100, 100, 1700, 600},
         kBeside,
         kBoth,
         {{1620, 100}, tool}},
        {"main window low on the screen",
         std::nullopt,
         tool,
         {0, 800, 800, 280},
         kBeside,
         kBoth,
         {{800, 630}, tool}},
        {"a saved position wins", QPoint(50, 60), tool, {0, 28, 800, 600}, kBeside, kBoth, {{50, 60}, tool}},
    });
}

TEST(ScreenPlacement, AWindowNotSizedYetCountsAsItsCorner) {
    const QRect primary(0, 0, 1024, 768);
    // The frame size, the main window and the anchoring keep the request's defaults. Only the
    // corner can then decide: (1023, 767) is the last pixel of the 1024 by 768 area and is kept,
    // while x 1024 is one column past it.
    WindowPlacementRequest r;
    r.availableAreas = {primary};
    r.primaryArea = primary;
    r.saved = QPoint(1023, 767);
    EXPECT_EQ(placedWindowFrame(r).topLeft(), QPoint(1023, 767));
    r.saved = QPoint(1024, 100);
    EXPECT_EQ(placedWindowFrame(r).topLeft(), QPoint(0, 0));
}

}  // namespace
