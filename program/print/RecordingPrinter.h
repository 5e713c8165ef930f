// A printer object that keeps what is printed, with fixed metrics, for tests.
//
// Metrics at a font size of s points: the line height is 5 s printer pixels
// and every character 2 s pixels wide, except the zero-width characters
// (U+200B..U+200D, U+2060, U+FEFF), which take none; a surrogate pair is one
// character. At the default 10 pixels a millimetre and size 10 a line is
// 5 mm high and a character 2 mm wide.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "PrinterObject.h"

class DrawRecorder;

struct PrintedOp {
    enum Kind { Text, Line, Rect, NewPage, EndDoc, Font, Transparent, Abort } kind = Text;
    int page = 0;                           // 0 is the first page of the document
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // printer pixels
    QString text;
    PrinterFont font;
};

// One printed line: the texts standing at one height of one page, left to
// right, positions in millimetres.
struct PrintedLine {
    int page = 0;
    double y = 0;
    std::vector<double> x;
    QStringList texts;
    // "label | value": the texts joined by " | ".
    QString joined() const { return texts.join(QStringLiteral(" | ")); }
};

class RecordingPrinter : public PrinterObject {
public:
    explicit RecordingPrinter(double widthMm = 200, double heightMm = 280, double pixelsPerMm = 10);
    ~RecordingPrinter() override;

    const DrawCtx* deviceContext() override;
    void abortDoc() override;
    bool hasDestination() const override { return destination_; }
    double pixelsPerMm() const override { return pxPerMm_; }

    void setDestination(bool present) { destination_ = present; }
    void setPrintableSizePx(double width, double height) { size_ = QSizeF(width, height); }
    // Called with every operation before it is recorded; may throw
    // PrinterError to act as a failing printer.
    std::function<void(const PrintedOp&)> onOp;

    std::vector<PrintedOp> ops;
    int pages() const { return page_ + 1; }
    // What the wave library drew through the device context.
    DrawRecorder& drawing();

    // The texts grouped into lines; texts of blanks only are left out, and
    // so are lines that hold nothing else.
    std::vector<PrintedLine> lines() const;
    // lines() as joined texts.
    QStringList lineTexts() const;
    // The texts as printed, in order, blanks included.
    QStringList texts() const;

protected:
    QSizeF printableSizePx() const override { return size_; }
    double textWidthPx(const QString& text) const override;
    double lineHeightPx() const override { return 5.0 * font().size; }
    void applyFont(const PrinterFont& font) override;
    void drawTextPx(double x, double y, const QString& text) override;
    void drawLinePx(double x1, double y1, double x2, double y2) override;
    void drawRectPx(double x1, double y1, double x2, double y2) override;
    void newPagePx() override;
    void endDocPx() override;
    void transparentPx() override;

private:
    void record(PrintedOp op);

    double pxPerMm_;
    QSizeF size_;
    bool destination_ = true;
    int page_ = 0;
    std::unique_ptr<DrawRecorder> drawing_;
};
