/*
 * Reads PDFs back for the printing tests by running pdftotext and taking what it writes to
 * standard output. pdfWords turns the bounding-box output into words with positions in
 * millimetres, which findWord and pdfLineOf then search; pdfLayoutText returns the laid-out text
 * unparsed. If the tool does not start or finish in time, the output is empty, so callers see no
 * words rather than an error.
 */
#include "PrintTestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <cmath>

namespace printtest {

namespace {
// A point is 1/72 inch, so 72 points become 25.4 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;

QByteArray run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000)) return {};
    return p.readAllStandardOutput();
}
}  // namespace

bool havePdfTools() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

std::vector<PdfWord> pdfWords(const QString& path) {
    const QByteArray html = run({QStringLiteral("-bbox"), path, QStringLiteral("-")});
    std::vector<PdfWord> words;
    QXmlStreamReader xml(html);
    // Starts below zero because the counter steps up at a page's start tag, which gives the first
    // page 0.
    int page = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            PdfWord w;
            w.page = page;
            w.x = a.value(QLatin1String("xMin")).toDouble() * kMmPerPoint;
            w.y = a.value(QLatin1String("yMin")).toDouble() * kMmPerPoint;
            w.right = a.value(QLatin1String("xMax")).toDouble() * kMmPerPoint;
            w.bottom = a.value(QLatin1String("yMax")).toDouble() * kMmPerPoint;
            w.text = xml.readElementText();
            words.push_back(w);
        }
    }
    return words;
}

QString pdfLayoutText(const QString& path) {
    return QString::fromUtf8(run({QStringLiteral("-layout"), path, QStringLiteral("-")}));
}

const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& text, int page) {
    for (const PdfWord& w : words)
        if (w.text == text && (page < 0 || w.page == page)) return &w;
    return nullptr;
}

std::vector<PdfWord> pdfLineOf(const std::vector<PdfWord>& words, const QString& text) {
    const PdfWord* first = findWord(words, text);
    std::vector<PdfWord> line;
    if (!first) return line;
    // Bottoms less than 0.5 mm apart count as one line: 40.4 joins a word at 40.0, 40.6 does not.
    for (const PdfWord& w : words)
        if (w.page == first->page && std::abs(w.bottom - first->bottom) < 0.5) line.push_back(w);
    return line;
}

}  // namespace printtest
