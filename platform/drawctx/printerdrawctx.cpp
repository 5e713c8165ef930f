#include "printerdrawctx.h"

#include <QPen>

namespace {
constexpr size_t kBatch = 4096;
}

PrinterDrawCtx::PrinterDrawCtx(QPainter& painter, double penWidthPx)
    : painter_(painter), penWidth_(penWidthPx) {
    ctx_.self = this;
    // Pens only keep their handles: the printout is black whatever colour
    // the library asks for.
    ctx_.CreatePen = [](void* s, int32_t, int32_t, uint32_t) -> intptr_t {
        return static_cast<PrinterDrawCtx*>(s)->nextPen_++;
    };
    ctx_.SelectObject = [](void* s, intptr_t pen) -> intptr_t {
        auto* self = static_cast<PrinterDrawCtx*>(s);
        if (pen <= 0 || pen >= self->nextPen_) return 0;
        const intptr_t old = self->current_;
        self->current_ = pen;
        return old;
    };
    ctx_.DeleteObject = [](void* s, intptr_t pen) -> int32_t {
        auto* self = static_cast<PrinterDrawCtx*>(s);
        return pen > 1 && pen < self->nextPen_ && pen != self->current_ ? 1 : 0;
    };
    ctx_.MoveToEx = [](void* s, int32_t x, int32_t y) {
        auto* self = static_cast<PrinterDrawCtx*>(s);
        self->posX_ = x;
        self->posY_ = y;
    };
    ctx_.LineTo = [](void* s, int32_t x, int32_t y) {
        auto* self = static_cast<PrinterDrawCtx*>(s);
        self->addLine(self->posX_, self->posY_, x, y);
        self->posX_ = x;
        self->posY_ = y;
    };
    ctx_.Polyline = [](void* s, const DrawPoint* p, int32_t n) {
        auto* self = static_cast<PrinterDrawCtx*>(s);
        if (!p) return;
        for (int32_t i = 0; i + 1 < n; ++i) self->addLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
    };
}

PrinterDrawCtx::~PrinterDrawCtx() { flush(); }

void PrinterDrawCtx::addLine(int x0, int y0, int x1, int y1) {
    if (x0 == x1 && y0 == y1) return;  // the end point is left out: nothing to draw
    // A printer pixel is far below what the eye sees, so the end point that
    // the window system leaves out is not worth a shortened line; a vertical
    // run of one pixel (a flat stretch of a wave) still shows as a dot.
    lines_.emplace_back(x0, y0, x1, y1);
    if (lines_.size() >= kBatch) flush();
}

void PrinterDrawCtx::flush() {
    if (lines_.empty() || !painter_.isActive()) {
        lines_.clear();
        return;
    }
    painter_.save();
    QPen pen(Qt::black);
    pen.setWidthF(penWidth_);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    painter_.restore();
    lines_.clear();
}
