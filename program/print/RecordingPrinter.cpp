/*
 * Turns the page drawing calls into a list of PrintedOp entries, ops, in call order, each stamped
 * with the page it was made on. The drawing overrides build an entry and pass it through record();
 * lines(), lineTexts() and texts() later read the list back without changing it. The page number
 * advances only after a NewPage entry has been recorded.
 */
#include "RecordingPrinter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "drawrecorder.h"

RecordingPrinter::RecordingPrinter(double widthMm, double heightMm, double pixelsPerMm)
    : pxPerMm_(pixelsPerMm),
      size_(widthMm * pixelsPerMm, heightMm * pixelsPerMm),
      drawing_(std::make_unique<DrawRecorder>()) {}

RecordingPrinter::~RecordingPrinter() = default;

DrawRecorder& RecordingPrinter::drawing() { return *drawing_; }

const DrawCtx* RecordingPrinter::deviceContext() { return drawing_->ctx(); }

void RecordingPrinter::record(PrintedOp op) {
    op.page = page_;
    // The hook runs before the entry is stored, so when it throws, ops keeps no trace of the
    // failed call.
    if (onOp) onOp(op);
    ops.push_back(std::move(op));
}

double RecordingPrinter::textWidthPx(const QString& text) const {
    double units = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // A pair adds one unit through its high half: at size 10, a letter, a pair and U+200B make
        // 2 units, 40 pixels.
        if (c.isLowSurrogate()) continue;  // counted with its high half
        if ((u >= 0x200B && u <= 0x200D) || u == 0x2060 || u == 0xFEFF) continue;
        units += 1;
    }
    return units * 2.0 * font().size;
}

void RecordingPrinter::applyFont(const PrinterFont& font) {
    PrintedOp op;
    op.kind = PrintedOp::Font;
    op.font = font;
    record(op);
}

void RecordingPrinter::drawTextPx(double x, double y, const QString& text) {
    PrintedOp op;
    op.kind = PrintedOp::Text;
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    op.font = font();
    record(op);
}

void RecordingPrinter::drawLinePx(double x1, double y1, double x2, double y2) {
    record({PrintedOp::Line, 0, x1, y1, x2, y2, {}, {}});
}

void RecordingPrinter::drawRectPx(double x1, double y1, double x2, double y2) {
    record({PrintedOp::Rect, 0, x1, y1, x2, y2, {}, {}});
}

void RecordingPrinter::newPagePx() {
    // Recorded before the count moves, so the entry carries the page it closes, and a hook that
    // throws here leaves pages() as it was.
    record({PrintedOp::NewPage, 0, 0, 0, 0, 0, {}, {}});
    ++page_;
}

void RecordingPrinter::endDocPx() { record({PrintedOp::EndDoc, 0, 0, 0, 0, 0, {}, {}}); }

void RecordingPrinter::transparentPx() { record({PrintedOp::Transparent, 0, 0, 0, 0, 0, {}, {}}); }

// Goes past record(), so onOp does not see the abort and cannot make it throw.
void RecordingPrinter::abortDoc() { ops.push_back({PrintedOp::Abort, page_, 0, 0, 0, 0, {}, {}}); }

std::vector<PrintedLine> RecordingPrinter::lines() const {
    // Keyed by page and height (to a hundredth of a pixel).
    std::map<std::pair<int, long long>, std::vector<std::pair<double, QString>>> byLine;
    for (const PrintedOp& op : ops) {
        if (op.kind != PrintedOp::Text || op.text.trimmed().isEmpty()) continue;
        // Texts at 100.001 and 100 pixels both get key 10000 and share a line; the map's order
        // then gives pages first, heights next.
        byLine[{op.page, std::llround(op.y1 * 100)}].emplace_back(op.x1, op.text);
    }
    std::vector<PrintedLine> out;
    for (auto& [key, cells] : byLine) {
        // Stable, so texts at the same x keep the order they were printed in.
        std::stable_sort(cells.begin(), cells.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        PrintedLine line;
        line.page = key.first;
        line.y = key.second / 100.0 / pxPerMm_;
        for (const auto& [x, text] : cells) {
            line.x.push_back(x / pxPerMm_);
            line.texts << text;
        }
        out.push_back(std::move(line));
    }
    return out;
}

QStringList RecordingPrinter::lineTexts() const {
    QStringList out;
    for (const PrintedLine& l : lines()) out << l.joined();
    return out;
}

QStringList RecordingPrinter::texts() const {
    QStringList out;
    for (const PrintedOp& op : ops)
        if (op.kind == PrintedOp::Text) out << op.text;
    return out;
}
