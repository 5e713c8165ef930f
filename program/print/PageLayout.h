// The line-by-line layout of the text printouts: a label at x and its value
// 60 mm to the right, with the page accounting that starts a new page when
// the next line no longer fits between the margins. Every line is charged
// by Check_NewPage before it is printed; a new page begins at the top
// margin in the print font.
#pragma once

#include <QString>

#include "PrintSetup.h"

class PrinterObject;

class PageLayout {
public:
    PageLayout(PrinterObject& printer, const PrintSetup& setup);

    // Millimetres: the height still free on the current page below the
    // current line, where each new page begins, and the height kept free at
    // the bottom of each page.
    double RemainingHeight = 0.0;
    double TopMargin = 0.0;
    double BottomMargin = 0.0;

    // TopMargin and BottomMargin from the setup's margins, and the whole
    // page between them free.
    void startPages();

    // Charges one line of lineHeight to the page, or starts a new page at
    // the top margin (the line that begins it is charged there).
    void Check_NewPage(double lineHeight);
    // One line: label at x, value at x + 60.
    void Print_Data(double x, double lineHeight, const QString& label, const QString& value);
    // The label, then the text's lines (broken at CR LF or LF, each trimmed of
    // blanks) from x + 60 downwards; the first on the label's line.
    void Print_Data_Const(double x, double lineHeight, const QString& label, const QString& text);
    // The label, then the text wrapped in runs from x + 60 downwards: each run
    // the shortest one whose width reaches the limit (10 mm plus the left
    // margin before the printable area's right edge), the last one the rest.
    // One line more is charged than printed.
    void Print_Data_Expr(double x, double lineHeight, const QString& label, const QString& text);

    // The pieces Print_Data_Const prints, untrimmed.
    static QStringList constPieces(const QString& text);

private:
    // Length of the run that starts at p (0-based) and reaches `limit`.
    qsizetype runLength(const QString& text, qsizetype p, double limit) const;

    PrinterObject& printer_;
    PrintSetup setup_;
};
