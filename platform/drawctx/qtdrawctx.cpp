#include "qtdrawctx.h"

#include <QPen>
#include <algorithm>
#include <cstdlib>
#include <vector>

QtDrawCtx::QtDrawCtx(QImage& image) : painter_(&image) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    if (painter_.isActive() && image.format() == QImage::Format_RGB32) {
        // The painter has made the picture its own; these are its pixels.
        bits_ = image.bits();
        stride_ = image.bytesPerLine();
        bounds_ = image.rect();
    }
    pens_[kOwnPen] = Qt::black;
    applyPen();
    ctx_.self = this;
    ctx_.CreatePen = [](void* s, int32_t, int32_t, uint32_t colour) {
        return static_cast<QtDrawCtx*>(s)->createPen(colour);
    };
    ctx_.SelectObject = [](void* s, intptr_t pen) { return static_cast<QtDrawCtx*>(s)->selectPen(pen); };
    ctx_.DeleteObject = [](void* s, intptr_t pen) { return static_cast<QtDrawCtx*>(s)->deletePen(pen); };
    ctx_.MoveToEx = [](void* s, int32_t x, int32_t y) { static_cast<QtDrawCtx*>(s)->pos_ = QPoint(x, y); };
    ctx_.LineTo = [](void* s, int32_t x, int32_t y) { static_cast<QtDrawCtx*>(s)->lineTo(QPoint(x, y)); };
    ctx_.Polyline = [](void* s, const DrawPoint* p, int32_t n) {
        auto* self = static_cast<QtDrawCtx*>(s);
        if (!p) return;
        for (int32_t i = 0; i + 1 < n; ++i)
            self->drawSegment(QPoint(p[i].x, p[i].y), QPoint(p[i + 1].x, p[i + 1].y));
    };
}

QtDrawCtx::~QtDrawCtx() { painter_.end(); }

QColor QtDrawCtx::fromColourRef(uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

void QtDrawCtx::setForeColour(const QColor& colour) {
    pens_[kOwnPen] = colour;
    if (current_ == kOwnPen) applyPen();
}

void QtDrawCtx::setInvert(bool invert) {
    painter_.setCompositionMode(invert ? QPainter::RasterOp_NotDestination
                                       : QPainter::CompositionMode_SourceOver);
}

intptr_t QtDrawCtx::createPen(uint32_t colour) {
    const intptr_t pen = nextPen_++;
    pens_[pen] = fromColourRef(colour);
    return pen;
}

intptr_t QtDrawCtx::selectPen(intptr_t pen) {
    if (pens_.find(pen) == pens_.end()) return 0;  // not a pen: nothing changes
    const intptr_t old = current_;
    current_ = pen;
    applyPen();
    return old;
}

int32_t QtDrawCtx::deletePen(intptr_t pen) {
    // The own pen and the selected pen stay, as the window system refuses them.
    if (pen == kOwnPen || pen == current_) return 0;
    return pens_.erase(pen) ? 1 : 0;
}

void QtDrawCtx::applyPen() {
    colour_ = pens_[current_];
    QPen pen(colour_);
    pen.setWidth(1);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
}

void QtDrawCtx::lineTo(QPoint end) {
    drawSegment(pos_, end);
    pos_ = end;
}

void QtDrawCtx::drawSegment(QPoint from, QPoint to) {
    if (from == to) return;
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    if (dx == 0 || dy == 0) {
        // A straight run is filled as a one-pixel-wide rectangle from the
        // start up to the pixel before the end point: which end Qt's own
        // aliased lines leave out depends on their direction.
        const QPoint last(to.x() - (dx > 0) + (dx < 0), to.y() - (dy > 0) + (dy < 0));
        const QRect run(QPoint(std::min(from.x(), last.x()), std::min(from.y(), last.y())),
                        QPoint(std::max(from.x(), last.x()), std::max(from.y(), last.y())));
        if (!fillRunDirect(run)) painter_.fillRect(run, colour_);
        return;
    }
    // Any other slope: the Bresenham pixels from `from`, without `to`.
    const int ax = std::abs(dx), ay = std::abs(dy);
    const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    std::vector<QPoint> pixels;
    pixels.reserve(static_cast<size_t>(std::max(ax, ay)));
    int x = from.x(), y = from.y();
    int err = ax - ay;
    while (!(x == to.x() && y == to.y())) {
        pixels.emplace_back(x, y);
        const int e2 = 2 * err;
        if (e2 > -ay) {
            err -= ay;
            x += sx;
        }
        if (e2 < ax) {
            err += ax;
            y += sy;
        }
    }
    painter_.drawPoints(pixels.data(), static_cast<int>(pixels.size()));
}

// Wave views are almost all one-pixel vertical runs: those go straight into
// the pixels, where nothing of the painter's state (clip, transform,
// opacity, other composition modes) could change them.
bool QtDrawCtx::fillRunDirect(const QRect& run) {
    if (!bits_) return false;
    const QPainter::CompositionMode mode = painter_.compositionMode();
    const bool invert = mode == QPainter::RasterOp_NotDestination;
    if (!invert && (mode != QPainter::CompositionMode_SourceOver || colour_.alpha() != 255)) return false;
    if (painter_.hasClipping() || !painter_.worldTransform().isIdentity() || painter_.opacity() != 1.0)
        return false;
    const QRect r = run.intersected(bounds_);
    const QRgb colour = colour_.rgb();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * stride_);
        for (int x = r.left(); x <= r.right(); ++x) line[x] = invert ? (~line[x] | 0xFF000000u) : colour;
    }
    return true;
}
