// The main window's resize arithmetic at several window sizes and
// resolutions, without widgets.
#include <gtest/gtest.h>

#include <QStringList>

#include "window/MainLayout.h"

namespace {

// A designed layout in pixels; frames and panels on the window, the rest
// relative to their frame.
ControlRects designed() {
    // Built anew on each call, since the layout changes the rectangles in place. The four pattern
    // buttons take up 0 to 212 of their panel, and Txt_Pattern starts right there.
    return {
        {"Frm_Common", {1, 2, 796, 70}},        {"Frm_Wave", {1, 74, 796, 470}},
        {"Frm_Digital", {1, 74, 796, 470}},     {"Panel_Pos_X", {330, 12, 462, 26}},
        {"Panel_Pos_Y", {330, 40, 462, 26}},    {"Panel_Zoom(0)", {500, 5, 268, 26}},
        {"Panel_Zoom(1)", {600, 5, 150, 26}},   {"Pict_Wave_p", {86, 36, 600, 380}},
        {"Pict_Wave", {2, 2, 596, 376}},        {"VScroll", {700, 36, 16, 380}},
        {"HScroll(1)", {86, 420, 600, 16}},     {"Label_Start(0)", {86, 440, 120, 14}},
        {"Label_End(0)", {560, 440, 120, 14}},  {"Label_W_Max", {2, 36, 80, 14}},
        {"Label_W_Offs", {2, 200, 80, 14}},     {"Label_W_Min", {2, 400, 80, 14}},
        {"Pict_Digital_p", {44, 64, 600, 380}}, {"Pict_Digital", {2, 2, 596, 376}},
        {"HScroll(0)", {44, 420, 600, 16}},     {"Label_Start(1)", {44, 440, 120, 14}},
        {"Label_End(1)", {560, 440, 120, 14}},  {"Panel_Ptn", {44, 34, 590, 26}},
        {"Btn_Pattern(0)", {0, 1, 30, 24}},     {"Btn_Pattern(1)", {30, 1, 30, 24}},
        {"Btn_Pattern(2)", {60, 1, 72, 24}},    {"Btn_Pattern(3)", {132, 1, 80, 24}},
        {"Txt_Pattern", {212, 2, 378, 22}},     {"Label_D_Max", {4, 64, 36, 14}},
        {"Label_D_Min", {4, 430, 36, 14}},
    };
}

// The client size is in pixels; dpi only scales the distances given in twips. The name becomes
// part of the test's name, so it must be unique and free of blanks.
struct SizeCase {
    const char* name;
    QSize client;
    double dpi;
};

class MainLayoutTest : public ::testing::TestWithParam<SizeCase> {};

// What the user sees at any size: the frames stretch 3 pixels short of the
// right edge and 1 short of the bottom, the marker panels stay 5 pixels
// from the right edge, and inside each frame the picture, the scroll bars,
// the labels and the zoom panel keep their distances to the frame's edges.
TEST_P(MainLayoutTest, AnchorsHoldAtEverySize) {
    const SizeCase& c = GetParam();
    ControlRects r = designed();
    // Kept because layoutMainWindow() overwrites r; the checks for what must not move compare with
    // this copy.
    const ControlRects before = r;
    MainLayoutInput in;
    in.client = c.client;
    in.dpi = c.dpi;
    in.pictureFrameWidth = 2;
    const int x2 = layoutMainWindow(r, in);
    const int W = c.client.width(), H = c.client.height();
    // Expected distances go through the same conversion, and so the same rounding, as the layout.
    // At 96 dpi a pixel is 15 twips, so 100 twips give 7 pixels; at 144 dpi it is 10 twips and
    // they give 10.
    auto tw = [&](double twips) { return twipsToPixels(twips, c.dpi); };

    EXPECT_EQ(x2, W - 1);
    for (const char* frame : {"Frm_Wave", "Frm_Digital"}) {
        // Even at the designed client width of 798 the frames are fitted anew: they come out 795
        // wide, not 796.
        EXPECT_EQ(r[frame].width(), W - 3) << frame;
        // QRect::bottom() and right() name the last pixel inside, one less than top plus height or
        // left plus width. The + 1 here and below turns them into the edge itself.
        EXPECT_EQ(r[frame].bottom() + 1, H - 1) << frame << ": one pixel above the bottom";
        EXPECT_EQ(r[frame].topLeft(), before.at(frame).topLeft()) << frame << " keeps its place";
    }
    EXPECT_EQ(r["Frm_Common"].width(), W - 3);
    EXPECT_EQ(r["Frm_Common"].height(), before.at("Frm_Common").height());
    for (const char* panel : {"Panel_Pos_X", "Panel_Pos_Y"}) {
        EXPECT_EQ(r[panel].right() + 1, W - 5) << panel;
        EXPECT_EQ(r[panel].top(), before.at(panel).top()) << panel;
    }

    // Wave frame.
    const QRect wave = r["Frm_Wave"];
    const QRect pict = r["Pict_Wave_p"];
    // Controls in a frame have positions relative to it, so they are compared with the frame's
    // width and height, not with its place in the window.
    EXPECT_EQ(r["Panel_Zoom(0)"].right() + 1, wave.width() - tw(100));
    EXPECT_EQ(pict.topLeft(), before.at("Pict_Wave_p").topLeft());
    // The 150 twips are the gap of 50 before the scroll bar and 100 after it. For a 795 pixel
    // frame at 96 dpi the picture ends at 795 - 16 - 10 = 769, and the bar runs from 772 to 788.
    EXPECT_EQ(pict.right() + 1 + r["VScroll"].width() + tw(150), wave.width());
    EXPECT_EQ(pict.bottom() + 1, wave.height() - tw(600));
    EXPECT_EQ(r["VScroll"].left(), pict.right() + 1 + tw(50));
    EXPECT_EQ(r["VScroll"].top(), pict.top());
    EXPECT_EQ(r["VScroll"].height(), pict.height());
    EXPECT_EQ(r["Label_W_Max"].right() + 1, pict.left() - tw(20));
    EXPECT_EQ(r["Label_W_Max"].top(), pict.top());
    EXPECT_EQ(r["Label_W_Min"].bottom() + 1, pict.bottom() + 1);
    // Centres the label on the picture, with each half cut to whole pixels on its own. A picture
    // 394 high at top 36 puts a 14 pixel label at 36 + 197 - 7 = 226.
    EXPECT_EQ(r["Label_W_Offs"].top(), pict.top() + pict.height() / 2 - r["Label_W_Offs"].height() / 2);
    EXPECT_EQ(r["HScroll(1)"].bottom() + 1, wave.height() - tw(300));
    EXPECT_EQ(r["HScroll(1)"].width(), pict.width());
    EXPECT_EQ(r["HScroll(1)"].left(), before.at("HScroll(1)").left());
    EXPECT_EQ(r["Label_Start(0)"].bottom() + 1, wave.height() - tw(100));
    EXPECT_EQ(r["Label_End(0)"].right() + 1, wave.width() - tw(140) - r["VScroll"].width());
    // The picture lies inside a border of pictureFrameWidth, 2 pixels on each side, so it loses 4
    // in both directions.
    EXPECT_EQ(r["Pict_Wave"], QRect(2, 2, pict.width() - 4, pict.height() - 4)) << "inside the border";

    // Digital frame.
    const QRect digital = r["Frm_Digital"];
    const QRect dpict = r["Pict_Digital_p"];
    EXPECT_EQ(r["Panel_Zoom(1)"].right() + 1, digital.width() - tw(60));
    // There is no vertical scroll bar in this frame, so the picture reaches to 100 twips from the
    // edge.
    EXPECT_EQ(dpict.right() + 1, digital.width() - tw(100));
    EXPECT_EQ(dpict.bottom() + 1, digital.height() - tw(600));
    EXPECT_EQ(r["Panel_Ptn"].width(), dpict.width() - tw(10));
    // The sum is the widths of the four buttons, which do not stretch; the text box takes all the
    // change in width.
    EXPECT_EQ(r["Txt_Pattern"].width(), r["Panel_Ptn"].width() - (30 + 30 + 72 + 80));
    EXPECT_EQ(r["Txt_Pattern"].left(), before.at("Txt_Pattern").left()) << "the buttons keep their places";
    EXPECT_EQ(r["Label_D_Min"].bottom(), dpict.bottom());
    EXPECT_EQ(r["Label_D_Max"], before.at("Label_D_Max"));
    EXPECT_EQ(r["HScroll(0)"].bottom() + 1, digital.height() - tw(300));
    EXPECT_EQ(r["HScroll(0)"].width(), dpict.width());
    EXPECT_EQ(r["Label_Start(1)"].bottom() + 1, digital.height() - tw(100));
    // The width used is that of Label_End(0). Both labels are 120 pixels wide in designed(), so
    // the right edge also ends 140 twips before the frame's.
    EXPECT_EQ(r["Label_End(1)"].left(), digital.width() - r["Label_End(0)"].width() - tw(140));
    EXPECT_EQ(r["Pict_Digital"], QRect(2, 2, dpict.width() - 4, dpict.height() - 4)) << "inside the border";
}

// The last case uses the same designed pixels at 144 dpi, where the twip distances are half as
// large again, so a distance fixed in pixels would fail there.
INSTANTIATE_TEST_SUITE_P(Sizes, MainLayoutTest,
                         ::testing::Values(SizeCase{"Designed", {798, 545}, 96.0},
                                           SizeCase{"Large", {1280, 900}, 96.0},
                                           SizeCase{"Smallest", {605, 392}, 96.0},
                                           SizeCase{"HighResolution", {1600, 1100}, 144.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window far too small for its controls still gives no negative sizes.
TEST(MainLayout, TinyClientGivesNoNegativeSize) {
    ControlRects r = designed();
    MainLayoutInput in;
    // The frames come out 7 pixels wide here, while the wave picture alone starts at 86, so plain
    // subtraction would give widths below zero.
    in.client = {10, 20};
    layoutMainWindow(r, in);
    for (const auto& [name, rect] : r) {
        EXPECT_GE(rect.width(), 0) << name.toStdString();
        EXPECT_GE(rect.height(), 0) << name.toStdString();
    }
}

// Width and height are raised separately, each only when it is too small. The exact minimum must
// come back unchanged although 613 pixels are only 9195 twips, a little under 9200.
TEST(MainLayout, MinimumOuterSize) {
    struct Case {
        const char* name;
        QSize outer;
        double dpi;
        QSize expected;
    };
    // 9200 x 6230 twips: 613 x 415 pixels at 96 dpi (6230 * 96 / 1440 =
    // 415.33), 920 x 623 at 144 dpi.
    const Case cases[] = {
        {"narrow keeps height", {533, 600}, 96, {613, 600}},  // 8000 twips wide
        {"low keeps width", {700, 333}, 96, {700, 415}},      // 5000 twips high
        {"both too small", {100, 100}, 96, {613, 415}},
        {"exactly the minimum", {613, 415}, 96, {613, 415}},
        {"large unchanged", {1200, 900}, 96, {1200, 900}},
        {"high resolution", {800, 600}, 144, {920, 623}},
    };
    for (const Case& c : cases) EXPECT_EQ(minimumOuterSize(c.outer, c.dpi), c.expected) << c.name;
}

// An inch has 1440 twips, so pixels are twips * dpi / 1440, rounded to whole pixels with halves to
// even.
TEST(MainLayout, TwipsConversion) {
    EXPECT_EQ(twipsToPixels(1440, 96), 96);
    EXPECT_EQ(twipsToPixels(150, 96), 10);
    EXPECT_EQ(twipsToPixels(60, 96), 4);
    EXPECT_EQ(twipsToPixels(20, 96), 1);    // 1.333
    EXPECT_EQ(twipsToPixels(7.5, 96), 0);   // 0.5: halves to even
    EXPECT_EQ(twipsToPixels(22.5, 96), 2);  // 1.5
    // The way back does not round, but what was lost before stays lost: 9200 twips give 613
    // pixels, and those give 9195.
    EXPECT_DOUBLE_EQ(pixelsToTwips(613, 96), 9195);
    // A resolution of zero gives 0 instead of a division by zero.
    EXPECT_EQ(pixelsToTwips(10, 0), 0.0);
}

}  // namespace
