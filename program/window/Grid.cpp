/*
 * Draws evenly spaced division lines through the function table of a DrawCtx. Grid::Drow works out
 * each position from the picture's size, rounds it to a pixel and passes it to GridPens, which
 * makes a pen the first time a colour is needed. When Drow returns, the destructor of GridPens
 * gives the context its former pen back and deletes the ones it made.
 */
#include "Grid.h"

#include <QWidget>
#include <cmath>

namespace {

// Grid positions round to the nearest pixel, halves to the even neighbour
// (62.5 gives 62); saturated, NaN gives 0.
int32_t roundHalfEven(double v) {
    if (!(v == v)) return 0;
    // The limits are tested before the cast, because converting a double outside the int32_t range
    // is undefined.
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    const double r = std::nearbyint(v);  // the default rounding mode: to even
    return static_cast<int32_t>(r);
}

class GridPens {
public:
    explicit GridPens(const DrawCtx* dc) : dc_(dc) {}
    ~GridPens() {
        // The caller's pen goes back first, so that no pen is still selected when it is deleted.
        // Until a first pen is made, callers_ holds nothing to restore.
        if (made_) dc_->SelectObject(dc_->self, callers_);
        for (int i = 0; i < made_; ++i) dc_->DeleteObject(dc_->self, pens_[i]);
    }
    void line(uint32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        select(colour);
        dc_->MoveToEx(dc_->self, x1, y1);
        dc_->LineTo(dc_->self, x2, y2);
    }

private:
    void select(uint32_t colour) {
        for (int i = 0; i < made_; ++i)
            if (colours_[i] == colour) {
                if (selected_ != pens_[i]) dc_->SelectObject(dc_->self, pens_[i]);
                selected_ = pens_[i];
                return;
            }
        const intptr_t pen = dc_->CreatePen(dc_->self, DRAWCTX_PEN_SOLID, 1, colour);
        const intptr_t before = dc_->SelectObject(dc_->self, pen);
        if (made_ == 0) callers_ = before;
        pens_[made_] = pen;
        colours_[made_] = colour;
        ++made_;
        selected_ = pen;
    }

    const DrawCtx* dc_;
    // Four slots are enough: Drow uses at most two line colours and two centre colours, and equal
    // colours share one pen.
    intptr_t pens_[4] = {};
    uint32_t colours_[4] = {};
    int made_ = 0;
    intptr_t callers_ = 0;
    intptr_t selected_ = 0;
};

}  // namespace

void Grid::Drow(const DrawCtx* dc, double width, double height) const {
    if (!dc) return;
    GridPens pens(dc);
    // A count below 1 draws nothing in its direction.
    const int32_t w = roundHalfEven(width);
    if (yCount_ >= 1) {
        // Inner lines only: height 400 with 8 divisions gives y = 50, 100 and so on to 350, with
        // none on the edges.
        for (int i = 1; i <= yCount_ - 1; ++i) {
            const int32_t y = roundHalfEven(height / yCount_ * i);
            pens.line(yLineColor_, 0, y, w, y);
        }
        if (yCount_ % 2 == 0) {
            const int32_t y = roundHalfEven(height / 2);
            pens.line(yCenterColor_, 0, y, w, y);
        }
    }
    const int32_t h = roundHalfEven(height);
    if (xCount_ >= 1) {
        for (int i = 1; i <= xCount_ - 1; ++i) {
            const int32_t x = roundHalfEven(width / xCount_ * i);
            pens.line(xLineColor_, x, 0, x, h);
        }
        if (xCount_ % 2 == 0) {
            const int32_t x = roundHalfEven(width / 2);
            pens.line(xCenterColor_, x, 0, x, h);
        }
    }
}

void Grid::Drow(const DrawCtx* dc, const QWidget& picture) const {
    Drow(dc, picture.width(), picture.height());
}
