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
        imageWidth_ = image.width();
        imageHeight_ = image.height();
    }
    pens_[kOwnPen] = Qt::black;
    applyPen();
    ctx_.self = this;
    ctx_.CreatePen = [](void* s, int32_t, int32_t, uint32_t colour) {
        return static_cast<QtDrawCtx*>(s)->createPen(colour);
    };
    ctx_.SelectObject = [](void* s, intptr_t pen) { return static_cast<QtDrawCtx*>(s)->selectPen(pen); };
    ctx_.DeleteObject = [](void* s, intptr_t pen) { return static_cast<QtDrawCtx*>(s)->deletePen(pen); };
    ctx_.MoveToEx = [](void* s, int32_t x, int32_t y) {
        auto* self = static_cast<QtDrawCtx*>(s);
        self->posX_ = x;
        self->posY_ = y;
    };
    ctx_.LineTo = [](void* s, int32_t x, int32_t y) { static_cast<QtDrawCtx*>(s)->lineTo(x, y); };
    ctx_.Polyline = [](void* s, const DrawPoint* p, int32_t n) {
        auto* self = static_cast<QtDrawCtx*>(s);
        if (!p) return;
        for (int32_t i = 0; i + 1 < n; ++i) self->drawSegment(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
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
    direct_ = directFromState();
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
    rgb_ = colour_.rgb();
    opaque_ = colour_.alpha() == 255;
    QPen pen(colour_);
    pen.setWidth(1);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    direct_ = directFromState();
}

void QtDrawCtx::lineTo(int x, int y) {
    drawSegment(posX_, posY_, x, y);
    posX_ = x;
    posY_ = y;
}

namespace {

// The pixels of a line from (x0, y0) towards (x1, y1), the end left out,
// as the window system picks them (Bresenham from the start point).
template <typename Plot>
void bresenham(int x0, int y0, int x1, int y1, Plot plot) {
    const int64_t ax = std::abs(int64_t{x1} - x0), ay = std::abs(int64_t{y1} - y0);
    const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    int x = x0, y = y0;
    int64_t err = ax - ay;
    while (!(x == x1 && y == y1)) {
        plot(x, y);
        const int64_t e2 = 2 * err;
        if (e2 > -ay) {
            err -= ay;
            x += sx;
        }
        if (e2 < ax) {
            err += ax;
            y += sy;
        }
    }
}

}  // namespace

void QtDrawCtx::drawSegment(int x0, int y0, int x1, int y1) {
    if (x0 == x1 && y0 == y1) return;
    const Direct how = direct();
    if (x0 == x1 || y0 == y1) {
        // A straight run is filled as a one-pixel-wide rectangle from the
        // start up to the pixel before the end point: which end Qt's own
        // aliased lines leave out depends on their direction.
        const int lastX = x1 - (x1 > x0) + (x1 < x0), lastY = y1 - (y1 > y0) + (y1 < y0);
        const int left = std::min(x0, lastX), right = std::max(x0, lastX);
        const int top = std::min(y0, lastY), bottom = std::max(y0, lastY);
        if (how != Direct::No)
            fillRunDirect(how, left, top, right, bottom);
        else
            painter_.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), colour_);
        return;
    }
    // Any other slope: the Bresenham pixels from the start, without the end.
    if (how != Direct::No) {
        const bool invert = how == Direct::Invert;
        const QRgb rgb = rgb_;
        bresenham(x0, y0, x1, y1, [&](int x, int y) {
            if (static_cast<unsigned>(x) >= static_cast<unsigned>(imageWidth_) ||
                static_cast<unsigned>(y) >= static_cast<unsigned>(imageHeight_))
                return;
            QRgb& px = reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * stride_)[x];
            px = invert ? (~px | 0xFF000000u) : rgb;
        });
        return;
    }
    std::vector<QPoint> pixels;
    pixels.reserve(static_cast<size_t>(std::max(std::abs(int64_t{x1} - x0), std::abs(int64_t{y1} - y0))));
    bresenham(x0, y0, x1, y1, [&](int x, int y) { pixels.emplace_back(x, y); });
    painter_.drawPoints(pixels.data(), static_cast<int>(pixels.size()));
}

// Wave views are almost all one-pixel vertical runs: those go straight into
// the pixels, where nothing of the painter's state (clip, transform,
// opacity, other composition modes) could change them.
QtDrawCtx::Direct QtDrawCtx::directFromState() const {
    if (!bits_) return Direct::No;
    const QPainter::CompositionMode mode = painter_.compositionMode();
    const bool invert = mode == QPainter::RasterOp_NotDestination;
    if (!invert && (mode != QPainter::CompositionMode_SourceOver || !opaque_)) return Direct::No;
    if (painter_.hasClipping() || !painter_.worldTransform().isIdentity() || painter_.opacity() != 1.0)
        return Direct::No;
    return invert ? Direct::Invert : Direct::Paint;
}

void QtDrawCtx::fillRunDirect(Direct how, int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, imageWidth_ - 1);
    bottom = std::min(bottom, imageHeight_ - 1);
    if (left > right || top > bottom) return;
    uchar* row = bits_ + static_cast<qsizetype>(top) * stride_;
    const QRgb rgb = rgb_;
    if (left == right) {
        // A column: one pixel a row.
        uchar* p = row + static_cast<qsizetype>(left) * 4;
        if (how == Direct::Invert)
            for (int y = top; y <= bottom; ++y, p += stride_) {
                auto* px = reinterpret_cast<QRgb*>(p);
                *px = ~*px | 0xFF000000u;
            }
        else
            for (int y = top; y <= bottom; ++y, p += stride_) *reinterpret_cast<QRgb*>(p) = rgb;
        return;
    }
    for (int y = top; y <= bottom; ++y, row += stride_) {
        auto* line = reinterpret_cast<QRgb*>(row);
        if (how == Direct::Invert)
            for (int x = left; x <= right; ++x) line[x] = ~line[x] | 0xFF000000u;
        else
            std::fill(line + left, line + right + 1, rgb);
    }
}
