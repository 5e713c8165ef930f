/*
 * Runs the marker functions of the wave view on tables of worked cases, without opening a window.
 * Markers and the locked span go in by reference, so the tests pass copies and compare them after
 * the call. The conversions from texts and pixels depend on the global DeviceInfo and ViewWindow,
 * which the fixture replaces before each test and puts back afterwards. Dragging and typing get
 * the memory size as an argument instead. The hover test takes all its input in one structure and
 * needs no fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/DeviceInfo.h"
#include "core/state.h"
#include "window/MarkerEdit.h"

namespace {

// A model record of 1000 points at 1 kHz (1 us a sample), X user unit
// 10..20, shown over the whole memory.
class MarkerEditTest : public ::testing::Test {
protected:
    // The globals are saved before the record is cleared. The values set by hand have to agree
    // with each other: a period of 0.001 s is 1 / 1000 Hz, and 1000 points over it make 1 us a
    // sample.
    void SetUp() override {
        savedRecord_ = DeviceInfo;
        savedView_ = ViewWindow;
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.MemorySize = 1000;
        DeviceInfo.Frequency = 1000;
        DeviceInfo.Period = 0.001;
        DeviceInfo.XUserMin = 10;
        DeviceInfo.XUserMax = 20;
        DeviceInfo.XUnit = 0;
        ViewWindow = {0, 0, 1000, 65534};
    }
    // The globals outlive the test, so they go back to what they were for whatever runs next in
    // this process.
    void TearDown() override {
        DeviceInfo = savedRecord_;
        ViewWindow = savedView_;
    }

private:
    DeviceRecord savedRecord_{};
    ViewWindowRange savedView_{};
};

// Has to equal DeviceInfo.MemorySize in SetUp: the drag and entry functions are given this value,
// while the text functions use the record.
constexpr double kMemory = 1000;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- dragging -------------------------------------------------------------------

struct DragCase {
    const char* name;
    EditRange start;
    bool lock;
    // The span that goes in. With the lock it is the distance to keep; without it a successful
    // move replaces it, as in FreeBMovesAndRecordsSpan, where 300 becomes 600 - 100 = 500.
    double lockedSpan;
    int16_t marker;
    double p;
    EditRange expected;
    double expectedSpan;
    // False means the move was refused, and then both the markers and the span keep their old
    // values.
    bool moved;
};

// With the lock, the dragged marker stops early when its partner would leave the memory. B dragged
// to 200 with a span of 300 would put A at -100, so A stops at 0 and B at 300. A dragged to 800
// would put B at 1100, so B stops at 1000 and A at 700. Dragging one marker past the other is
// refused with and without the lock.
const DragCase kDragCases[] = {
    {"FreeBMovesAndRecordsSpan", {100, 400}, false, 300, kMarkerB, 600, {100, 600}, 500, true},
    {"FreeBLeftOfAIsRefused", {100, 400}, false, 300, kMarkerB, 50, {100, 400}, 300, false},
    {"FreeBOntoAGivesEmptyRange", {100, 400}, false, 300, kMarkerB, 100, {100, 100}, 0, true},
    {"FreeARightOfBIsRefused", {100, 400}, false, 300, kMarkerA, 500, {100, 400}, 300, false},
    {"FreeAToStart", {100, 400}, false, 300, kMarkerA, 0, {0, 400}, 400, true},
    {"FreeBBeyondMemoryStopsAtEnd", {100, 400}, false, 300, kMarkerB, 1200, {100, 1000}, 900, true},
    {"FreeABeforeStartStopsAtZero", {100, 400}, false, 300, kMarkerA, -5, {0, 400}, 400, true},
    {"NaNPositionCountsAsZero", {100, 400}, false, 300, kMarkerA, kNaN, {0, 400}, 400, true},
    {"LockedBTakesAAlong", {100, 400}, true, 300, kMarkerB, 700, {400, 700}, 300, true},
    {"LockedBNearStartStopsAAtZero", {100, 400}, true, 300, kMarkerB, 200, {0, 300}, 300, true},
    {"LockedBLeftOfAIsRefused", {100, 400}, true, 300, kMarkerB, 90, {100, 400}, 300, false},
    {"LockedANearEndStopsBAtMemory", {600, 900}, true, 300, kMarkerA, 800, {700, 1000}, 300, true},
    {"LockedAReachingEndExactly", {600, 900}, true, 300, kMarkerA, 700, {700, 1000}, 300, true},
    {"LockedARightOfBIsRefused", {100, 400}, true, 300, kMarkerA, 401, {100, 400}, 300, false},
    // A span kept from a longer memory never pushes a marker outside this one.
    {"LockedSpanLongerThanMemoryB", {0, 1000}, true, 1500, kMarkerB, 1000, {0, 1000}, 1000, true},
    {"LockedSpanLongerThanMemoryA", {0, 1000}, true, 1500, kMarkerA, 0, {0, 1000}, 1000, true},
    {"NegativeLockedSpanCountsAsZero", {100, 400}, true, -20, kMarkerB, 500, {500, 500}, 0, true},
};

class Drag : public MarkerEditTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Drag, MarkersAndSpan) {
    const DragCase& c = GetParam();
    EditRange r = c.start;
    double span = c.lockedSpan;
    const MarkerChange change = dragMarker(r, c.marker, c.p, c.lock, span, kMemory);
    EXPECT_EQ(r.MarkA, c.expected.MarkA);
    EXPECT_EQ(r.MarkB, c.expected.MarkB);
    EXPECT_EQ(span, c.expectedSpan);
    EXPECT_EQ(change.moved, c.moved);
    // The other marker counts as moved only when the lock took it along, so never after a refused
    // move.
    EXPECT_EQ(change.otherMoved, c.moved && c.lock);
    // The rule behind every case, checked for refused moves too: both markers stay inside the
    // memory, and A never lies right of B.
    EXPECT_LE(0.0, r.MarkA);
    EXPECT_LE(r.MarkA, r.MarkB);
    EXPECT_LE(r.MarkB, kMemory);
}

INSTANTIATE_TEST_SUITE_P(Cases, Drag, ::testing::ValuesIn(kDragCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- typed positions and span ---------------------------------------------------

struct EntryCase {
    const char* name;
    char which;  // 'A', 'B' or 'S' (span)
    EditRange start;
    bool lock;
    double lockedSpan;
    double value;
    EditRange expected;
    double expectedSpan;
    bool moved;
};

// Typing is more lenient than dragging when the span is locked: A typed as 800 with B at 400 is
// accepted and ends at 700 with B at 1000, while a locked drag of A past B is refused. A typed
// span moves B only, even with the lock. What does not fit is cut: 950 from A at 100 would end at
// 1050, so B stops at 1000 and the span becomes 900.
const EntryCase kEntryCases[] = {
    {"FreeAIsNotRounded", 'A', {100, 400}, false, 300, 250.5, {250.5, 400}, 149.5, true},
    {"FreeABeyondBRestores", 'A', {100, 400}, false, 300, 500, {100, 400}, 300, false},
    {"FreeAOntoB", 'A', {100, 400}, false, 300, 400, {400, 400}, 0, true},
    {"LockedAMovesB", 'A', {100, 400}, true, 300, 200, {200, 500}, 300, true},
    {"LockedANearEndStopsAtMemory", 'A', {100, 400}, true, 300, 800, {700, 1000}, 300, true},
    {"LockedALongSpanClampedToMemory", 'A', {0, 1000}, true, 4000, 10, {0, 1000}, 1000, true},
    {"FreeB", 'B', {100, 400}, false, 300, 900, {100, 900}, 800, true},
    {"FreeBBeforeARestores", 'B', {100, 400}, false, 300, 99.5, {100, 400}, 300, false},
    {"LockedBMovesA", 'B', {100, 400}, true, 300, 900, {600, 900}, 300, true},
    {"LockedBNearStartStopsAtZero", 'B', {100, 400}, true, 300, 100, {0, 300}, 300, true},
    {"LockedBLongSpanClampedToMemory", 'B', {0, 1000}, true, 4000, 990, {0, 1000}, 1000, true},
    {"SpanMovesBOnly", 'S', {100, 400}, false, 300, 50, {100, 150}, 50, true},
    {"SpanWithLockMovesBOnly", 'S', {100, 400}, true, 300, 50.25, {100, 150.25}, 50.25, true},
    {"SpanLongerThanMemoryIsCut", 'S', {0, 400}, false, 300, 2000, {0, 1000}, 1000, true},
    {"SpanPastEndIsCutAfterA", 'S', {100, 400}, false, 300, 950, {100, 1000}, 900, true},
    {"NegativeSpanIsZero", 'S', {100, 400}, false, 300, -3, {100, 100}, 0, true},
};

class Entry : public MarkerEditTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(Entry, MarkersAndSpan) {
    const EntryCase& c = GetParam();
    EditRange r = c.start;
    double span = c.lockedSpan;
    // Stays true for a typed span, because that branch takes no moved result from enterSpan.
    bool moved = true;
    switch (c.which) {
        case 'A':
            moved = enterMarkA(r, c.value, c.lock, span, kMemory).moved;
            break;
        case 'B':
            moved = enterMarkB(r, c.value, c.lock, span, kMemory).moved;
            break;
        default:
            enterSpan(r, c.value, span, kMemory);
            break;
    }
    EXPECT_EQ(r.MarkA, c.expected.MarkA);
    EXPECT_EQ(r.MarkB, c.expected.MarkB);
    EXPECT_EQ(span, c.expectedSpan);
    EXPECT_EQ(moved, c.moved);
}

INSTANTIATE_TEST_SUITE_P(Cases, Entry, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- texts in the X units -------------------------------------------------------

struct TextCase {
    const char* name;
    // 0 stands for the sample index, 1 for time and 2 for the user unit.
    int16_t unit;
    const char* text;
    bool valid;
    double index;
};

// 250u is a quarter of the 1 ms period and so sample 250 of 1000, while 2m lies past the period.
// 15 is halfway between 10 and 20, which gives 500. Text without a number counts as 0, a valid
// position, and is not refused.
const TextCase kTextCases[] = {
    {"IndexPlain", 0, "250", true, 250},
    {"IndexFraction", 0, "250.25", true, 250.25},
    {"IndexSuffix", 0, "1k", true, 1000},
    {"IndexNegativeRefused", 0, "-1", false, 0},
    {"IndexBeyondMemoryRefused", 0, "1001", false, 0},
    {"IndexNoNumberIsZero", 0, "abc", true, 0},
    {"TimeMicroseconds", 1, "250u", true, 250},
    {"TimeBeyondPeriodRefused", 1, "2m", false, 0},
    {"UserUnitMiddle", 2, "15", true, 500},
    {"UserUnitBelowMinimumRefused", 2, "5", false, 0},
};

class MarkerText : public MarkerEditTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(MarkerText, ToIndex) {
    const TextCase& c = GetParam();
    DeviceInfo.XUnit = c.unit;
    const std::optional<double> index = markerTextToIndex(QString::fromLatin1(c.text));
    // Fatal, because the value is read below and an empty optional must not be dereferenced.
    ASSERT_EQ(index.has_value(), c.valid);
    if (c.valid) {
        EXPECT_NEAR(*index, c.index, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkerText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MarkerEditTest, SpanTextInUserUnitCarriesNoMinimum) {
    // The span read-out of 10..20 over 1000 points shows 500 samples as 5;
    // typing 5 back must give 500 samples, not the position of 5.
    DeviceInfo.XUnit = 2;
    // A span uses only the width of the unit: 5 / (20 - 10) * 1000 = 500. Read as a position, 5
    // lies below the minimum of 10 and is refused, as in the table above.
    EXPECT_NEAR(spanTextToIndex(u"5"), 500, 1e-9);
    DeviceInfo.XUnit = 0;
    EXPECT_EQ(spanTextToIndex(u"2000"), 1000) << "cut to the memory";
    // A span outside the range is limited, not refused: a negative one becomes 0, whereas -1 typed
    // as a position gives no value.
    EXPECT_EQ(spanTextToIndex(u"-7"), 0);
}

TEST_F(MarkerEditTest, DragPositionLandsOnWholeSamplesHalvesToEven) {
    // 1000 samples over 400 pixels: 2.5 samples a pixel.
    const struct {
        double x;
        double p;
    } cases[] = {{1.0, 2}, {3.0, 8}, {3.9, 8}, {400, 1000}, {0.0, 0}};
    // The pixel is cut to a whole number before scaling. 1 gives 2.5 and rounds to 2, 3 gives 7.5
    // and rounds to 8. 3.9 is treated as 3 and also gives 8; uncut it would be 9.75 and round to
    // 10.
    for (const auto& c : cases) EXPECT_EQ(dragPosition(c.x, 400), c.p) << "x " << c.x;
    ViewWindow = {200, 0, 600, 65534};  // zoomed: 1 sample a pixel from 200
    // 200 + 17 = 217. Without the cut, 217.7 would round to 218.
    EXPECT_EQ(dragPosition(17.7, 400), 217);
}

// ---- the hover test -------------------------------------------------------------

struct HoverCase {
    const char* name;
    HoverInput in;
    PicturePointer pointer;
    // -1 means that no marker is under the pointer.
    int16_t marker;
};

HoverInput at(double x, double y, int32_t xA, int32_t xB) {
    HoverInput in;
    in.x = x;
    in.y = y;
    in.xA = xA;
    in.xB = xB;
    // The last visible column is 499, so a marker at 500 lies just outside the picture.
    in.scaleWidth = 500;
    return in;
}

// Works on its own copy. The bare booleans in the table follow this order: row drag, marker drag,
// interpolation mode.
HoverInput with(HoverInput in, bool rowDragging, bool markerDragging, bool interpolation) {
    in.rowDragging = rowDragging;
    in.markerDragging = markerDragging;
    in.interpolationMode = interpolation;
    return in;
}

// Near the top a marker can also be grabbed beside its line, up to 10 pixels right of B or left of
// A: 310 and 90 still count, 311 and 89 do not. A's zone still includes y 10, while B's ends
// before 9.6. Of two equal markers B is taken, except at the right edge, where A is the only one
// that can still move. A marker at 500 is grabbed from column 499.
const HoverCase kHoverCases[] = {
    {"OnLineB", at(300, 200, 100, 300), PicturePointer::SizeWE, kMarkerB},
    {"OnLineBRounded", at(299.6, 200, 100, 300), PicturePointer::SizeWE, kMarkerB},
    {"OnLineA", at(100, 200, 100, 300), PicturePointer::SizeWE, kMarkerA},
    {"BesideLineA", at(101, 200, 100, 300), PicturePointer::Arrow, -1},
    {"FlagZoneRightOfB", at(310, 5, 100, 300), PicturePointer::SizeWE, kMarkerB},
    {"PastFlagZoneOfB", at(311, 5, 100, 300), PicturePointer::Arrow, -1},
    {"BelowFlagZoneOfB", at(305, 9.6, 100, 300), PicturePointer::Arrow, -1},
    {"FlagZoneLeftOfA", at(90, 10, 100, 300), PicturePointer::SizeWE, kMarkerA},
    {"PastFlagZoneOfA", at(89, 5, 100, 300), PicturePointer::Arrow, -1},
    {"EqualMarkersTakeB", at(200, 100, 200, 200), PicturePointer::SizeWE, kMarkerB},
    {"BOnLastColumnGrabbedOneLeft", at(499, 100, 100, 500), PicturePointer::SizeWE, kMarkerB},
    {"BothAtRightEdgeTakeA", at(499, 100, 500, 500), PicturePointer::SizeWE, kMarkerA},
    {"BothAtRightEdgeOnLastColumnTakeA", at(500, 100, 500, 500), PicturePointer::SizeWE, kMarkerA},
    {"ElsewhereInInterpolationMode", with(at(200, 100, 100, 300), false, false, true), PicturePointer::Cross,
     -1},
    {"RowDragKeepsDragPointer", with(at(300, 100, 100, 300), true, false, false), PicturePointer::RowDrag,
     -1},
    {"MarkerDragLeavesPointer", with(at(50, 100, 100, 300), false, true, false), PicturePointer::Keep, -1},
};

class Hover : public ::testing::TestWithParam<HoverCase> {};

TEST_P(Hover, PointerAndMarker) {
    const HoverCase& c = GetParam();
    const HoverResult r = Check_Marker_Cursor(c.in);
    // The casts let a failure print both pointers as plain numbers.
    EXPECT_EQ(int(r.pointer), int(c.pointer));
    EXPECT_EQ(r.draggedMarker, c.marker);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hover, ::testing::ValuesIn(kHoverCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
