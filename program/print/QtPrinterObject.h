// The printer object over one QPrinter (high resolution). The program keeps
// a single one for the whole run, so that the printer and the settings
// chosen once in the printer setup serve every later printout.
//
// Output to a file goes through the checked writer: the engine writes a
// temporary file beside it, which replaces the file only when the document
// ended, the engine reports no error and the file is a whole PDF, flushed
// to the disk. An abandoned or failed document (a full disk) and a file the
// user may not write leave an older file of that name as it was; a document
// whose file cannot be written fails with PrintFileError.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <memory>

#include "PrinterObject.h"

class PrinterDrawCtx;
namespace ondrel::savefile {
class SaveFile;
}

class QtPrinterObject : public PrinterObject {
public:
    QtPrinterObject();
    ~QtPrinterObject() override;

    // The printer of the next document (a document that failed to write
    // its file leaves a new one behind, with the same settings).
    QPrinter* qprinter() override { return printer_.get(); }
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

    // Ends the file output of a document (an unfinished file goes) and
    // gives the printer the user's file name again.
    void restoreOutputName();

    // The end of a document's file output: the user's name again, and a
    // fresh printer after a document that did not finish its file.
    void endFileOutput(bool finished);
    // Replaces the printer by a new one with the same settings.
    void renewPrinter();

    std::unique_ptr<QPrinter> printer_;
    QString userFile_;
    // The replacement of the user's file while a document is open.
    std::unique_ptr<ondrel::savefile::SaveFile> output_;
    QPainter painter_;
    QFont qfont_;
    std::unique_ptr<PrinterDrawCtx> drawCtx_;
};

// The program's printer, made on first use (a QApplication must exist).
QtPrinterObject& programPrinter();
