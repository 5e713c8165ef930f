// The printer object over one QPrinter (high resolution). The program keeps
// a single one for the whole run, so that the printer and the settings
// chosen once in the printer setup serve every later printout.
//
// Output to a file is written beside it under a temporary name and renamed
// over it when the document ends, so an abandoned document leaves an older
// file of that name as it was.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <memory>

#include "PrinterObject.h"

class PrinterDrawCtx;

class QtPrinterObject : public PrinterObject {
public:
    QtPrinterObject();
    ~QtPrinterObject() override;

    QPrinter* qprinter() override { return &printer_; }
    const DrawCtx* deviceContext() override;
    void abortDoc() override;
    bool hasDestination() const override;
    double pixelsPerMm() const override;

    // The font as Qt draws it on the printer: the family (a Windows
    // Japanese face becomes its local stand-in), the point size and the
    // four styles, and no shaping, which keeps every character of a mixed
    // Japanese and Latin line in a PDF.
    static QFont qfontOf(const PrinterFont& font);

protected:
    QSizeF printableSizePx() const override;
    double textWidthPx(const QString& text) const override;
    double lineHeightPx() const override;
    void applyFont(const PrinterFont& font) override;
    void drawTextPx(double x, double y, const QString& text) override;
    void drawLinePx(double x1, double y1, double x2, double y2) override;
    void drawRectPx(double x1, double y1, double x2, double y2) override;
    void newPagePx() override;
    void endDocPx() override;

private:
    // Begins the document on the first output.
    QPainter& painter();
    void flushDrawing();
    QPen linePen() const;

    // The file output goes to while a document is open, and the user's.
    void restoreOutputName();

    QPrinter printer_{QPrinter::HighResolution};
    QString userFile_;
    QString partFile_;
    QPainter painter_;
    QFont qfont_;
    std::unique_ptr<PrinterDrawCtx> drawCtx_;
};

// The program's printer, made on first use (a QApplication must exist).
QtPrinterObject& programPrinter();
