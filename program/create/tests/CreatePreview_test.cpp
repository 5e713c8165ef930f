/*
 * Checks how a mouse drag on the preview edits a page's parameters and how a wave is painted into
 * the preview picture. A press chooses the drag mode from the position, the wave kind, the button
 * and the modifiers, and fixes the change per pixel. Each move turns the distance from a reference
 * point into new parameter values and returns a mask in which bit n stands for Param[n]; release
 * ends the drag. The pointer shape follows the same zones of the picture but needs no press.
 */
#include "create/CreatePreview.h"

#include <gtest/gtest.h>

#include <QImage>

#include "brontal.h"
#include "globalmem.h"

namespace {

constexpr float kW = 400, kH = 200;  // q = 50 from the top and bottom, half width 200

// The picture is 400 by 200, so y = 50 and y = 150 still count as outer, while 50.5 is in the
// middle band. There x = 200 is the left half and 201 the right. Only square and triangle have a
// shape to drag, so a sine on the right half drags phase and offset.
TEST(PreviewDrag, WhereThePressLandsDecidesTheMode) {
    struct Case {
        const char* name;
        float x, y;
        int kind;
        int16_t mode;
        double stepX;
    };
    const Case cases[] = {
        {"top_border_of_the_middle_band_is_outer", 10, 50, kWaveSin, PreviewDrag::kCycleAmpl, 0.02},
        {"bottom_border_is_outer", 10, 150, kWaveSin, PreviewDrag::kCycleAmpl, 0.02},
        {"just_inside_the_middle_band", 10, 50.5f, kWaveSin, PreviewDrag::kPhaseOffset, 360.0 / 400 / 4},
        {"half_width_is_the_left_half", 200, 100, kWaveSquare, PreviewDrag::kPhaseOffset, 360.0 / 400 / 4},
        {"right_half_square", 201, 100, kWaveSquare, PreviewDrag::kShape, 360.0 / 400 / 4},
        {"right_half_triangle", 300, 100, kWaveTriangle, PreviewDrag::kShape, 360.0 / 400 / 4},
        {"right_half_sin_is_phase", 300, 100, kWaveSin, PreviewDrag::kPhaseOffset, 360.0 / 400 / 4},
        {"dc_outer", 300, 10, kWaveDC, PreviewDrag::kCycleAmpl, 0.02},
    };
    for (const Case& c : cases) {
        PreviewDrag drag;
        ASSERT_TRUE(drag.press(Qt::LeftButton, Qt::NoModifier, c.x, c.y, kW, kH, c.kind)) << c.name;
        EXPECT_EQ(drag.DragMode, c.mode) << c.name;
        EXPECT_DOUBLE_EQ(drag.DragStepX, c.stepX) << c.name;
        // The vertical step depends on the height alone, the same in each mode: 65534 / 200 / 4 =
        // 81.9175 codes per pixel.
        EXPECT_DOUBLE_EQ(drag.DragStepY, 65534.0 / 200 / 4) << c.name;
    }
}

// A refused press must leave the drag idle, so that later moves change nothing. Width and height
// are divisors of the steps, which is why an empty picture is refused as well.
TEST(PreviewDrag, OtherButtonsModifiersExpressionsAndEmptyPicturesStartNothing) {
    struct Case {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int kind;
        float w, h;
    };
    const Case cases[] = {
        {"right_button", Qt::RightButton, Qt::NoModifier, kWaveSin, kW, kH},
        {"middle_button", Qt::MiddleButton, Qt::NoModifier, kWaveSin, kW, kH},
        {"shift", Qt::LeftButton, Qt::ShiftModifier, kWaveSin, kW, kH},
        {"ctrl", Qt::LeftButton, Qt::ControlModifier, kWaveSin, kW, kH},
        {"alt", Qt::LeftButton, Qt::AltModifier, kWaveSin, kW, kH},
        {"expression_page", Qt::LeftButton, Qt::NoModifier, kWaveExpression, kW, kH},
        {"no_width", Qt::LeftButton, Qt::NoModifier, kWaveSin, 0, kH},
        {"no_height", Qt::LeftButton, Qt::NoModifier, kWaveSin, kW, 0},
    };
    for (const Case& c : cases) {
        PreviewDrag drag;
        EXPECT_FALSE(drag.press(c.button, c.modifiers, 10, 10, c.w, c.h, c.kind)) << c.name;
        CreatePage page;
        // Distinct values in the first eight parameters make a change to one of them visible.
        page.Param = {1, 2, 3, 4, 5, 6, 7, 8, 0};
        EXPECT_EQ(drag.move(100, 100, page), 0u) << c.name;
        EXPECT_EQ(page.Param, (std::array<double, 9>{1, 2, 3, 4, 5, 6, 7, 8, 0})) << c.name;
    }
    // A keypad modifier is no reason to refuse.
    PreviewDrag drag;
    EXPECT_TRUE(drag.press(Qt::LeftButton, Qt::KeypadModifier, 10, 10, kW, kH, kWaveSin));
}

// Screen y grows downwards, so moving up raises amplitude and offset. Moving right lowers cycle
// and phase but raises symmetry, duty and transition. For example, 100 pixels right at 0.02 cycles
// per pixel takes 5 cycles to 3, and 8 pixels right at 0.225 takes duty from 50 to 51.8.
TEST(PreviewDrag, StepsPerMode) {
    struct Case {
        const char* name;
        float x0, y0;
        int kind;
        float dx, dy;  // screen movement
        int param;
        double expected;
    };
    // Defaults: Offset 0, Ampl 65534, Cycle 5, Phase 0, Symm/Duty 50, Transition 0.
    const double stepY = 65534.0 / 200 / 4, stepX = 360.0 / 400 / 4;
    const Case cases[] = {
        {"cycle_100_px_right_5_to_3", 10, 10, kWaveSin, 100, 0, kParamCycle, 3},
        {"amplitude_up", 10, 10, kWaveSin, 0, -10, kParamAmpl, 65534 + 10 * stepY},
        {"phase_right_lowers", 10, 100, kWaveSin, 10, 0, kParamPhase, -10 * stepX},
        {"offset_up", 10, 100, kWaveSin, 0, -4, kParamOffset, 4 * stepY},
        {"symmetry_right_raises", 300, 100, kWaveTriangle, 8, 0, kParamSymm, 50 + 8 * stepX},
        {"duty_right_raises", 300, 100, kWaveSquare, 8, 0, kParamDuty, 50 + 8 * stepX},
        {"transition_with_duty", 300, 100, kWaveSquare, 8, 0, kParamTransition, 8 * stepX},
        {"noise_outer_changes_hidden_cycle", 10, 10, kWaveNoise, 50, 0, kParamCycle, 4},
        {"phase_leaves_360_freely", 10, 100, kWaveSin, -2000, 0, kParamPhase, 2000 * stepX},
    };
    for (const Case& c : cases) {
        CreatePage page;
        // In the order of the parameter indices: offset 0, size 100, amplitude 65534, cycle 5,
        // phase 0, symmetry 50, duty 50, transition 0.
        page.Param = {0, 100, 65534, 5, 0, 50, 50, 0, 0};
        PreviewDrag drag;
        ASSERT_TRUE(drag.press(Qt::LeftButton, Qt::NoModifier, c.x0, c.y0, kW, kH, c.kind)) << c.name;
        const unsigned changed = drag.move(c.x0 + c.dx, c.y0 + c.dy, page);
        EXPECT_NEAR(page.Param[size_t(c.param)], c.expected, 1e-9) << c.name;
        // Tests the expected bit only, since one drag may change several parameters, as duty and
        // transition do together.
        EXPECT_TRUE(changed & (1u << c.param)) << c.name;
    }
}

// Once a step would take the cycle below 0.1, the value and the horizontal reference both stay.
// Without a held reference, the user would have to drag back over the whole overshoot before the
// value rose again.
TEST(PreviewDrag, CycleFloorHoldsTheReference) {
    CreatePage page;
    page.Param = {0, 100, 65534, 1, 0, 50, 50, 0, 0};
    PreviewDrag drag;
    ASSERT_TRUE(drag.press(Qt::LeftButton, Qt::NoModifier, 100, 10, kW, kH, kWaveSin));
    float x = 100;
    // Starting from 1, the ninth step reaches 0.1 and the tenth would reach 0, so that one is
    // refused.
    for (int i = 0; i < 10; ++i) drag.move(x += 5, 10, page);  // 0.1 per step
    EXPECT_NEAR(page.Param[kParamCycle], 0.1, 1e-9) << "stops at its last value of 0.1 or more";
    const float held = drag.DragX;
    drag.move(x += 20, 10, page);
    EXPECT_NEAR(page.Param[kParamCycle], 0.1, 1e-9);
    EXPECT_EQ(drag.DragX, held) << "the horizontal reference stays at the floor";
    // Moving back to the left raises it again from there.
    drag.move(held - 10, 10, page);
    // 10 pixels left of the held reference give 10 * 0.02 = 0.2 on top of 0.1.
    EXPECT_NEAR(page.Param[kParamCycle], 0.3, 1e-9);
    drag.release();
    EXPECT_EQ(drag.move(0, 0, page), 0u);
}

// The kind is looked at before the zone: an expression page shows the arrow even in the outer
// band. A DC page leaves the pointer unchanged there, although a press at such a place does start
// a drag.
TEST(PreviewDrag, Pointers) {
    using P = PreviewDrag::Pointer;
    struct Case {
        const char* name;
        float x, y;
        int kind;
        P pointer;
    };
    const Case cases[] = {
        {"expression_anywhere", 10, 10, kWaveExpression, P::Arrow},
        {"outer_sin", 10, 10, kWaveSin, P::SizeFDiag},
        {"outer_dc_unchanged", 10, 190, kWaveDC, P::Unchanged},
        {"middle_right_square", 300, 100, kWaveSquare, P::SizeHor},
        {"middle_right_sin", 300, 100, kWaveSin, P::SizeAll},
        {"middle_left_triangle", 100, 100, kWaveTriangle, P::SizeAll},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewDrag::pointerAt(c.x, c.y, kW, kH, c.kind), c.pointer) << c.name;
}

// 100 samples are squeezed into 50 columns. The full-scale value 32767 lands on row 0, and the
// centre line on row 10 of the 20.
TEST(CreatePreviewDrawing, SegmentAcrossThePicture) {
    const intptr_t wave = W_AllocMemory(100);
    W_MakeDC(wave, 0, 100, 32767);  // top row
    // A new QImage has undefined pixels, so the black background must come from the drawing
    // itself.
    QImage picture(50, 20, QImage::Format_RGB32);
    Draw_Wave_Create(picture, wave, 0, 100);
    EXPECT_EQ(picture.pixel(25, 0), qRgb(0, 0, 255)) << "the wave in blue at the top";
    EXPECT_EQ(picture.pixel(25, 10), qRgb(255, 255, 255)) << "the centre line in white";
    EXPECT_EQ(picture.pixel(25, 15), qRgb(0, 0, 0)) << "black elsewhere";
    // A page of size 0 leaves only the centre line.
    Draw_Wave_Create(picture, wave, 0, 0);
    // The blue line of the first drawing is gone, so each call repaints the whole picture.
    EXPECT_EQ(picture.pixel(25, 0), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(25, 10), qRgb(255, 255, 255));
    W_FreeMemory(wave);
}

}  // namespace
