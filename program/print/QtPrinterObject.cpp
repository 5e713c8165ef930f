#include "QtPrinterObject.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPen>
#include <QTemporaryFile>
#include <cstdio>

#include "core/Language.h"
#include "printerdrawctx.h"

namespace {
// Lines of frames and traces: about 0.15 mm, thin but plainly visible.
constexpr double kLineWidthMm = 0.15;
}  // namespace

QtPrinterObject::QtPrinterObject() { qfont_ = qfontOf(font()); }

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
    if (!printer_.outputFileName().isEmpty()) return true;
    return printer_.outputFormat() == QPrinter::NativeFormat && !printer_.printerName().isEmpty();
}

double QtPrinterObject::pixelsPerMm() const { return printer_.resolution() / 25.4; }

QSizeF QtPrinterObject::printableSizePx() const { return printer_.pageRect(QPrinter::DevicePixel).size(); }

double QtPrinterObject::textWidthPx(const QString& text) const {
    return QFontMetricsF(qfont_, &printer_).horizontalAdvance(text);
}

double QtPrinterObject::lineHeightPx() const { return QFontMetricsF(qfont_, &printer_).height(); }

void QtPrinterObject::applyFont(const PrinterFont& font) {
    qfont_ = qfontOf(font);
    if (painter_.isActive()) painter_.setFont(qfont_);
}

QPainter& QtPrinterObject::painter() {
    if (painter_.isActive()) return painter_;
    if (!hasDestination()) throw PrinterError("no printer and no output file chosen");
    const QString file = printer_.outputFileName();
    if (!file.isEmpty()) {
        const QFileInfo target(file);
        QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                            QStringLiteral(".XXXXXX.pdf"));
        part.setAutoRemove(false);
        if (!part.open()) throw PrinterError("the document cannot begin");
        // The finished file gets the permissions the old one had, or the usual ones.
        part.setPermissions(target.exists() ? QFile::permissions(file)
                                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
        userFile_ = file;
        partFile_ = part.fileName();
        part.close();
        printer_.setOutputFileName(partFile_);
    }
    if (!painter_.begin(&printer_)) {
        restoreOutputName();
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
    p.drawText(QPointF(x, y + QFontMetricsF(qfont_, &printer_).ascent()), text);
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
    if (!printer_.newPage()) throw PrinterError("the printer refused a new page");
}

void QtPrinterObject::endDocPx() {
    if (!painter_.isActive()) return;  // nothing was printed: no job
    flushDrawing();
    drawCtx_.reset();
    bool ended = painter_.end() && printer_.printerState() != QPrinter::Error;
    if (!partFile_.isEmpty()) {
        // One step from the finished file to the user's name.
        const QByteArray from = QFile::encodeName(partFile_), to = QFile::encodeName(userFile_);
        ended = ended && std::rename(from.constData(), to.constData()) == 0;
    }
    restoreOutputName();
    if (!ended) throw PrinterError("the printer job failed");
}

void QtPrinterObject::restoreOutputName() {
    if (partFile_.isEmpty()) return;
    QFile::remove(partFile_);  // nothing left when it was renamed
    printer_.setOutputFileName(userFile_);
    partFile_.clear();
    userFile_.clear();
}

void QtPrinterObject::abortDoc() {
    drawCtx_.reset();
    if (!painter_.isActive()) {
        restoreOutputName();
        return;
    }
    printer_.abort();
    if (painter_.isActive()) painter_.end();
    restoreOutputName();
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
