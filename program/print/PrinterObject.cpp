/*
 * Keeps the position in device pixels and converts coordinates from the current scale before
 * handing them to the device's virtual functions, so a change of scale does not move the position.
 */
#include "PrinterObject.h"

void PrinterObject::printLine(const QString& text) {
    drawTextPx(xPx_, yPx_, text);
    xPx_ = 0.0;
    yPx_ += lineHeightPx();
}

double PrinterObject::textHeight(const QString& text) const {
    // Each line of a text takes one line height.
    return fromPixels(lineHeightPx() * (text.count(QLatin1Char('\n')) + 1));
}

void PrinterObject::setFont(const PrinterFont& font) {
    font_ = font;
    applyFont(font);
}

void PrinterObject::drawLine(double x1, double y1, double x2, double y2) {
    drawLinePx(toPixels(x1), toPixels(y1), toPixels(x2), toPixels(y2));
}

void PrinterObject::drawRect(double x1, double y1, double x2, double y2) {
    drawRectPx(toPixels(x1), toPixels(y1), toPixels(x2), toPixels(y2));
}

void PrinterObject::newPage() {
    newPagePx();
    xPx_ = yPx_ = 0.0;
}

void PrinterObject::endDoc() {
    // Reset before endDocPx, which may throw, so the next document starts at the top left even
    // after a failure.
    xPx_ = yPx_ = 0.0;
    endDocPx();
}

void PrinterObject::setBkModeTransparent() { transparentPx(); }

void PrinterObject::openPage(const PrinterFont& font) {
    setFont(font);
    // Drawing even a blank makes the device begin its document; the line advance it causes is
    // undone next.
    printLine(QStringLiteral(" "));
    setCurrentXY(0, 0);
    setBkModeTransparent();
}
