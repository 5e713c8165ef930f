// The division grid of the wave view: evenly spaced vertical and horizontal
// lines over a picture, with a centre line in each direction whose count of
// divisions is even.
#ifndef ONDREL_WINDOW_GRID_H
#define ONDREL_WINDOW_GRID_H

#include <cstdint>

#include "drawctx.h"

class QWidget;

class Grid {
public:
    Grid() = default;

    // Draws the grid over a picture `width` x `height` (its outer size, used
    // directly as drawing coordinates) with one-pixel solid pens in the grid
    // colours; the context's drawing mode applies. Clears nothing.
    void Drow(const DrawCtx* dc, double width, double height) const;
    // The same for a picture widget, by its outer size.
    void Drow(const DrawCtx* dc, const QWidget& picture) const;

    int16_t XCount() const { return xCount_; }
    void setXCount(int16_t count) { xCount_ = count; }
    int16_t YCount() const { return yCount_; }
    void setYCount(int16_t count) { yCount_ = count; }
    // Colours are 0x00BBGGRR.
    uint32_t XCenterColor() const { return xCenterColor_; }
    void setXCenterColor(uint32_t colour) { xCenterColor_ = colour; }
    uint32_t YCenterColor() const { return yCenterColor_; }
    void setYCenterColor(uint32_t colour) { yCenterColor_ = colour; }

private:
    static constexpr uint32_t kLightGrey = 0xD0D0D0;

    int16_t xCount_ = 10;
    int16_t yCount_ = 8;
    uint32_t xCenterColor_ = kLightGrey;
    uint32_t yCenterColor_ = kLightGrey;
    uint32_t xLineColor_ = kLightGrey;
    uint32_t yLineColor_ = kLightGrey;
};

#endif
