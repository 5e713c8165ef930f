/*
 * Draws the frame, then the wave through the replaceable function table, then the axis texts over
 * and below the plot. ScopedScale sets pixels for the whole of Print_Wave, and the plot size, text
 * height and text width are all taken in that scale.
 */
#include "WavePrint.h"

#include <algorithm>
#include <cmath>

#include "PrinterObject.h"
#include "core/Rounding.h"
#include "core/TextEncoding.h"

namespace {

WaveDrawFunctions drawFunctions;

constexpr double kMaxPlotWidth = 32767;
constexpr double kViewCodeSpan = 65534;
constexpr int32_t kAllLanes = 0xFFFF;

// Positions of texts are whole pixels, taken toward zero.
double whole(double v) { return std::trunc(v); }

}  // namespace

const WaveDrawFunctions& waveDrawFunctions() { return drawFunctions; }

// The table is shared by the whole program, so a caller puts the returned functions back when it
// is done.
WaveDrawFunctions setWaveDrawFunctions(const WaveDrawFunctions& functions) {
    const WaveDrawFunctions old = drawFunctions;
    drawFunctions = functions;
    return old;
}

WavePlotSize wavePlotSize(double printableWidth) {
    // A printable width of 2000 gives a plot of 1950 by 1250.
    return {std::min(printableWidth - 50, kMaxPlotWidth), printableWidth / 1.6};
}

void Print_Wave(const WavePrint& d, PrinterObject& printer, const PrintSetup&) {
    ScopedScale pixels(printer, PrinterScale::Pixels);
    const WavePlotSize plot = wavePlotSize(printer.scaleWidth());
    const double wx = plot.width, hy = plot.height;
    const int32_t width = roundHalfEven(wx), height = roundHalfEven(hy);
    // Zooms are 1 to 256; a zoom below 1 would stretch the view without end.
    const double zoomX = std::max(d.zoomX, 1), zoomY = std::max(d.zoomY, 1);

    printer.drawRect(1, 1, wx, hy);
    if (!d.digitalView) {
        printer.drawLine(0, whole(hy / 2), wx, whole(hy / 2));
        // Widened before the product, which could pass the 32-bit range.
        const double start = static_cast<double>(d.hScroll) * d.blockCount;
        const double top = static_cast<double>(d.vScroll) * 2;
        // With 8000 points at zoom 4 the view spans 2000 points; vertical zoom 2 spans 65534 / 2 =
        // 32767 codes.
        drawFunctions.drawWave2(printer.deviceContext(), d.wave, start, top, d.memorySize / zoomX,
                                kViewCodeSpan / zoomY, width, height);
    } else {
        drawFunctions.drawDigital(printer.deviceContext(), d.wave, 0, d.memorySize, kAllLanes, width, height);
    }

    const double th = printer.textHeight(QStringLiteral(" "));
    const auto textAt = [&](double x, double y, const QString& text) {
        printer.setCurrentXY(whole(x), whole(y));
        printer.printLine(trimmedBlanks(text));
    };
    if (!d.digitalView) {
        textAt(1, 1, d.wMax);
        textAt(1, hy - th - 1, d.wMin);
        textAt(1, hy / 2 + 2, d.wOffs);
    } else {
        textAt(1, 1, d.dMax);
        textAt(1, hy - th - 1, d.dMin);
    }
    // Trimmed before it is measured, as textAt prints it trimmed; blanks left in would push the
    // text too far left.
    const QString end = trimmedBlanks(d.end);
    const double tw = printer.textWidth(end);
    textAt(1, whole(hy) + 1, d.start);
    textAt(wx - tw - 4, whole(hy) + 1, end);
}
