// The printer object that every printout draws on: a scale in millimetres or
// printer pixels with its origin at the top-left corner of the printable
// area, a current position, text lines in the current font, text metrics,
// lines and unfilled rectangles, new pages, the end of the document, and a
// device context for the wave library's drawing.
//
// The position and the scale are kept here; a device (the Qt printer, or the
// recorder of the tests) only draws in its own pixels and measures. A text
// stands with its top at the current position; printing a line moves the
// position to x = 0 and down by exactly the height of " " in the current
// font, the same height the printouts take as their line height, so page
// breaks stay in step with what was printed.
//
// The document begins with the first output and ends with endDoc(). Any
// failure of the device (no printer chosen, a printer error) throws
// PrinterError, and an output file that cannot be written (no permission, a
// full disk) PrintFileError; the print job catches them.
#pragma once

#include <QSizeF>
#include <QString>
#include <stdexcept>
#include <utility>

#include "drawctx.h"

class QPrinter;

enum class PrinterScale { Millimetres, Pixels };

struct PrinterFont {
    QString name;
    double size = 10.0;  // points
    bool bold = false;
    bool italic = false;
    bool strikethru = false;
    bool underline = false;
    bool operator==(const PrinterFont&) const = default;
};

class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document's output file could not be written: the cause is the file
// (its path is the user's choice), not the printer.
class PrintFileError : public PrinterError {
public:
    explicit PrintFileError(QString path)
        : PrinterError("the output file cannot be written"), path_(std::move(path)) {}
    const QString& path() const { return path_; }

private:
    QString path_;
};

class PrinterObject {
public:
    virtual ~PrinterObject() = default;

    PrinterScale scaleMode() const { return scale_; }
    void setScaleMode(PrinterScale scale) { scale_ = scale; }
    // The printable area in the current scale.
    double scaleWidth() const { return fromPixels(printableSizePx().width()); }
    double scaleHeight() const { return fromPixels(printableSizePx().height()); }

    double currentX() const { return fromPixels(xPx_); }
    double currentY() const { return fromPixels(yPx_); }
    void setCurrentX(double x) { xPx_ = toPixels(x); }
    void setCurrentY(double y) { yPx_ = toPixels(y); }
    void setCurrentXY(double x, double y) {
        setCurrentX(x);
        setCurrentY(y);
    }

    // Draws the text at the current position, then goes to the next line.
    void printLine(const QString& text);
    // The text's extent in the current font and scale; the height of any
    // one-line text is the line height.
    double textWidth(const QString& text) const { return fromPixels(textWidthPx(text)); }
    double textHeight(const QString& text) const;

    PrinterFont font() const { return font_; }
    void setFont(const PrinterFont& font);

    // Black lines in the current scale; the rectangle is not filled.
    void drawLine(double x1, double y1, double x2, double y2);
    void drawRect(double x1, double y1, double x2, double y2);

    // The next page; the position goes back to (0, 0).
    void newPage();
    // Ends the document and sends the job; the next output begins another.
    void endDoc();
    // Abandons the document begun, if any. Never throws.
    virtual void abortDoc() = 0;

    // The device context in printer pixels from the printable area's
    // top-left corner; lines drawn through it are black vectors. Begins the
    // document.
    virtual const DrawCtx* deviceContext() = 0;
    // Text is drawn without filling its background (the only mode used).
    void setBkModeTransparent();
    // Sets the font and prints a blank line in it, which begins the page;
    // then back to (0, 0), text over a transparent background.
    void openPage(const PrinterFont& font);

    // True when output can go somewhere: a printer or an output file.
    virtual bool hasDestination() const = 0;
    // The Qt printer behind the object, for the printer setup dialog.
    virtual QPrinter* qprinter() { return nullptr; }

    // Printer pixels per millimetre.
    virtual double pixelsPerMm() const = 0;

protected:
    virtual QSizeF printableSizePx() const = 0;
    virtual double textWidthPx(const QString& text) const = 0;
    virtual double lineHeightPx() const = 0;  // of " " in the current font
    virtual void applyFont(const PrinterFont& font) = 0;
    virtual void drawTextPx(double x, double y, const QString& text) = 0;
    virtual void drawLinePx(double x1, double y1, double x2, double y2) = 0;
    virtual void drawRectPx(double x1, double y1, double x2, double y2) = 0;
    virtual void newPagePx() = 0;
    virtual void endDocPx() = 0;
    virtual void transparentPx() {}

private:
    double toPixels(double v) const { return scale_ == PrinterScale::Millimetres ? v * pixelsPerMm() : v; }
    double fromPixels(double v) const { return scale_ == PrinterScale::Millimetres ? v / pixelsPerMm() : v; }

    PrinterScale scale_ = PrinterScale::Pixels;
    double xPx_ = 0.0;
    double yPx_ = 0.0;
    PrinterFont font_;
};

// Sets the printer's scale for a scope and puts the old one back.
class ScopedScale {
public:
    ScopedScale(PrinterObject& printer, PrinterScale scale) : printer_(printer), old_(printer.scaleMode()) {
        printer_.setScaleMode(scale);
    }
    ~ScopedScale() { printer_.setScaleMode(old_); }
    ScopedScale(const ScopedScale&) = delete;
    ScopedScale& operator=(const ScopedScale&) = delete;

private:
    PrinterObject& printer_;
    PrinterScale old_;
};
