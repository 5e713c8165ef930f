/*
 * Places labelled values on the page and keeps count of the height left on it. Each print method
 * first charges its line through Check_NewPage, which either subtracts the height or opens a new
 * page, and then prints in millimetre scale. Long values continue in the value column, split at
 * line breaks for constants and by measured width for expressions. startPages has to run before
 * the first line, since the remaining height is 0 until then.
 */
#include "PageLayout.h"

#include <QRegularExpression>

#include "PrinterObject.h"
#include "core/TextEncoding.h"

// The setup is copied, but the printer is held by reference and must outlive the layout.
PageLayout::PageLayout(PrinterObject& printer, const PrintSetup& setup) : printer_(printer), setup_(setup) {}

void PageLayout::startPages() {
    ScopedScale mm(printer_, PrinterScale::Millimetres);
    TopMargin = setup_.margins[1];
    BottomMargin = setup_.margins[2];
    // For a page 297 mm high with margins of 20 and 20, this gives 257 mm.
    RemainingHeight = printer_.scaleHeight() - TopMargin - BottomMargin;
}

void PageLayout::Check_NewPage(double lineHeight) {
    // With 257 mm free and lines of 5 mm, 51 lines fit and leave 2 mm; the 52nd opens a new page.
    if (RemainingHeight - lineHeight >= 0) {  // a rest of exactly 0 still fits
        RemainingHeight -= lineHeight;
        return;
    }
    printer_.newPage();
    printer_.openPage(setup_.font);
    ScopedScale mm(printer_, PrinterScale::Millimetres);
    // Only the vertical position is set, so callers set the horizontal one after this call.
    printer_.setCurrentY(TopMargin);
    RemainingHeight = printer_.scaleHeight() - TopMargin - BottomMargin - lineHeight;
}

void PageLayout::Print_Data(double x, double lineHeight, const QString& label, const QString& value) {
    Check_NewPage(lineHeight);
    ScopedScale mm(printer_, PrinterScale::Millimetres);
    printLabel(printer_, x, label);
    printer_.printLine(value);
}

QStringList PageLayout::constPieces(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n"));
    QStringList pieces = text.split(lineBreak);
    // A break at the very end opens no further line.
    if (pieces.size() > 1 && pieces.back().isEmpty()) pieces.removeLast();
    return pieces;
}

void PageLayout::Print_Data_Const(double x, double lineHeight, const QString& label, const QString& text) {
    Check_NewPage(lineHeight);
    ScopedScale mm(printer_, PrinterScale::Millimetres);
    printLabel(printer_, x, label);
    const QStringList pieces = constPieces(text);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // The first piece shares the label's line, which is already charged; each further piece
        // pays for its own.
        if (i > 0) {
            Check_NewPage(lineHeight);
            printer_.setCurrentX(x + kValueColumnMm);
        }
        printer_.printLine(trimmedBlanks(pieces[i]));
    }
}

// Grows the run one character at a time and measures it whole each time. With a limit of 100 and
// characters 30 wide, it returns 4, as three reach only 90. While text remains the result is at
// least 1, even for a limit of 0 or less, so the caller's loop moves forward.
qsizetype PageLayout::runLength(const QString& text, qsizetype p, double limit) const {
    const qsizetype rest = text.size() - p;
    qsizetype n = 1;
    while (true) {
        // A surrogate pair is one character: never split it.
        if (n < rest && text[p + n - 1].isHighSurrogate() && text[p + n].isLowSurrogate()) ++n;
        if (n >= rest) return rest;
        // A run of zero-width characters alone reaches no limit: it goes on
        // (so text after them is never lost).
        const double w = printer_.textWidth(text.mid(p, n));
        if (w > 0 && w >= limit) return n;
        ++n;
    }
}

void PageLayout::Print_Data_Expr(double x, double lineHeight, const QString& label, const QString& text) {
    Check_NewPage(lineHeight);
    ScopedScale mm(printer_, PrinterScale::Millimetres);
    printLabel(printer_, x, label);
    // With a printable width of 210, x at 20, the value column at 60 and a left margin of 20, the
    // limit is 100 mm.
    const double limit = printer_.scaleWidth() - (x + kValueColumnMm + 10 + setup_.margins[0]);
    qsizetype p = 0;
    bool first = true;
    do {
        const qsizetype n = text.isEmpty() ? 0 : runLength(text, p, limit);
        if (!first) printer_.setCurrentX(x + kValueColumnMm);
        // Trimming affects only what is printed; p advances by the untrimmed length, so no
        // character is skipped or repeated.
        printer_.printLine(trimmedBlanks(QStringView(text).mid(p, n)));
        p += n;
        first = false;
        // Charges the line after this run before the loop knows whether there is one, so the page
        // can turn after the last run too.
        Check_NewPage(lineHeight);
    } while (p < text.size());
}
