/*
 * Turns a wave, its grid and its markers into pixels of an image that is kept between paints.
 * WavePicture holds the image and the list of marker lines on it; the free functions draw the
 * content through a draw context and then call drawMarkers as the last step. The lines invert the
 * pixels below them, so the list has to match what is on the image: whatever replaces or fills the
 * image also empties the list.
 */
#include "WaveView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Grid.h"
#include "brontal.h"
#include "core/Rounding.h"
#include "core/UnitConv.h"
#include "qtdrawctx.h"

bool DigitalRedrawOnly = false;

namespace {

constexpr int kFlagLines = 10;   // the flag beside a marker is ten columns wide
constexpr int kFlagHeight = 10;  // and ten rows high

QColor colourOf(uint32_t colourRef) { return QtDrawCtx::fromColourRef(colourRef); }

}  // namespace

// An empty or reversed view gives column 0 instead of a division by zero. With a view of 0 to 1000
// and a width of 500, mark 3 falls on 1.5 and takes column 2.
int markerColumn(double mark, const ViewWindowRange& view, int width) {
    const double span = static_cast<double>(view.XEnd) - view.XStart;
    if (!(span > 0)) return 0;
    return Round_Up((mark - view.XStart) * (width / span));
}

void WavePicture::attach(QImage* image) {
    // image_ is never null, so the other methods use it unchecked. An attached image still belongs
    // to the caller and has to outlive its use here.
    image_ = image != nullptr ? image : &own_;
    markerLines_.clear();
}

void WavePicture::resize(QSize size) {
    *image_ = QImage(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    markerLines_.clear();
    clear();
}

void WavePicture::clear() {
    if (!image_->isNull()) image_->fill(colourOf(kViewBackground));
    // The fill has removed the lines; inverting them later would draw them instead of erasing
    // them.
    markerLines_.clear();
}

void WavePicture::invertLines(const std::vector<QLine>& lines) {
    if (image_->isNull() || lines.empty()) return;
    QPainter painter(image_);
    // The result depends on the destination pixel alone, so the pen colour has no effect and a
    // second pass over the same lines restores the picture.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const QLine& line : lines) painter.fillRect(QRect(line.p1(), line.p2()), colourOf(kWavePenColour));
}

void WavePicture::drawMarkers(const EditRange& range, const ViewWindowRange& view) {
    std::vector<QLine> lines;
    const int w = width();
    const int h = height();
    // Marker B first with its flag on the left, then A with its flag on the
    // right; the columns are remembered whether a marker shows or not.
    auto marker = [&](double mark, int side, int& pixel) {
        int x = markerColumn(mark, view, w);
        const bool shown = view.XStart <= mark && mark <= view.XEnd && w > 0 && h > 0;
        // A mark at XEnd maps to column w, one past the last: width 500 gives 500, pulled back to
        // 499.
        if (shown && x >= w) x = w - 1;
        pixel = x;
        if (!shown) return false;
        for (int i = 1; i <= kFlagLines; ++i) {
            const int c = x + side * i;
            if (c >= 0) lines.emplace_back(c, 0, c, kFlagHeight - 1);
        }
        lines.emplace_back(x, 0, x, h - 1);
        return true;
    };
    const bool bShown = marker(range.MarkB, -1, markBPixel_);
    const bool aShown = marker(range.MarkA, +1, markAPixel_);
    // Two inversions of one column would cancel: the shared line once more.
    if (aShown && bShown && markAPixel_ == markBPixel_)
        lines.emplace_back(markAPixel_, 0, markAPixel_, h - 1);
    invertLines(lines);
    markerLines_ = std::move(lines);
}

void WavePicture::eraseMarkers() {
    invertLines(markerLines_);
    markerLines_.clear();
}

void WavePicture::moveMarkers(const EditRange& range, const ViewWindowRange& view) {
    // Erasing comes first, since drawMarkers replaces the list that tells which lines to remove.
    eraseMarkers();
    drawMarkers(range, view);
}

void drawWaveGrid(QtDrawCtx& dc, const WaveDrawing& drawing, QSize size) {
    const int w = size.width();
    const int h = size.height();
    if (drawing.grid && drawing.gridPainter != nullptr) drawing.gridPainter->Drow(dc.ctx(), w, h);
    const ViewWindowRange& v = drawing.view;
    const double span = static_cast<double>(v.YEnd) - v.YStart;
    if (!(span > 0)) return;
    const double k = h / span;
    // Serves the visibility test alone; W_DrawGrid2 draws the line. A view of 0 to 65534 in 400
    // rows gives 32767 x 400 / 65534 = 200, while a YStart of 40000 gives a negative row and no
    // line.
    const int32_t y = roundHalfEven(std::trunc(32767.0 - v.YStart) * k);
    if (y < 0 || y > h) return;
    dc.setForeColour(colourOf(kZeroLineColour));
    W_DrawGrid2(dc.ctx(), v.YStart, span, w, h);
}

void drawWavePicture(WavePicture& picture, const WaveDrawing& drawing) {
    if (drawing.clear) picture.clear();
    if (picture.image().isNull()) return;
    const QSize size = picture.size();
    const ViewWindowRange& v = drawing.view;
    {
        // The block ends this context before drawMarkers opens a QPainter, as Qt allows one active
        // painter per image.
        QtDrawCtx dc(picture.image());
        drawWaveGrid(dc, drawing, size);
        dc.setForeColour(colourOf(kWavePenColour));
        if (v.XEnd > v.XStart && v.YEnd > v.YStart)
            W_DrawWave2(dc.ctx(), drawing.wave, v.XStart, v.YStart, static_cast<double>(v.XEnd) - v.XStart,
                        static_cast<double>(v.YEnd) - v.YStart, size.width(), size.height());
        if (drawing.overlay) drawing.overlay(dc);
    }
    picture.drawMarkers(drawing.markers, v);
}

void drawDigitalPicture(WavePicture& picture, const DigitalDrawing& drawing) {
    if (!drawing.redrawOnly) picture.clear();
    if (picture.image().isNull()) return;
    const QSize size = picture.size();
    const ViewWindowRange& v = drawing.view;
    {
        QtDrawCtx dc(picture.image());
        dc.setForeColour(colourOf(kWavePenColour));
        // The lanes do not use the vertical view, so only the horizontal span is checked.
        // selectedRows counts from the top lane, where row 0 is data bit 15, hence reverse_bit.
        if (v.XEnd > v.XStart)
            W_DrawDigitalPattern(dc.ctx(), drawing.wave, v.XStart, static_cast<double>(v.XEnd) - v.XStart,
                                 drawing.dataBitMask, reverse_bit(drawing.selectedRows),
                                 drawing.markers.MarkA, drawing.markers.MarkB, size.width(), size.height(),
                                 kDigitalLaneColour, kDigitalMissingColour, kDigitalSelectedColour,
                                 kDigitalSelectedMissing);
    }
    if (!drawing.redrawOnly) picture.drawMarkers(drawing.markers, v);
}

void Draw_PictureGrid(QImage& picture) {
    if (picture.isNull()) return;
    QtDrawCtx dc(picture);
    dc.setForeColour(colourOf(kZeroLineColour));
    W_DrawGrid(dc.ctx(), picture.width(), picture.height());
}

MarkerTexts markerTexts(double mark) {
    // The level is read from the wave of CurWave, so the mark has to come from that wave's range.
    MarkerTexts t;
    t.x = Text_XValue(mark);
    t.y = Text_YValue(W_GetWaveData(WaveHandle[CurWave], mark, DeviceInfo.MemorySize));
    return t;
}

QString markerSpanText() { return Text_XSpan(Get_MarkScope()); }
