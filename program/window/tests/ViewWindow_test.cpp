// The zoom and scroll arithmetic of the view window and its axis labels.
#include <gtest/gtest.h>

#include "core/DeviceInfo.h"
#include "core/state.h"
#include "unit_record_fixture.h"
#include "window/ViewWindow.h"

namespace {

// One call of xZoomFor with its expected result. The scroll setting is written in the order
// maximum, position, page step, enabled.
struct XZoomCase {
    const char* name;
    int32_t memory, block;
    int item, position;
    int32_t zoom;
    ScrollSetting scroll;
    int32_t xStart, xEnd;
};

class XZoom : public ::testing::TestWithParam<XZoomCase> {};

TEST_P(XZoom, GivesTheWindowAndTheScrollBars) {
    const XZoomCase& c = GetParam();
    const XZoomOutcome out = xZoomFor(c.item, c.position, c.memory, c.block);
    EXPECT_EQ(out.zoomX, c.zoom);
    EXPECT_EQ(out.scroll.enabled, c.scroll.enabled);
    EXPECT_EQ(out.scroll.position, c.scroll.position);
    // At 1:1 the bar is disabled, and its range and page are left unchecked.
    if (c.scroll.enabled) {
        EXPECT_EQ(out.scroll.maximum, c.scroll.maximum);
        EXPECT_EQ(out.scroll.pageStep, c.scroll.pageStep);
    }
    EXPECT_EQ(out.xStart, c.xStart);
    EXPECT_EQ(out.xEnd, c.xEnd);
}

// The bar counts units of one block. With 524288/16=32768 units at 1:128 the page is 256 and the
// maximum 32768-256=32512; position 100 starts at 100*16=1600 and ends 256*16 later, at 5696. A
// page of 25000/16=1562.5 becomes 1562, and one of 2/8 is raised to 1. Position 20000 is lowered
// to the maximum of 16384, which starts the window at 262144.
INSTANTIATE_TEST_SUITE_P(
    ViewWindow, XZoom,
    ::testing::Values(
        XZoomCase{"one_to_one_shows_whole_memory", 524288, 16, 0, 300, 1, {0, 0, 1, false}, 0, 524288},
        XZoomCase{"largest_memory_at_128", 524288, 16, 7, 0, 128, {32512, 0, 256, true}, 0, 4096},
        XZoomCase{
            "left_edge_stays_at_its_unit", 524288, 16, 7, 100, 128, {32512, 100, 256, true}, 1600, 5696},
        XZoomCase{"position_past_new_maximum_lowered",
                  524288,
                  16,
                  1,
                  20000,
                  2,
                  {16384, 16384, 16384, true},
                  262144,
                  524288},
        XZoomCase{"small_memory_at_two", 1000, 1, 1, 100, 2, {500, 100, 500, true}, 100, 600},
        XZoomCase{"page_rounds_half_to_even", 50000, 2, 4, 0, 16, {23438, 0, 1562, true}, 0, 3124},
        XZoomCase{"window_never_empty", 2, 1, 3, 0, 8, {1, 0, 1, true}, 0, 1},
        XZoomCase{"item_past_the_list_is_the_last", 524288, 16, 12, 0, 128, {32512, 0, 256, true}, 0, 4096}),
    [](const auto& info) { return std::string(info.param.name); });

// The view passed in is the one before the zoom change. In each row its YStart is twice the
// position, so the two inputs agree; new rows should keep that.
struct YZoomCase {
    const char* name;
    int item, position;
    ViewWindowRange view;
    int32_t zoom;
    ScrollSetting scroll;
    int32_t yStart, yEnd;
};

class YZoom : public ::testing::TestWithParam<YZoomCase> {};

TEST_P(YZoom, GivesTheWindowAndTheScrollBar) {
    const YZoomCase& c = GetParam();
    const YZoomOutcome out = yZoomFor(c.item, c.position, c.view);
    EXPECT_EQ(out.zoomY, c.zoom);
    EXPECT_EQ(out.scroll.maximum, c.scroll.maximum);
    EXPECT_EQ(out.scroll.position, c.scroll.position);
    EXPECT_EQ(out.scroll.enabled, c.scroll.enabled);
    // Unlike in the X test, the maximum is compared even when the bar is disabled; just the page
    // step is left out.
    if (c.scroll.enabled) {
        EXPECT_EQ(out.scroll.pageStep, c.scroll.pageStep);
    }
    EXPECT_EQ(out.yStart, c.yStart);
    EXPECT_EQ(out.yEnd, c.yEnd);
}

// The 32768 units of two codes each are divided by the zoom: at 1:4 a window has 8192 units, the
// maximum is 32768-8192=24576 and the page step is one less than the window, 8191. The centre is
// kept by moving the position by half the change in size: from 1:2 at 1000 to 1:8 gives
// 1000+(16384-4096)/2=7144, so the window runs from 14288 to 14288+8191=22479. Near the bottom the
// result is limited to the maximum.
INSTANTIATE_TEST_SUITE_P(
    ViewWindow, YZoom,
    ::testing::Values(
        YZoomCase{"one_to_one_whole_range", 0, 500, {0, 1000, 0, 1255}, 1, {32767, 0, 1, false}, 0, 65534},
        YZoomCase{"two_from_top_centres_on_zero",
                  1,
                  0,
                  {0, 0, 0, 65534},
                  2,
                  {16384, 8192, 16383, true},
                  16384,
                  49151},
        YZoomCase{"four_from_top_centres_on_zero",
                  2,
                  0,
                  {0, 0, 0, 65534},
                  4,
                  {24576, 12288, 8191, true},
                  24576,
                  40959},
        YZoomCase{
            "largest_zoom_from_top", 8, 0, {0, 0, 0, 65534}, 256, {32640, 16320, 127, true}, 32640, 32895},
        YZoomCase{"zoom_in_keeps_the_centre",
                  2,
                  8192,
                  {0, 16384, 0, 49151},
                  4,
                  {24576, 12288, 8191, true},
                  24576,
                  40959},
        YZoomCase{"zoom_in_off_centre_keeps_it",
                  3,
                  1000,
                  {0, 2000, 0, 34767},
                  8,
                  {28672, 7144, 4095, true},
                  14288,
                  22479},
        YZoomCase{"zoom_out_near_bottom_limited",
                  1,
                  32640,
                  {0, 65280, 0, 65535},
                  2,
                  {16384, 16384, 16383, true},
                  32768,
                  65535}),
    [](const auto& info) { return std::string(info.param.name); });

// The left edge is position*block and the right edge lies memory/zoom samples further: 101*16=1616
// and 1616+524288/128=5712. With 50000 samples at 1:16 the width is 3125, so 46876 leads to 50001.
TEST(ViewWindowScroll, HorizontalMovesBothEdgesByWholeUnits) {
    struct Case {
        const char* name;
        int position;
        int32_t zoom, memory, block;
        ViewWindowRange before;
        bool changed;
        int32_t xStart, xEnd;
    } cases[] = {
        {"same_position_changes_nothing", 100, 128, 524288, 16, {1600, 0, 5696, 65534}, false, 1600, 5696},
        {"one_unit_is_block_samples", 101, 128, 524288, 16, {1600, 0, 5696, 65534}, true, 1616, 5712},
        {"small_memory", 250, 4, 1000, 1, {0, 0, 250, 65534}, true, 250, 500},
        // The right edge is computed in samples: it may pass the end by less
        // than a unit when the memory is not a power of two.
        {"right_edge_in_samples", 23438, 16, 50000, 2, {0, 0, 3124, 65534}, true, 46876, 50001},
    };
    for (const Case& c : cases) {
        // The function changes the view in place, so each row works on a copy and the original
        // stays available for comparison.
        ViewWindowRange view = c.before;
        // The result tells whether the window moved; a position that gives the present left edge
        // returns false.
        EXPECT_EQ(horizontalScrollTo(c.position, c.zoom, c.memory, c.block, view), c.changed) << c.name;
        EXPECT_EQ(view.XStart, c.xStart) << c.name;
        EXPECT_EQ(view.XEnd, c.xEnd) << c.name;
        // Horizontal scrolling must leave the vertical range alone.
        EXPECT_EQ(view.YStart, c.before.YStart) << c.name;
    }
}

// The top is twice the position and the bottom lies 65536/zoom-1 further: position 100 at 1:2
// gives 200 and 200+32767=32967, and position 32640 at 1:256 ends at 65280+255=65535.
TEST(ViewWindowScroll, VerticalUnitIsTwoViewCodes) {
    struct Case {
        const char* name;
        int position;
        int32_t zoom;
        ViewWindowRange before;
        bool changed;
        int32_t yStart, yEnd;
    } cases[] = {
        {"same_position_changes_nothing", 8192, 2, {0, 16384, 0, 49151}, false, 16384, 49151},
        {"half_zoom", 100, 2, {0, 16384, 0, 49151}, true, 200, 32967},
        {"largest_zoom", 32640, 256, {0, 0, 0, 255}, true, 65280, 65535},
    };
    for (const Case& c : cases) {
        ViewWindowRange view = c.before;
        EXPECT_EQ(verticalScrollTo(c.position, c.zoom, view), c.changed) << c.name;
        EXPECT_EQ(view.YStart, c.yStart) << c.name;
        EXPECT_EQ(view.YEnd, c.yEnd) << c.name;
    }
}

// Half of memory/block, for example 50000/2/2=12500. This is the same as the maximum at 1:2 when
// the number of units is even.
TEST(ViewWindowScroll, StartMaximumIsHalfTheUnits) {
    EXPECT_EQ(horizontalScrollStartMaximum(524288, 16), 16384);
    EXPECT_EQ(horizontalScrollStartMaximum(1000, 1), 500);
    EXPECT_EQ(horizontalScrollStartMaximum(50000, 2), 12500);
}

using AxisLabels = UnitRecordTest;

// View codes count downwards from the top, so a label shows 32767 minus the code: 0 gives 32767
// and 65534 gives -32767. A number takes eight characters including its prefix letter, and surplus
// digits are cut off, not rounded: 16383/32767 is 0.4999847 and shows as 499.984mV. User units
// carry no unit text.
TEST_F(AxisLabels, EachValueFollowedByItsUnit) {
    struct Case {
        const char* name;
        int16_t xUnit, yUnit;
        ViewWindowRange view;
        const char *start, *end, *top, *centre, *bottom;
    } cases[] = {
        {"index_and_code_whole",
         0,
         0,
         {0, 0, 1000, 65534},
         "0.000000Word",
         "1000.000Word",
         "32767.00",
         "0.000000",
         "-32767.0"},
        {"centre_of_minus_one_shows_zero",
         0,
         0,
         {0, 0, 1000, 65535},
         "0.000000Word",
         "1000.000Word",
         "32767.00",
         "0.000000",
         "-32767.0"},
        {"time_and_volts_zoomed",
         1,
         1,
         {250, 16384, 500, 49151},
         "250.000usec",
         "500.000usec",
         "499.984mV",
         "0.000000V",
         "-500.01mV"},
        {"user_units",
         2,
         2,
         {500, 0, 1000, 65534},
         "15.00000",
         "20.00000",
         "10.00000",
         "5.000000",
         "0.000000"},
    };
    for (const Case& c : cases) {
        // The unit modes are read from the global DeviceInfo, so they must be set before the texts
        // are requested.
        DeviceInfo.XUnit = c.xUnit;
        DeviceInfo.YUnit = c.yUnit;
        const AxisLabelTexts t = axisLabelTexts(c.view);
        EXPECT_EQ(t.start, QString::fromUtf8(c.start)) << c.name;
        EXPECT_EQ(t.end, QString::fromUtf8(c.end)) << c.name;
        EXPECT_EQ(t.top, QString::fromUtf8(c.top)) << c.name;
        EXPECT_EQ(t.centre, QString::fromUtf8(c.centre)) << c.name;
        EXPECT_EQ(t.bottom, QString::fromUtf8(c.bottom)) << c.name;
    }
}

}  // namespace
