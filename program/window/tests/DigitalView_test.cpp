/*
 * Checks the helpers of the digital view without a window: finding the row under a point, turning
 * rows into mask and pattern texts, picking, toggling and dropping rows, and running the pattern
 * buttons on an allocated wave. Selections are bit sets in which bit r is row r from the top and
 * stands for data bit 15 - r, so the expected masks look mirrored. The DigitalEdit fixture holds a
 * small wave, a copy of its samples from before the edit and a count of undo copies. Its tests
 * compare the whole wave, so a change outside the marked range fails too.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

#include "brontal.h"
#include "core/DeviceInfo.h"
#include "globalmem.h"
#include "window/DigitalView.h"

namespace {

// ---- the row under a point --------------------------------------------------------

struct RowCase {
    const char* name;
    double height;
    double y;
    // 0 is the top row; -1 means that no lane lies under the point.
    int row;
};

// With unit = height / 49, the expected rows start at ceil(unit) and are floor(3 x unit) apart.
// 100 pixels give 3 and 6, so row 15 starts at 93 and ends before 99. 16 pixels give floor(0.98) =
// 0, a pitch without rows.
const RowCase kRowCases[] = {
    // 490 pixels: unit 10, rows 30 pixels apart from row 10.
    {"AboveFirstLane", 490, 9.9, -1},
    {"TopOfFirstLane", 490, 10, 0},
    {"BottomOfFirstLane", 490, 39.9, 0},
    {"SecondLane", 490, 40, 1},
    {"LastLane", 490, 460, 15},
    {"LastPixel", 490, 489, 15},
    {"BelowLastLane", 490, 490, -1},
    {"NegativeY", 490, -3, -1},
    // 100 pixels: unit 2.04, the first row from 3, 6 pixels apart.
    {"BetweenUnitAndItsCeiling", 100, 2.5, -1},
    {"FirstRowOfSmallPicture", 100, 3, 0},
    {"SecondRowOfSmallPicture", 100, 9, 1},
    {"LastRowOfSmallPicture", 100, 98, 15},
    {"PastLastRowOfSmallPicture", 100, 99, -1},
    // Too low for a row pitch of one pixel.
    {"PictureTooLow", 16, 5, -1},
    {"EmptyPicture", 0, 0, -1},
};

class RowAt : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowAt, HitTest) { EXPECT_EQ(digitalRowAt(GetParam().y, GetParam().height), GetParam().row); }

// The name field becomes part of the test's name, so each has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RowAt, ::testing::ValuesIn(kRowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RowAt, MatchesTheDrawnLanes) {
    // Each lane the library draws must be picked as its own row: draw the
    // lanes of a wave whose bit 15 - r is set only for lane r's check and
    // look up the row of every lane's upper level.
    const int height = 490;
    // This unit is twice the one of the table above: 490 pixels give 20. Lane 0 has its levels at
    // ceil(13.3) = 14 and at 34, inside the 10 to 39 of row 0. Each further lane lies 30 lower, so
    // lane 15 has 464 and 484.
    const double unit = height * 2.0 / 49.0;
    for (int r = 0; r < kDigitalRows; ++r) {
        const double high = std::ceil(unit * 2.0 / 3.0) + r * std::floor(unit * 1.5);
        const double low = high + std::ceil(unit);
        EXPECT_EQ(digitalRowAt(high, height), r) << "upper level of lane " << r;
        EXPECT_EQ(digitalRowAt(low, height), r) << "lower level of lane " << r;
    }
}

// ---- mask and pattern texts ------------------------------------------------------

TEST(PatternText, MaskAndButtons) {
    // Button 0 clears, 1 sets, 2 inverts and 3 passes on the typed text; 4 is unknown and gives an
    // empty text. Rows 3 and 12 become mask bits 12 and 3, which is 0x1008.
    const struct {
        const char* name;
        int index;
        uint32_t rows;
        const char* typed;
        const char* text;
    } cases[] = {
        {"ClearTopTwoRows", 0, 0b11, "", "Mask $C000 0L"},
        {"SetBottomRow", 1, 1u << 15, "", "Mask $1 0H"},
        {"InvertAllRows", 2, 0xFFFF, "", "Mask $FFFF 0N"},
        {"TopRowAlone", 0, 1, "", "Mask $8000 0L"},
        {"TwoMiddleRows", 1, (1u << 3) | (1u << 12), "", "Mask $1008 0H"},
        {"NoRowNoText", 0, 0, "HL", ""},
        {"InvertNoRowNoText", 2, 0, "HL", ""},
        {"TypedPatternIgnoresRows", 3, 0, "3[HL]", "3[HL]"},
        {"TypedPatternEmpty", 3, 0xFFFF, "", ""},
        {"UnknownButton", 4, 1, "HL", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(patternButtonText(c.index, c.rows, QString::fromLatin1(c.typed)),
                  QString::fromLatin1(c.text))
            << c.name;
    EXPECT_EQ(digitalMaskText(0b11), "C000");
    EXPECT_EQ(digitalMaskText(1u << 15), "1");
}

// ---- presses ------------------------------------------------------------------------

constexpr double kHeight = 490;  // rows at 10 + 30 r

// The markers are at x 100 and 300 and the tolerance is inclusive: 90 and 310 still hit, 89.9 and
// 310.1 miss. A point between the markers but off the lanes misses as well.
TEST(RowPick, PlainPressWithinTenPixelsOfTheRange) {
    const struct {
        const char* name;
        double x, y;
        uint32_t rows;
        PicturePointer pointer;
    } cases[] = {
        {"InsideRange", 200, 10 + 30 * 2, 1u << 2, PicturePointer::RowDrag},
        {"TenLeftOfA", 90, 10, 1u, PicturePointer::RowDrag},
        {"TenRightOfB", 310, 10 + 30 * 15, 1u << 15, PicturePointer::RowDrag},
        {"FartherLeft", 89.9, 10, 0, PicturePointer::Keep},
        {"FartherRight", 310.1, 10, 0, PicturePointer::Keep},
        {"AboveLanes", 200, 5, 0, PicturePointer::Keep},
        {"BelowLanes", 200, 489.5 + 1, 0, PicturePointer::Keep},
    };
    for (const auto& c : cases) {
        // Starts with an old selection and drag, so a hit has to replace both and a miss has to
        // clear both. A miss asks for a redraw too.
        DigitalRows rows{0xF0F0, 0x10};
        const RowPress press = pickRow(rows, c.x, c.y, 100, 300, kHeight);
        EXPECT_TRUE(press.redraw) << c.name;
        EXPECT_EQ(rows.SelectedRows, c.rows) << c.name;
        EXPECT_EQ(rows.DragSourceRow, c.rows) << c.name << ": the picked row can be dragged";
        EXPECT_EQ(int(press.pointer), int(c.pointer)) << c.name;
    }
}

// The steps share one DigitalRows and build on each other, so their order matters.
TEST(RowToggle, CtrlPressStrictlyBetweenTheMarkers) {
    const EditRange range{100, 400};
    DigitalRows rows;
    auto toggle = [&](double index, int row) {
        return toggleRow(rows, index, 10 + 30 * row + 1, kHeight, range);
    };

    RowPress p = toggle(150, 2);
    EXPECT_EQ(rows.SelectedRows, 1u << 2) << "the first row is selected alone";
    EXPECT_EQ(rows.DragSourceRow, 1u << 2) << "and can be dragged";
    EXPECT_EQ(int(p.pointer), int(PicturePointer::Arrow));

    p = toggle(399.9, 5);
    EXPECT_EQ(rows.SelectedRows, (1u << 2) | (1u << 5)) << "a second row is added";
    // Adding a second row drops the drag source that the first one set.
    EXPECT_EQ(rows.DragSourceRow, 0u);

    p = toggle(101, 2);
    EXPECT_EQ(rows.SelectedRows, 1u << 5) << "a selected row is removed";
    EXPECT_TRUE(p.redraw);

    // A y of 2 is above the first lane, which starts at 10. The selection stays, unlike after a
    // press on a marker, which clears it.
    p = toggleRow(rows, 200, 2, kHeight, range);
    EXPECT_FALSE(p.redraw) << "beside the lanes nothing changes";
    EXPECT_EQ(rows.SelectedRows, 1u << 5);

    p = toggle(100, 7);
    EXPECT_EQ(rows.SelectedRows, 0u) << "on marker A itself the selection is cleared";
    EXPECT_TRUE(p.redraw);
    toggle(200, 7);
    toggle(400, 7);
    EXPECT_EQ(rows.SelectedRows, 0u) << "on marker B itself the selection is cleared";
}

// ---- edits of the wave ------------------------------------------------------------

class DigitalEdit : public ::testing::Test {
protected:
    static constexpr int kPoints = 16;
    void SetUp() override {
        wave_ = W_AllocMemory(kPoints);
        ASSERT_NE(wave_, 0);
        refill();
    }
    // Odd samples have bit 15 set; every sample holds its index in the low bits.
    void refill() {
        {
            // The block releases this lock before samples() takes its own.
            GMemLock<int16_t> w(wave_);
            for (int i = 0; i < kPoints; ++i) w.data()[i] = int16_t(i % 2 ? 0x8000 | i : i);
        }
        before_ = samples();
    }
    void TearDown() override { W_FreeMemory(wave_); }
    // Returns a copy, since the data pointer is meant for use while the lock is held.
    std::vector<uint16_t> samples() const {
        GMemLock<uint16_t> w(wave_);
        return std::vector<uint16_t>(w.data(), w.data() + kPoints);
    }
    // The callback counts its calls, which shows whether and how often an edit asked for an undo
    // copy.
    std::function<void()> countUndo() {
        return [this] { ++undoCopies_; };
    }
    intptr_t wave_ = 0;
    int undoCopies_ = 0;
    std::vector<uint16_t> before_;
};

TEST_F(DigitalEdit, DraggingTopRowOntoBottomRowCopiesBit15IntoBit0) {
    DigitalRows rows{1u, 1u};
    const EditRange range{1.5, 9.2};  // samples ceil(1.5) = 2 for ceil(7.7) = 8: 2..9
    ASSERT_TRUE(dropRow(rows, 5, 10 + 30 * 15 + 2, kHeight, range, wave_, countUndo()));
    EXPECT_EQ(undoCopies_, 1);
    EXPECT_EQ(rows.SelectedRows, 1u << 15) << "the selection moves to the target";
    EXPECT_EQ(rows.DragSourceRow, 0u);
    std::vector<uint16_t> expected = before_;
    for (int i = 2; i <= 9; ++i)
        expected[i] = uint16_t((before_[i] & ~1u) | ((before_[i] & 0x8000) ? 1u : 0u));
    EXPECT_EQ(samples(), expected);
    EXPECT_EQ(samples()[2], 0x0002) << "bit 15 clear: bit 0 cleared";
    EXPECT_EQ(samples()[4], 0x0004);
    EXPECT_EQ(samples()[3], 0x8003) << "bit 15 set: bit 0 set";
}

TEST_F(DigitalEdit, DropsThatChangeNothing) {
    // 9.5 rounds half to even to 10, which is marker B and no longer inside. In the marker and
    // range cases y is 160, a point in row 5 and a valid target, so the index alone decides.
    const EditRange range{2, 10};
    const struct {
        const char* name;
        double index, y;
    } cases[] = {
        {"OnRowOfOrigin", 5, 10 + 30 * 3}, {"OnMarkerA", 2, 10 + 30 * 5},
        {"OnMarkerB", 10, 10 + 30 * 5},    {"HalfRoundsOntoMarkerB", 9.5, 10 + 30 * 5},
        {"LeftOfRange", 1, 10 + 30 * 5},   {"BesideTheLanes", 5, 3},
    };
    for (const auto& c : cases) {
        // Each case needs a new drag, because a refused drop ends it.
        DigitalRows rows{1u << 3, 1u << 3};
        EXPECT_FALSE(dropRow(rows, c.index, c.y, kHeight, range, wave_, countUndo())) << c.name;
        EXPECT_EQ(rows.DragSourceRow, 0u) << c.name << ": the drag ends";
        EXPECT_EQ(rows.SelectedRows, 1u << 3) << c.name;
    }
    EXPECT_EQ(undoCopies_, 0) << "no undo copy for a drop that changes nothing";
    EXPECT_EQ(samples(), before_);
    DigitalRows idle{1u << 3, 0};
    EXPECT_FALSE(dropRow(idle, 5, 10 + 30 * 5, kHeight, range, wave_, countUndo())) << "no drag under way";
    // This drop is accepted, unlike those above, so it comes after the checks of the undo count
    // and the samples.
    DigitalRows rows{1u << 3, 1u << 3};
    EXPECT_TRUE(dropRow(rows, 8.5, 10 + 30 * 5, kHeight, range, wave_, countUndo())) << "8.5 rounds to 8";
}

TEST_F(DigitalEdit, PatternButtonsOverTheRange) {
    // The end marker is exclusive: {4, 6} changes samples 4 and 5. Each edit function gives the
    // expected value of one sample without using the pattern language: rows 0 and 1 are bits 15
    // and 14, hence the flip by 0xC000.
    const struct {
        const char* name;
        int index;
        uint32_t rows;
        const char* typed;
        EditRange range;
        uint16_t (*edit)(uint16_t);
        int first, last;  // samples changed
    } cases[] = {
        {"SetBottomRow", 1, 1u << 15, "", {2, 10}, [](uint16_t v) { return uint16_t(v | 1); }, 2, 9},
        {"ClearTopRow", 0, 1u, "", {0, 16}, [](uint16_t v) { return uint16_t(v & 0x7FFF); }, 0, 15},
        {"InvertRows0And1", 2, 0b11, "", {4, 6}, [](uint16_t v) { return uint16_t(v ^ 0xC000); }, 4, 5},
        {"TypedAllHigh", 3, 0, "Mask $FFFF 0H", {1, 3}, [](uint16_t) { return uint16_t(0xFFFF); }, 1, 2},
        // Start and span round halves to even: 2.5 -> 2, 3.5 -> 4.
        {"HalfSamplesRoundToEven",
         1,
         1u << 15,
         "",
         {2.5, 6},
         [](uint16_t v) { return uint16_t(v | 1); },
         2,
         5},
    };
    for (const auto& c : cases) {
        // The cases edit the same wave, so each starts from fresh samples and a count of zero.
        refill();
        undoCopies_ = 0;
        DigitalRows rows{c.rows, 0};
        const PatternOutcome out = applyPatternButton(c.index, rows, QString::fromLatin1(c.typed), c.range,
                                                      wave_, kPoints, countUndo());
        EXPECT_TRUE(out.ran) << c.name;
        EXPECT_EQ(out.error, 0) << c.name;
        EXPECT_EQ(undoCopies_, 1) << c.name;
        std::vector<uint16_t> expected = before_;
        for (int i = c.first; i <= c.last; ++i) expected[i] = c.edit(before_[i]);
        EXPECT_EQ(samples(), expected) << c.name;
    }
}

TEST_F(DigitalEdit, PatternButtonsThatDoNothing) {
    // Each case has a single reason to do nothing. With no row or no text the range is good, and
    // with equal markers the rows or the text would be valid.
    const struct {
        const char* name;
        int index;
        uint32_t rows;
        const char* typed;
        EditRange range;
    } cases[] = {
        {"NoRowSelected", 0, 0, "HHH", {2, 10}},
        {"EmptyTypedPattern", 3, 0xFFFF, "", {2, 10}},
        {"MarkersEqual", 1, 0xFFFF, "", {5, 5}},
        {"MarkersEqualTyped", 3, 0, "HHH", {5, 5}},
    };
    for (const auto& c : cases) {
        DigitalRows rows{c.rows, 0};
        const PatternOutcome out = applyPatternButton(c.index, rows, QString::fromLatin1(c.typed), c.range,
                                                      wave_, kPoints, countUndo());
        EXPECT_FALSE(out.ran) << c.name;
    }
    // The count is not reset in the loop, so zero here covers all the cases.
    EXPECT_EQ(undoCopies_, 0);
    EXPECT_EQ(samples(), before_);
}

TEST_F(DigitalEdit, PatternErrorsBecomeMessageCodes) {
    const struct {
        const char* name;
        const char* typed;
        int16_t error;
    } cases[] = {
        {"UnknownLetter", "HQ", 117},
        {"UnbalancedBrace", "{hl", 114},
        {"OpenBracket", "2[HL", 118},
        {"MalformedConstantBlockShownAsSyntaxError", "[a = 1", 118},
    };
    for (const auto& c : cases) {
        undoCopies_ = 0;
        // Button 3 runs the typed text and ignores the rows, so an empty selection will do.
        const PatternOutcome out = applyPatternButton(3, DigitalRows{}, QString::fromLatin1(c.typed), {2, 10},
                                                      wave_, kPoints, countUndo());
        // ran tells that the pattern was started, not that it worked; a failure shows in error.
        EXPECT_TRUE(out.ran) << c.name;
        EXPECT_EQ(out.error, c.error) << c.name;
        EXPECT_EQ(undoCopies_, 1) << c.name << ": the undo copy is taken before the run";
        EXPECT_EQ(samples(), before_) << c.name << ": a pattern that does not compile changes nothing";
    }
}

TEST_F(DigitalEdit, TextsOutsideThePatternLanguageAreRefusedWithoutHarm) {
    const char* texts[] = {"\xef\xbe\x8a\xef\xbe\x9f\xef\xbe\x80",
                           "\xe5\x85\xa8\xe8\xa7\x92",
                           "Mask $",
                           "[",
                           "((((((((((((((((((((H",
                           "99999999999999999999H"};
    for (const char* t : texts) {
        // fromUtf8 is used because some texts hold bytes beyond ASCII. Another has a number too
        // large for a signed 64 bit integer.
        const PatternOutcome out =
            applyPatternButton(3, DigitalRows{}, QString::fromUtf8(t), {2, 10}, wave_, kPoints, countUndo());
        EXPECT_TRUE(out.ran) << t;
        // The test fixes the range of the code, not which error each text gives.
        EXPECT_GE(out.error, 110) << t;
        EXPECT_LE(out.error, 118) << t;
    }
    EXPECT_EQ(samples(), before_);
}

// Qt needs a QGuiApplication before a pixmap is made, so the test program has to create one first.
// The hot spot is the top left corner of the image.
TEST(DragCursor, IsA32By32Image) {
    const QCursor cursor = digitalDragCursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(cursor.hotSpot(), QPoint(0, 0));
}

}  // namespace
