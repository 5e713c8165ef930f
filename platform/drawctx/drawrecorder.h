// A device context that only records the calls made through it, for tests.
#ifndef ONDREL_PLATFORM_DRAWRECORDER_H
#define ONDREL_PLATFORM_DRAWRECORDER_H

#include <cstdint>
#include <ostream>
#include <vector>

#include "drawctx.h"

// Each call through the function table is appended to one list, so a test can check what drawing
// code asked for without looking at pixels. DrawRecorder fills the table with lambdas that find
// their object through the self pointer; DrawOp is the record they push. The selected pen and the
// created colours are kept beside the list. Hand ctx() to the drawing code first, then read ops,
// strokes() or currentPen().
struct DrawOp {
    enum Kind { Create, Select, Delete, Move, Line, Poly } kind;
    int32_t x = 0;  // Move, Line; pen width for Create
    int32_t y = 0;
    intptr_t pen = 0;               // Create (the new pen), Select, Delete
    uint32_t colour = 0;            // Create
    std::vector<DrawPoint> points;  // Poly

    // The pen counts too: a line recorded with pen 1 selected differs from line(3, 4), whose pen
    // is 0.
    bool operator==(const DrawOp& o) const {
        if (kind != o.kind || x != o.x || y != o.y || pen != o.pen || colour != o.colour) return false;
        if (points.size() != o.points.size()) return false;
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].x != o.points[i].x || points[i].y != o.points[i].y) return false;
        return true;
    }
    static DrawOp move(int32_t x, int32_t y) { return {Move, x, y, 0, 0, {}}; }
    static DrawOp line(int32_t x, int32_t y) { return {Line, x, y, 0, 0, {}}; }
    friend std::ostream& operator<<(std::ostream& os, const DrawOp& op) {
        // Indexed by kind, so the order must follow the enum.
        static const char* names[] = {"Create", "Select", "Delete", "Move", "Line", "Poly"};
        os << names[op.kind] << "(";
        if (op.kind == Move || op.kind == Line) os << op.x << "," << op.y;
        // Back to decimal at the end, as the base would otherwise stay set on the caller's stream.
        if (op.kind == Create) os << "pen " << op.pen << " colour " << std::hex << op.colour << std::dec;
        if (op.kind == Select || op.kind == Delete) os << "pen " << op.pen;
        if (op.kind == Poly)
            for (const auto& p : op.points) os << " " << p.x << "," << p.y;
        return os << ")";
    }
};

class DrawRecorder {
public:
    // The pen selected before any call; CreatePen numbers the pens from 1.
    static constexpr intptr_t kInitialPen = 1000;

    DrawRecorder() {
        ctx_.self = this;
        ctx_.CreatePen = [](void* s, int32_t, int32_t width, uint32_t colour) -> intptr_t {
            auto* r = static_cast<DrawRecorder*>(s);
            // Incremented before use, so the first pen is 1; a handle is not reused after a
            // delete.
            const intptr_t pen = ++r->lastPen_;
            r->ops.push_back({DrawOp::Create, width, 0, pen, colour, {}});
            // The handle is the index: pen 1 makes two slots, and slot 0 stays 0.
            r->colours_.resize(static_cast<size_t>(pen) + 1);
            r->colours_[static_cast<size_t>(pen)] = colour;
            return pen;
        };
        ctx_.SelectObject = [](void* s, intptr_t pen) -> intptr_t {
            auto* r = static_cast<DrawRecorder*>(s);
            r->ops.push_back({DrawOp::Select, 0, 0, pen, 0, {}});
            // Takes whatever handle it is given, even a deleted one, and returns the one before.
            const intptr_t old = r->current_;
            r->current_ = pen;
            return old;
        };
        ctx_.DeleteObject = [](void* s, intptr_t pen) -> int32_t {
            // Reports success for whatever handle it gets; the colour stays available to
            // colourOf().
            static_cast<DrawRecorder*>(s)->ops.push_back({DrawOp::Delete, 0, 0, pen, 0, {}});
            return 1;
        };
        ctx_.MoveToEx = [](void* s, int32_t x, int32_t y) {
            static_cast<DrawRecorder*>(s)->ops.push_back(DrawOp::move(x, y));
        };
        ctx_.LineTo = [](void* s, int32_t x, int32_t y) {
            auto* r = static_cast<DrawRecorder*>(s);
            r->ops.push_back(DrawOp::line(x, y));
            // Stamps the line with the pen selected now; moves and polylines keep pen 0.
            r->ops.back().pen = r->current_;
        };
        ctx_.Polyline = [](void* s, const DrawPoint* p, int32_t n) {
            DrawOp op{DrawOp::Poly, 0, 0, 0, 0, {}};
            // A null array or a count below 1 is still recorded, with no points.
            if (p && n > 0) op.points.assign(p, p + n);
            static_cast<DrawRecorder*>(s)->ops.push_back(op);
        };
    }
    // The table's self points at this object, so a copied table would go on recording into the
    // original.
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    const DrawCtx* ctx() const { return &ctx_; }
    intptr_t currentPen() const { return current_; }
    // The colour a pen was created with (0 for the initial pen).
    uint32_t colourOf(intptr_t pen) const {
        return pen > 0 && static_cast<size_t>(pen) < colours_.size() ? colours_[static_cast<size_t>(pen)] : 0;
    }
    // Only the moves and lines, in order.
    std::vector<DrawOp> strokes() const {
        // The copies carry pen 0, so they compare equal to values made by move() and line().
        std::vector<DrawOp> out;
        for (const auto& op : ops)
            if (op.kind == DrawOp::Move || op.kind == DrawOp::Line)
                out.push_back({op.kind, op.x, op.y, 0, 0, {}});
        return out;
    }

    std::vector<DrawOp> ops;

private:
    DrawCtx ctx_{};
    intptr_t lastPen_ = 0;
    intptr_t current_ = kInitialPen;
    std::vector<uint32_t> colours_;
};

#endif
