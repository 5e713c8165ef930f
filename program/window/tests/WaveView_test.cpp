// The wave picture: markers in invert mode, the zero line, the wave pen, and
// the marker read-outs.
#include <gtest/gtest.h>

#include <QColor>

#include "brontal.h"
#include "core/DeviceInfo.h"
#include "core/state.h"
#include "unit_record_fixture.h"
#include "window/WaveView.h"

namespace {

// A view of 1000 samples over this width puts 10 samples in a column, so a marker at 500 falls on
// column 50. The expected pixels and totals below depend on both sizes.
constexpr int kWidth = 100;
constexpr int kHeight = 50;
const QRgb kWhite = qRgb(255, 255, 255);

// Inverting black gives white, so this check tells a marker apart only where the background is
// black, as in a picture on which nothing but markers was drawn.
bool inverted(const QImage& image, int x, int y) { return image.pixel(x, y) == kWhite; }

// How many pixels of column x, rows 0..height-1, are inverted.
int invertedRows(const QImage& image, int x) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) n += inverted(image, x, y);
    return n;
}

// The expected pixel is the distance from the view's start divided by the samples per column,
// rounded up: 100.5 / 10 gives 11. Sample 1000 would be column 100, one past the picture, and is
// held at 99. A view of 200..700 has 5 samples a column, so 100 gives -20 and 800 gives 120; these
// pixels are still reported although no line is drawn.
TEST(WavePictureMarkers, LinesAndFlagsInInvertMode) {
    struct Case {
        const char* name;
        ViewWindowRange view;
        EditRange range;
        int aPixel, bPixel;
        bool aShown, bShown;
    } cases[] = {
        {"both_inside", {0, 0, 1000, 65534}, {100, 500}, 10, 50, true, true},
        {"fraction_rounds_up", {0, 0, 1000, 65534}, {100.5, 500.1}, 11, 51, true, true},
        {"right_edge_on_last_column", {0, 0, 1000, 65534}, {0, 1000}, 0, 99, true, true},
        {"outside_remembered_not_drawn", {200, 0, 700, 65534}, {100, 800}, -20, 120, false, false},
        {"one_in_one_out", {200, 0, 700, 65534}, {300, 800}, 20, 120, true, false},
    };
    for (const Case& c : cases) {
        WavePicture picture;
        picture.resize({kWidth, kHeight});
        picture.drawMarkers(c.range, c.view);
        const QImage& image = picture.image();
        EXPECT_EQ(picture.markAPixel(), c.aPixel) << c.name;
        EXPECT_EQ(picture.markBPixel(), c.bPixel) << c.name;
        if (c.bShown) {
            EXPECT_EQ(invertedRows(image, c.bPixel), kHeight) << c.name;
            // The flag of B: ten columns on its left, rows 0..9.
            for (int i = 1; i <= 10 && c.bPixel - i >= 0; ++i) {
                EXPECT_TRUE(inverted(image, c.bPixel - i, 9)) << c.name << " B flag " << i;
                EXPECT_FALSE(inverted(image, c.bPixel - i, 10)) << c.name << " B flag " << i;
            }
        }
        if (c.aShown) {
            EXPECT_EQ(invertedRows(image, c.aPixel), kHeight) << c.name;
            for (int i = 1; i <= 10; ++i) {
                EXPECT_TRUE(inverted(image, c.aPixel + i, 0)) << c.name << " A flag " << i;
                EXPECT_FALSE(inverted(image, c.aPixel + i, 10)) << c.name << " A flag " << i;
            }
        }
        int total = 0;
        for (int x = 0; x < kWidth; ++x) total += invertedRows(image, x);
        // A line is 50 pixels and a full flag 10 by 10, so one shown marker inverts 150 pixels and
        // two invert 300. The min() allows for a flag of B cut off by the left edge.
        const int expected =
            (c.aShown ? kHeight + 10 * 10 : 0) + (c.bShown ? kHeight + 10 * std::min(10, c.bPixel) : 0);
        EXPECT_EQ(total, expected) << c.name << ": nothing else is drawn";
    }
}

// Both markers fall on column 50. Inverting one line twice would bring the background back and
// hide it, so the column must be inverted just once. B's flag takes columns 40..49 and A's 51..60,
// which leaves 39 and 61 black.
TEST(WavePictureMarkers, SameColumnShowsOneLineWithBothFlags) {
    WavePicture picture;
    picture.resize({kWidth, kHeight});
    picture.drawMarkers({500, 500}, {0, 0, 1000, 65534});
    const QImage& image = picture.image();
    EXPECT_EQ(invertedRows(image, 50), kHeight);
    EXPECT_TRUE(inverted(image, 40, 0));
    EXPECT_TRUE(inverted(image, 60, 0));
    EXPECT_FALSE(inverted(image, 39, 0));
    EXPECT_FALSE(inverted(image, 61, 0));
}

class WaveDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        wave_ = W_AllocMemory(1000);
        ASSERT_NE(wave_, 0);
        W_MakeSin(wave_, 0, 1000, 0, 60000, 3, 0);
    }
    void TearDown() override { W_FreeMemory(wave_); }

    WaveDrawing drawing(EditRange markers) const {
        WaveDrawing d;
        d.wave = wave_;
        d.view = {0, 0, 1000, 65534};
        d.markers = markers;
        // Without the grid its lines cannot get into the pixel counts; the zero line is expected
        // all the same.
        d.grid = false;
        return d;
    }
    intptr_t wave_ = 0;
};

TEST_F(WaveDrawingTest, MovingMarkersLeavesTheWaveAsAFullRedrawWould) {
    WavePicture moved, fresh, bare;
    for (WavePicture* p : {&moved, &fresh, &bare}) p->resize({kWidth, kHeight});
    drawWavePicture(moved, drawing({100, 300}));
    // The steps move A alone, put both markers on one column, then go to both edges. 990 and 1000
    // are different samples that share column 99. The steps build on each other in one picture, so
    // a leftover line or flag would also spoil later comparisons.
    const struct {
        EditRange to;
    } steps[] = {{{150, 300}}, {{150, 150}}, {{0, 1000}}, {{990, 1000}}, {{20, 640}}};
    for (const auto& step : steps) {
        moved.moveMarkers(step.to, {0, 0, 1000, 65534});
        drawWavePicture(fresh, drawing(step.to));
        EXPECT_EQ(moved.image(), fresh.image()) << step.to.MarkA << ".." << step.to.MarkB;
    }
    drawWavePicture(bare, drawing({0, 0}));
    // The two pictures had their markers in different places, so they can only agree here if
    // erasing brings back the pixels under the lines and flags.
    bare.eraseMarkers();
    moved.eraseMarkers();
    EXPECT_EQ(moved.image(), bare.image()) << "erasing the markers restores the wave picture";
}

// The vertical view counts down from the top code 32767, so code 0 lies at 32767, the middle of
// both 0..65534 and 24576..40959. The level 16383 lies at 16384: at the lower edge of the top
// quarter, where it must still show, and above the zoomed range, where no blue pixel is expected.
TEST_F(WaveDrawingTest, WaveInBlueAndZeroLineOnlyWhenCodeZeroShows) {
    W_MakeDC(wave_, 0, 1000, 16383);
    struct Case {
        const char* name;
        ViewWindowRange view;
        int zeroRow;  // about where the zero line is; -1: none
    } cases[] = {
        {"whole_range_zero_in_middle", {0, 0, 1000, 65534}, 25},
        {"top_quarter_no_zero", {0, 0, 1000, 16383}, -1},
        {"zoomed_around_zero", {0, 24576, 1000, 40959}, 25},
    };
    for (const Case& c : cases) {
        WavePicture picture;
        picture.resize({kWidth, kHeight});
        WaveDrawing d = drawing({2000, 2000});  // markers outside: none drawn
        d.view = c.view;
        drawWavePicture(picture, d);
        int whiteRows = 0, blue = 0;
        for (int y = 0; y < kHeight; ++y) {
            if (picture.image().pixel(kWidth / 2, y) == kWhite) {
                ++whiteRows;
                EXPECT_NEAR(y, c.zeroRow, 1) << c.name;
            }
            if (picture.image().pixel(kWidth / 2, y) == qRgb(0, 0, 255)) ++blue;
        }
        EXPECT_EQ(whiteRows, c.zeroRow < 0 ? 0 : 1) << c.name;
        // The std::string makes this a comparison of text; two plain char pointers would compare
        // addresses.
        EXPECT_EQ(blue, c.name == std::string("zoomed_around_zero") ? 0 : 1) << c.name << ": the DC level";
    }
}

TEST(PreviewGrid, OneWhiteCentreLineAcrossThePicture) {
    QImage preview(kWidth, kHeight, QImage::Format_RGB32);
    preview.fill(Qt::black);
    Draw_PictureGrid(preview);
    int whiteRows = 0;
    for (int y = 0; y < kHeight; ++y) {
        int white = 0;
        for (int x = 0; x < kWidth; ++x) white += preview.pixel(x, y) == kWhite;
        if (white == 0) continue;
        ++whiteRows;
        EXPECT_NEAR(y, kHeight / 2, 1);
        EXPECT_GE(white, kWidth - 1) << "the line runs across the picture";
    }
    EXPECT_EQ(whiteRows, 1);
}

using MarkerReadouts = UnitRecordTest;

// Sample 100 holds 32767 and sample 0 holds 1111. Mark 100.5 still reads sample 100, while its X
// text keeps the fraction. In user units 500 samples make 5, so mark 100 shows the minimum 10 plus
// 1, but the span shows 5 without the minimum. Mark 1000 is one past the last sample, 999, and
// reads sample 0.
TEST_F(MarkerReadouts, SampleAtMarkerInEachUnitAndSpanWithoutUserMinimum) {
    // The wave slot, its index and the range are globals that other tests in the process use, so
    // they are saved here and put back at the end. The checks in between are EXPECTs, which do not
    // return early and skip that.
    const intptr_t savedWave = WaveHandle[0];
    const int16_t savedCur = CurWave;
    const EditRange savedRange = EditRanges[0];
    WaveHandle[0] = W_AllocMemory(1000);
    CurWave = 0;
    W_MakeDC(WaveHandle[0], 0, 1, 1111);
    W_MakeDC(WaveHandle[0], 100, 1, 32767);
    EditRanges[0] = {100, 600};
    struct Case {
        const char* name;
        int16_t xUnit, yUnit;
        double mark;
        const char *x, *y, *span;
    } cases[] = {
        {"index_code", 0, 0, 100, "100.0000", "32767.00", "500.0000"},
        {"time_volt", 1, 1, 100.5, "100.500u", "1.000000", "500.000u"},
        {"user_units_span_has_no_minimum", 2, 2, 100, "11.00000", "10.00000", "5.000000"},
        {"at_memory_size_shows_sample_zero", 0, 0, 1000, "1000.000", "1111.000", "500.0000"},
    };
    for (const Case& c : cases) {
        DeviceInfo.XUnit = c.xUnit;
        DeviceInfo.YUnit = c.yUnit;
        const MarkerTexts t = markerTexts(c.mark);
        EXPECT_EQ(t.x, QString::fromUtf8(c.x)) << c.name;
        EXPECT_EQ(t.y, QString::fromUtf8(c.y)) << c.name;
        EXPECT_EQ(markerSpanText(), QString::fromUtf8(c.span)) << c.name;
    }
    // The block is freed while the slot still holds it; restoring the slot first would lose the
    // test's handle and free the saved wave instead.
    W_FreeMemory(WaveHandle[0]);
    WaveHandle[0] = savedWave;
    CurWave = savedCur;
    EditRanges[0] = savedRange;
}

}  // namespace
