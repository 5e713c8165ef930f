#include "QtPrinterObject.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPen>
#include <algorithm>

#include "core/Language.h"
#include "printerdrawctx.h"
#include "savefile.h"

namespace {
// Lines of frames and traces: about 0.15 mm, thin but plainly visible.
constexpr double kLineWidthMm = 0.15;

// The file holds a whole PDF: the header at its start; at its end the
// trailer, "startxref", the offset of the cross-reference section and
// "%%EOF"; and that section where the offset says. A write that failed on
// the way (a full disk) leaves the file empty, cut short or with the
// section elsewhere.
bool isCompletePdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    if (file.read(5) != "%PDF-") return false;
    const qint64 tailSize = std::min<qint64>(size, 1024);
    if (!file.seek(size - tailSize)) return false;
    QByteArray tail = file.read(tailSize);
    if (tail.size() != tailSize) return false;
    while (tail.endsWith('\n') || tail.endsWith('\r')) tail.chop(1);
    if (!tail.endsWith("%%EOF")) return false;
    tail.chop(5);
    const qsizetype keyword = tail.lastIndexOf("startxref");
    if (keyword < 0) return false;
    bool isNumber = false;
    const qint64 offset = tail.mid(keyword + 9).trimmed().toLongLong(&isNumber);
    const qint64 trailerAt = size - tailSize + keyword;
    if (!isNumber || offset <= 0 || offset >= trailerAt || !file.seek(offset)) return false;
    // A cross-reference table, or the object of a cross-reference stream.
    const QByteArray section = file.read(4);
    return section == "xref" || (!section.isEmpty() && section[0] >= '1' && section[0] <= '9');
}
}  // namespace

QtPrinterObject::QtPrinterObject() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    qfont_ = qfontOf(font());
}

QtPrinterObject::~QtPrinterObject() { abortDoc(); }

QFont QtPrinterObject::qfontOf(const PrinterFont& f) {
    const QString local = cjkSubstituteFamily(f.name);
    QFont q(local.isEmpty() ? f.name : local);
    q.setPointSizeF(f.size > 0 ? f.size : 10.0);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setStrikeOut(f.strikethru);
    q.setUnderline(f.underline);
    q.setStyleStrategy(QFont::PreferNoShaping);
    return q;
}

bool QtPrinterObject::hasDestination() const {
    if (!printer_->outputFileName().isEmpty()) return true;
    return printer_->outputFormat() == QPrinter::NativeFormat && !printer_->printerName().isEmpty();
}

double QtPrinterObject::pixelsPerMm() const { return printer_->resolution() / 25.4; }

QSizeF QtPrinterObject::printableSizePx() const { return printer_->pageRect(QPrinter::DevicePixel).size(); }

double QtPrinterObject::textWidthPx(const QString& text) const {
    return QFontMetricsF(qfont_, printer_.get()).horizontalAdvance(text);
}

double QtPrinterObject::lineHeightPx() const { return QFontMetricsF(qfont_, printer_.get()).height(); }

void QtPrinterObject::applyFont(const PrinterFont& font) {
    qfont_ = qfontOf(font);
    if (painter_.isActive()) painter_.setFont(qfont_);
}

QPainter& QtPrinterObject::painter() {
    if (painter_.isActive()) return painter_;
    if (!hasDestination()) throw PrinterError("no printer and no output file chosen");
    const QString file = printer_->outputFileName();
    if (!file.isEmpty()) {
        // The engine writes a file of its own beside the user's (its name
        // ends in ".pdf", so the printer stays on PDF output); a file the
        // user may not write is refused here, before anything is drawn.
        auto output = std::make_unique<ondrel::savefile::SaveFile>();
        if (!output->open(QFile::encodeName(file).constData(), ".pdf")) throw PrintFileError(file);
        userFile_ = file;
        output_ = std::move(output);
        printer_->setOutputFileName(QFile::decodeName(output_->temporaryPath().c_str()));
    }
    if (!painter_.begin(printer_.get())) {
        // The PDF engine begins by opening its file: one that does not begin is the file's fault.
        const QString failedFile = userFile_;
        restoreOutputName();
        if (!failedFile.isEmpty()) throw PrintFileError(failedFile);
        throw PrinterError("the document cannot begin");
    }
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setFont(qfont_);
    return painter_;
}

const DrawCtx* QtPrinterObject::deviceContext() {
    QPainter& p = painter();
    if (!drawCtx_) drawCtx_ = std::make_unique<PrinterDrawCtx>(p, kLineWidthMm * pixelsPerMm());
    return drawCtx_->ctx();
}

void QtPrinterObject::flushDrawing() {
    if (drawCtx_) drawCtx_->flush();
}

QPen QtPrinterObject::linePen() const {
    QPen pen(Qt::black);
    pen.setWidthF(kLineWidthMm * pixelsPerMm());
    return pen;
}

void QtPrinterObject::drawTextPx(double x, double y, const QString& text) {
    QPainter& p = painter();
    flushDrawing();
    p.setPen(Qt::black);
    p.setFont(qfont_);
    // The text's top stands at the position.
    p.drawText(QPointF(x, y + QFontMetricsF(qfont_, printer_.get()).ascent()), text);
}

void QtPrinterObject::drawLinePx(double x1, double y1, double x2, double y2) {
    QPainter& p = painter();
    flushDrawing();
    p.setPen(linePen());
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QtPrinterObject::drawRectPx(double x1, double y1, double x2, double y2) {
    QPainter& p = painter();
    flushDrawing();
    p.setPen(linePen());
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void QtPrinterObject::newPagePx() {
    painter();
    flushDrawing();
    if (!printer_->newPage()) {
        if (output_) throw PrintFileError(userFile_);
        throw PrinterError("the printer refused a new page");
    }
}

void QtPrinterObject::endDocPx() {
    if (!painter_.isActive()) return;  // nothing was printed: no job
    flushDrawing();
    drawCtx_.reset();
    bool ended = painter_.end() && printer_->printerState() != QPrinter::Error;
    if (output_) {
        // The engine reports success even when its writes failed: the file
        // replaces the user's only when it is whole, and once it is on the disk.
        ended =
            ended && isCompletePdf(QFile::decodeName(output_->temporaryPath().c_str())) && output_->commit();
        const QString file = userFile_;
        endFileOutput(ended);
        if (!ended) throw PrintFileError(file);
    }
    if (!ended) throw PrinterError("the printer job failed");
}

void QtPrinterObject::endFileOutput(bool finished) {
    restoreOutputName();
    // An engine whose write failed once drops every later write as well, and
    // still reports success: the next document gets a fresh one.
    if (!finished) renewPrinter();
}

void QtPrinterObject::renewPrinter() {
    const QPrinter& old = *printer_;
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    fresh->setOutputFormat(old.outputFormat());
    if (old.outputFormat() == QPrinter::NativeFormat) fresh->setPrinterName(old.printerName());
    fresh->setOutputFileName(old.outputFileName());
    fresh->setPageLayout(old.pageLayout());
    fresh->setCopyCount(old.copyCount());
    fresh->setCollateCopies(old.collateCopies());
    fresh->setDuplex(old.duplex());
    fresh->setColorMode(old.colorMode());
    fresh->setPageOrder(old.pageOrder());
    fresh->setFullPage(old.fullPage());
    fresh->setPaperSource(old.paperSource());
    fresh->setDocName(old.docName());
    fresh->setCreator(old.creator());
    fresh->setPrintRange(old.printRange());
    fresh->setFromTo(old.fromPage(), old.toPage());
    fresh->setFontEmbeddingEnabled(old.fontEmbeddingEnabled());
    fresh->setPdfVersion(old.pdfVersion());
    printer_ = std::move(fresh);
}

void QtPrinterObject::restoreOutputName() {
    if (!output_) return;
    output_.reset();  // an unfinished file goes; the user's stays as it was
    printer_->setOutputFileName(userFile_);
    userFile_.clear();
}

void QtPrinterObject::abortDoc() {
    drawCtx_.reset();
    if (!painter_.isActive()) {
        restoreOutputName();
        return;
    }
    printer_->abort();
    if (painter_.isActive()) painter_.end();
    if (output_) endFileOutput(false);
}

namespace {
QtPrinterObject* thePrinter = nullptr;
}

QtPrinterObject& programPrinter() {
    if (!thePrinter) {
        thePrinter = new QtPrinterObject;
        // Gone with the application, while Qt's printing support still is.
        qAddPostRoutine([] {
            delete thePrinter;
            thePrinter = nullptr;
        });
    }
    return *thePrinter;
}
