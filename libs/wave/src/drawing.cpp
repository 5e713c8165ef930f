// Drawing of waves, centre lines and logic lanes into a device context.
// A view is reduced to at most three points per pixel column before
// anything is drawn, so the cost follows the width, not the sample count.
#include <bit>
#include <new>
#include <vector>

#include "brontal.h"
#include "sample_math.h"

using namespace brontal;

namespace {

// A pixel coordinate from a floored double: kept within -32768..32767 so that
// coordinates stay in the window system's range; NaN gives 0.
inline int32_t pixel(double floored) {
    if (!(floored == floored)) return 0;
    if (floored > 32767.0) return 32767;
    if (floored < -32768.0) return -32768;
    return static_cast<int32_t>(floored);
}

// A coordinate plus an offset, kept within 32 bits.
inline int32_t shifted(int64_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

class Pen {
public:
    explicit Pen(const DrawCtx* dc) : dc_(dc) {}
    void move(int32_t x, int32_t y) const { dc_->MoveToEx(dc_->self, x, y); }
    void line(int32_t x, int32_t y) const { dc_->LineTo(dc_->self, x, y); }
    void polyline(const std::vector<DrawPoint>& pts) const {
        if (!pts.empty()) dc_->Polyline(dc_->self, pts.data(), static_cast<int32_t>(pts.size()));
    }

private:
    const DrawCtx* dc_;
};

bool usable(const DrawCtx* dc) {
    return dc && dc->MoveToEx && dc->LineTo && dc->Polyline && dc->CreatePen && dc->SelectObject &&
           dc->DeleteObject;
}

// Reads the samples of a column, never outside the block: the first sample
// of a column is always taken, the rest only where they exist.
struct Samples {
    const int16_t* p;
    int64_t length;

    int16_t at(int64_t i) const { return p[std::clamp<int64_t>(i, 0, length - 1)]; }

    void minMax(int64_t first, int64_t end, int16_t& lo, int16_t& hi) const {
        lo = hi = at(first);
        const int64_t b = std::max<int64_t>(first + 1, 0);
        const int64_t e = std::min<int64_t>(end, length);
        for (int64_t i = b; i < e; ++i) {
            lo = std::min(lo, p[i]);
            hi = std::max(hi, p[i]);
        }
    }
};

// The column point list: room for three points a column; false when the
// memory is refused (then nothing is drawn).
bool reservePoints(std::vector<DrawPoint>& pts, int32_t width) {
    try {
        pts.reserve(static_cast<size_t>(width) * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Stores the extremes of column c: when columns are narrower than a sample,
// a hold point at the previous level first (unless the column is flat at
// it); then the extreme nearer the previous level (on a tie the smaller y),
// and the other one when they differ.
void storeColumn(std::vector<DrawPoint>& pts, int32_t c, int32_t ymin, int32_t ymax, bool narrow) {
    const int32_t prev = pts.empty() ? 0 : pts.back().y;
    if (narrow && c > 0 && !(prev == ymin && prev == ymax)) pts.push_back({c, prev});
    int32_t y1 = ymin, y2 = ymax;
    if (c > 0 && ymin != ymax && std::abs(ymax - prev) < std::abs(ymin - prev)) std::swap(y1, y2);
    pts.push_back({c, y1});
    if (y2 != y1) pts.push_back({c, y2});
}

// Column points of a zoomed view.
template <typename YOf>
bool zoomedColumns(const Samples& s, int64_t first, double count, int32_t width, YOf yOf,
                   std::vector<DrawPoint>& pts) {
    if (!reservePoints(pts, width)) return false;
    const double step = count / width;
    double pos = 0.0;
    for (int32_t c = 0; c < width; ++c) {
        const double next = pos + step;
        int16_t lo, hi;
        s.minMax(first + floorPos(pos), first + floorPos(next), lo, hi);
        const int32_t ya = yOf(hi), yb = yOf(lo);
        storeColumn(pts, c, std::min(ya, yb), std::max(ya, yb), step < 1);
        pos = next;
    }
    return true;
}

// Draws column points with clipping to the area: every column shows a
// vertical run from the previous level to its own, lines ending one pixel
// short of their end point; a run that leaves the area stops at its edge.
void drawClipped(const Pen& pen, const std::vector<DrawPoint>& pts, int32_t height) {
    if (pts.empty()) return;
    pen.move(pts[0].x, std::clamp(pts[0].y, 0, height - 1));
    int32_t prev = pts[0].y;
    bool inside = pts[0].y >= 0 && pts[0].y < height;
    for (size_t i = 1; i < pts.size(); ++i) {
        const int32_t x = pts[i].x, y = pts[i].y, before = pts[i - 1].y;
        pen.move(x, prev);
        if (y < 0) {
            if (!inside && before <= height - 1)
                pen.move(x, 0);
            else
                pen.line(x, -1);
            prev = 0;
            inside = false;
        } else if (y > height) {
            prev = height - 1;
            if (!inside && before >= 0)
                pen.move(x, height - 1);
            else
                pen.line(x, height);
            inside = false;
        } else if (y == height) {
            pen.line(x, height);
            prev = height - 1;
            inside = false;
        } else {
            pen.line(x, prev > y ? y - 1 : y + 1);
            prev = y;
            inside = true;
        }
    }
}

intptr_t drawZoomed(const DrawCtx* dc, intptr_t wave, double start, double top, double count, double span,
                    int32_t width, int32_t height, int32_t layout) {
    if (!(count > 0) || !usable(dc) || width <= 0 || height <= 0) return 0;
    Block<int16_t> b(wave);
    if (!b) return 0;
    const double scale = height / span;
    double s = scale, o = 0;
    switch (layout) {
        case 1:
            s = scale * 0.5;
            break;
        case 2:
            s = scale * 0.5, o = scale * 32767;
            break;
        case 3:
            s = -scale, o = scale * 65534;
            break;
        case 4:
            s = -scale * 0.5, o = scale * 32767;
            break;
        case 5:
            s = -scale * 0.5, o = scale * 65534;
            break;
        default:
            break;
    }
    auto yOf = [=](int32_t x) { return pixel(std::floor(((32767 - x) - top) * s + o)); };
    std::vector<DrawPoint> pts;
    if (!zoomedColumns(Samples{b.data(), b.length}, ceilPos(start), count, width, yOf, pts)) return 0;
    drawClipped(Pen(dc), pts, height);
    return wave;
}

// Full-scale y of a code.
inline int32_t fullScaleY(int32_t x, int32_t height) {
    return pixel(std::floor((32767 - x) * static_cast<double>(height) * (1.0 / 65534.0)));
}

// The full-scale rows of the samples round(pos) .. round(next) - 1 (the
// first always taken), each shown no lower than the last row.
void fullScaleRows(const Samples& s, double pos, double next, int32_t height, int32_t& ymin, int32_t& ymax) {
    int16_t lo, hi;
    s.minMax(roundHalfUp(pos), roundHalfUp(next), lo, hi);
    ymin = std::min(fullScaleY(hi, height), height - 1);
    ymax = std::min(fullScaleY(lo, height), height - 1);
}

// Where each of the `varying` bits first differs from the column's first
// sample `head`, among the samples k0 + 1 .. k1 - 1; -1 where it never does.
// One walk serves all 16 lanes; it skips blocks of samples that show no
// bit still looked for, and ends once every varying bit is found.
void firstChanges(const Samples& s, int64_t first, int64_t k0, int64_t k1, uint16_t head, uint16_t varying,
                  int64_t* change) {
    std::fill(change, change + 16, int64_t{-1});
    uint16_t open = varying;
    auto take = [&](int64_t k, uint16_t v) {
        for (uint16_t d = static_cast<uint16_t>((v ^ head) & open); d; d &= static_cast<uint16_t>(d - 1)) {
            const int b = std::countr_zero(d);
            change[b] = k;
            open &= static_cast<uint16_t>(~(1u << b));
        }
    };
    constexpr int kBlock = 16;
    int64_t k = k0 + 1;
    while (open && k < k1) {
        const int64_t i = first + k;
        if (k1 - k >= kBlock && i >= 0 && s.length - i >= kBlock) {
            const int16_t* q = s.p + i;
            uint16_t d = 0;
            for (int j = 0; j < kBlock; ++j) d |= static_cast<uint16_t>(q[j]) ^ head;
            if (d & open)
                for (int j = 0; j < kBlock && open; ++j) take(k + j, static_cast<uint16_t>(q[j]));
            k += kBlock;
        } else {
            take(k, static_cast<uint16_t>(s.at(i)));
            ++k;
        }
    }
}

}  // namespace

extern "C" {

intptr_t W_DrawWave2(const DrawCtx* dc, intptr_t wave, double start, double top, double count, double span,
                     int32_t width, int32_t height) {
    return drawZoomed(dc, wave, start, top, count, span, width, height, 0);
}

intptr_t W_DrawWave3(const DrawCtx* dc, intptr_t wave, double start, double top, double count, double span,
                     int32_t width, int32_t height, int32_t layout) {
    return drawZoomed(dc, wave, start, top, count, span, width, height, layout);
}

intptr_t W_DrawWave(const DrawCtx* dc, intptr_t wave, double start, double count, int32_t width,
                    int32_t height) {
    if (!(count > 0) || !usable(dc) || width <= 0 || height <= 0) return 0;
    Block<int16_t> b(wave);
    if (!b) return 0;
    const Samples s{b.data(), b.length};
    std::vector<DrawPoint> pts;
    if (!reservePoints(pts, width)) return 0;
    const double step = (count - 1) / width;
    double pos = std::ceil(start);
    for (int32_t c = 0; c < width; ++c) {
        int32_t ymin, ymax;
        fullScaleRows(s, pos, pos + step, height, ymin, ymax);
        storeColumn(pts, c, ymin, ymax, step < 1);
        pos += step;
    }
    Pen(dc).polyline(pts);
    return wave;
}

intptr_t W_DrawWaveForPrint(const DrawCtx* dc, intptr_t wave, double count, int32_t width, int32_t height,
                            int32_t xOffset, int32_t yOffset) {
    if (!(count > 0) || !usable(dc) || width <= 0 || height <= 0) return 0;
    Block<int16_t> b(wave);
    if (!b) return 0;
    const Pen pen(dc);
    const int32_t yc = pixel(std::floor(height * (1.0 / 65534.0) * 32767));
    pen.move(xOffset, shifted(yc, yOffset));
    pen.line(shifted(xOffset, width), shifted(yc, yOffset));

    const Samples s{b.data(), b.length};
    std::vector<DrawPoint> pts;
    if (!reservePoints(pts, width)) return 0;
    const double step = (count - 1) / width;
    double pos = 0.0;
    for (int32_t c = 0; c < width; ++c) {
        const double next = pos + step;
        int32_t ymin, ymax;
        fullScaleRows(s, pos, next, height, ymin, ymax);
        const int32_t x = shifted(xOffset, c);
        if (step < 1 && c > 0) pts.push_back({x, pts.back().y});
        pts.push_back({x, shifted(ymin, yOffset)});
        if (ymax != ymin) pts.push_back({x, shifted(ymax, yOffset)});
        pos = next;
    }
    pen.polyline(pts);
    return wave;
}

int32_t W_DrawGrid(const DrawCtx* dc, int32_t width, int32_t height) {
    if (!usable(dc)) return 0;
    const int32_t y = pixel(std::floor(height * (1.0 / 65534.0) * 32767));
    Pen(dc).move(0, y);
    Pen(dc).line(width, y);
    return 0;
}

int32_t W_DrawGrid2(const DrawCtx* dc, double top, double span, int32_t width, int32_t height) {
    if (!usable(dc)) return 0;
    const int32_t y = pixel(std::floor((32767 - top) * height / span));
    Pen(dc).move(0, y);
    Pen(dc).line(width, y);
    return 0;
}

intptr_t W_DrawDigital(const DrawCtx* dc, intptr_t wave, double start, double count, int32_t bitMask,
                       int32_t width, int32_t height) {
    if (!(count > 0) || bitMask <= 0 || !usable(dc) || width <= 0 || height <= 0) return 0;
    int lanes = 0;
    for (int bit = 15; bit >= 0; --bit)
        if (bitMask & (1 << bit)) {
            lanes = bit + 1;
            break;
        }
    if (lanes == 0) return 0;
    Block<int16_t> b(wave);
    if (!b) return 0;
    const Samples s{b.data(), b.length};
    const int64_t first = ceilPos(start);
    // The samples of the range: a column's first sample never lies past it.
    const int64_t inRange = std::max<int64_t>(ceilPos(count), 1);
    const double unit = static_cast<double>(height) / (2 * lanes + 1);
    const int32_t base = height - pixel(std::floor(2 * lanes * unit));
    const int32_t rise = pixel(std::trunc(unit));
    const int32_t pitch = pixel(std::trunc(2 * unit));
    const double step = count / width;
    // A change later inside a column is not shown: the column is drawn at
    // the level of its first sample. Those samples are gathered once for
    // all lanes, which then read them side by side instead of across the
    // whole block.
    auto headAt = [&](double pos) {
        const int64_t k = std::min<int64_t>(roundHalfUp(pos), inRange - 1);
        return s.at(first + k);
    };
    std::vector<int16_t> heads;
    try {
        heads.reserve(static_cast<size_t>(width));
        double pos = 0.0;
        for (int32_t c = 0; c < width; ++c, pos += step) heads.push_back(headAt(pos));
    } catch (const std::bad_alloc&) {
        heads.clear();
    }
    const Pen pen(dc);
    for (int lane = 0; lane < lanes; ++lane) {
        const int32_t bit = 1 << (lanes - 1 - lane);
        const int32_t high = base + lane * pitch, low = high + rise;
        auto rowOf = [&](bool level) { return level ? high : low; };
        double pos = 0.0;
        bool last = (s.at(first) & bit) != 0;
        pen.move(0, rowOf(last));
        for (int32_t c = 0; c < width; ++c) {
            const int16_t head = heads.empty() ? headAt(pos) : heads[static_cast<size_t>(c)];
            const bool level = (head & bit) != 0;
            if (level != last) pen.line(c, rowOf(last));
            pen.line(c, rowOf(level));
            last = level;
            pos += step;
        }
    }
    return wave;
}

intptr_t W_DrawDigitalPattern(const DrawCtx* dc, intptr_t wave, double start, double count, int32_t dataMask,
                              int32_t markMask, double markStart, double markEnd, int32_t width,
                              int32_t height, uint32_t colour1, uint32_t colour2, uint32_t colour3,
                              uint32_t colour4) {
    if (!(count > 0) || !usable(dc) || width <= 0 || height <= 0) return 0;
    Block<int16_t> b(wave);
    if (!b) return 0;
    const Samples s{b.data(), b.length};
    const int64_t first = ceilPos(start);
    const int64_t inRange = std::max<int64_t>(ceilPos(count), 1);
    const int64_t markFrom = ceilPos(markStart - start);
    const int64_t markTo = ceilPos(markEnd - start) - 1;

    void* self = dc->self;
    const intptr_t dataPen = dc->CreatePen(self, DRAWCTX_PEN_SOLID, 1, colour1);
    const intptr_t otherPen = dc->CreatePen(self, DRAWCTX_PEN_SOLID, 1, colour2);
    const intptr_t dataMarkPen = dc->CreatePen(self, DRAWCTX_PEN_SOLID, 1, colour3);
    const intptr_t otherMarkPen = dc->CreatePen(self, DRAWCTX_PEN_SOLID, 1, colour4);
    const intptr_t callersPen = dc->SelectObject(self, dataPen);
    intptr_t selected = dataPen;
    auto select = [&](intptr_t p) {
        if (p != selected) dc->SelectObject(self, p);
        selected = p;
    };

    // Columns first, shared by the 16 lanes: each column's sample range and
    // the bits that are set in all of its samples and in any of them, so a
    // lane only scans a column where its bit really changes.
    struct Column {
        int64_t k0, k1;
        uint16_t head;  // the first sample
        uint16_t all, any;
        int64_t change[16];  // per bit, where it first differs from the head; -1 never
    };
    std::vector<Column> cols;
    try {
        cols.resize(static_cast<size_t>(width));
    } catch (const std::bad_alloc&) {
        cols.clear();
    }
    const double step = count / width;
    {
        double pos = 0.0;
        for (auto& col : cols) {
            const double next = pos + step;
            col.k0 = std::min<int64_t>(floorPos(pos), inRange - 1);
            col.k1 = std::min<int64_t>(floorPos(next), inRange);
            uint16_t all = static_cast<uint16_t>(s.at(first + col.k0)), any = all;
            const int64_t b0 = std::max<int64_t>(first + col.k0 + 1, 0);
            const int64_t e0 = std::min<int64_t>(first + col.k1, s.length);
            for (int64_t i = b0; i < e0; ++i) {
                all &= static_cast<uint16_t>(s.p[i]);
                any |= static_cast<uint16_t>(s.p[i]);
            }
            col.head = static_cast<uint16_t>(s.at(first + col.k0));
            col.all = all;
            col.any = any;
            firstChanges(s, first, col.k0, col.k1, col.head, static_cast<uint16_t>(all ^ any), col.change);
            pos = next;
        }
    }

    const double unit = height * 2.0 / 49.0;
    const int32_t firstHigh = pixel(std::ceil(unit * 2.0 / 3.0));
    const int32_t rise = pixel(std::ceil(unit));
    const int32_t pitch = pixel(std::floor(unit * 1.5));
    const Pen pen(dc);
    for (int lane = 0; lane < 16 && !cols.empty(); ++lane) {
        const int32_t bit = 1 << (15 - lane);
        const bool isData = (dataMask & bit) != 0;
        const bool markable = (markMask & bit) != 0;
        const intptr_t normal = isData ? dataPen : otherPen;
        const intptr_t marked = isData ? dataMarkPen : otherMarkPen;
        const int32_t high = firstHigh + lane * pitch, low = high + rise;
        const int bitIndex = 15 - lane;
        auto level = [&](int64_t k) { return (s.at(first + k) & bit) != 0; };
        select(normal);
        bool last = level(0);
        pen.move(0, last ? high : low);
        for (int32_t c = 0; c < width; ++c) {
            const Column& col = cols[static_cast<size_t>(c)];
            const bool head = (col.head & bit) != 0;
            int64_t stop = std::max(col.k1, col.k0 + 1);  // the first sample of the next column
            bool edge = head != last;
            if (edge) {
                last = head;
                stop = col.k0;
            } else if ((col.all & bit) != (col.any & bit) && col.change[bitIndex] >= 0) {
                edge = true;
                last = !head;
                stop = col.change[bitIndex];
            }
            if (edge) {
                pen.move(c, high);
                pen.line(c, low + 1);
            } else {
                const int32_t row = head ? high : low;
                pen.move(c, row);
                pen.line(c + 1, row);
            }
            if (markable) select(stop >= markFrom && stop <= markTo ? marked : normal);
        }
    }
    dc->SelectObject(self, callersPen);
    dc->DeleteObject(self, dataPen);
    dc->DeleteObject(self, otherPen);
    dc->DeleteObject(self, dataMarkPen);
    dc->DeleteObject(self, otherMarkPen);
    return wave;
}

}  // extern "C"
