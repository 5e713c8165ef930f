// What the printing tests share: no test may reach a real printer, so the
// print system is pointed at a server that does not exist before anything
// asks it; PDFs written through Qt are read back with pdftotext.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdlib>
#include <ostream>
#include <vector>

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace printtest {

// Set before main: the printing system finds no server and no printer.
inline const bool kNoPrintServer = [] {
    setenv("CUPS_SERVER", "/nonexistent/ondrel-test-cups.sock", 1);
    unsetenv("PRINTER");
    return true;
}();

// One word of a PDF page as pdftotext places it; millimetres from the top
// left corner of the sheet.
struct PdfWord {
    int page = 0;  // 0 is the first
    double x = 0, y = 0, right = 0, bottom = 0;
    QString text;
};

// Every word of the file, in reading order ("pdftotext -bbox").
std::vector<PdfWord> pdfWords(const QString& path);
// The text laid out as on the page ("pdftotext -layout"); pages end with a
// form feed.
QString pdfLayoutText(const QString& path);
// The words of one page that stand on one line with the first word that is
// `text` (empty when there is none).
std::vector<PdfWord> pdfLineOf(const std::vector<PdfWord>& words, const QString& text);
const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& text, int page = -1);
// True when the tools the PDF tests need are installed.
bool havePdfTools();

}  // namespace printtest
