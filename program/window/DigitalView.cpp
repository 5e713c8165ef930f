/*
 * Turns presses, drags and button clicks on a stack of digital lanes into row selections and wave
 * edits. Lane r is kept as bit r of SelectedRows and DragSourceRow, and rowsToBitMask converts
 * these to the wave's bit order before the library sees them. pickRow and toggleRow set the drag
 * source, dropRow uses it up by copying that lane to another, and applyPatternButton writes a
 * pattern over the marked range. Both editing functions call saveUndo just before they change the
 * wave.
 */
#include "DigitalView.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "brontal.h"
#include "core/Rounding.h"
#include "core/TextEncoding.h"
#include "vellix.h"

namespace {

constexpr int16_t kPatternErrorFirst = 110;
constexpr int16_t kPatternErrorLast = 118;
// Within this many pixels of the marked range a plain press picks a row.
constexpr double kPickMargin = 10.0;

bool isRow(int r) { return r >= 0 && r < kDigitalRows; }

void clearSelection(DigitalRows& rows) {
    rows.SelectedRows = 0;
    rows.DragSourceRow = 0;
}

}  // namespace

int digitalRowAt(double y, double height) {
    // A NaN would slip through the comparisons below and reach the cast to int, which is undefined
    // for it.
    if (!std::isfinite(y) || !std::isfinite(height)) return -1;
    // One unit lies above the lanes and each lane takes three. At height 490 a unit is 10 and the
    // pitch 30, so y = 75 gives floor(65 / 30), row 2.
    const double u = height / 49.0;
    if (y - u < 0.0) return -1;
    const double pitch = std::floor(3.0 * u);
    // A picture lower than 17 pixels has no room for a lane pitch.
    if (pitch < 1.0) return -1;
    const double r = std::floor((y - std::ceil(u)) / pitch);
    // The start is rounded up, so a y just under it can still give -1: with u = 10.2, y = 10.5
    // passes the first test but lies above 11.
    if (r < 0.0 || r >= kDigitalRows) return -1;
    return static_cast<int>(r);
}

uint16_t rowsToBitMask(uint32_t rows) {
    return static_cast<uint16_t>(reverse_bit(static_cast<int32_t>(rows & 0xFFFF)));
}

QString digitalMaskText(uint32_t selectedRows) {
    return QString::number(rowsToBitMask(selectedRows), 16).toUpper();
}

QString patternButtonText(int index, uint32_t selectedRows, const QString& typed) {
    if (index == 3) return typed;
    // Buttons 0 to 2 need a selection. The empty text tells applyPatternButton that there is
    // nothing to do.
    if (index < 0 || index > 3 || selectedRows == 0) return {};
    static const char* const kActions[] = {" 0L", " 0H", " 0N"};
    return QStringLiteral("Mask $") + digitalMaskText(selectedRows) + QLatin1String(kActions[index]);
}

RowPress pickRow(DigitalRows& rows, double x, double y, int32_t xA, int32_t xB, double height) {
    const int r = digitalRowAt(y, height);
    if (x < xA - kPickMargin || x > xB + kPickMargin || !isRow(r)) {
        clearSelection(rows);
        return {true, PicturePointer::Keep};
    }
    rows.SelectedRows = 1u << r;
    rows.DragSourceRow = 1u << r;
    return {true, PicturePointer::RowDrag};
}

RowPress toggleRow(DigitalRows& rows, double index, double y, double height, const EditRange& range) {
    // Both marks are excluded: a press exactly on one clears the selection.
    if (!(range.MarkA < index && index < range.MarkB)) {
        clearSelection(rows);
        return {true, PicturePointer::Keep};
    }
    const int r = digitalRowAt(y, height);
    if (!isRow(r)) {
        // A press between the marks but off the lanes keeps the selection and only ends a possible
        // drag.
        rows.DragSourceRow = 0;
        return {false, PicturePointer::Keep};
    }
    const uint32_t b = 1u << r;
    RowPress press{true, PicturePointer::Keep};
    if (rows.SelectedRows & b) {
        rows.SelectedRows &= ~b;
        rows.DragSourceRow = 0;
    } else if (rows.SelectedRows == 0) {
        // Only the first row of an empty selection becomes a drag source. Adding or removing rows
        // clears it, so a drop copies exactly one lane.
        rows.SelectedRows = b;
        rows.DragSourceRow = b;
        press.pointer = PicturePointer::Arrow;
    } else {
        rows.SelectedRows |= b;
        rows.DragSourceRow = 0;
    }
    return press;
}

bool dropRow(DigitalRows& rows, double index, double y, double height, const EditRange& range, intptr_t wave,
             const std::function<void()>& saveUndo) {
    if (rows.DragSourceRow == 0) return false;
    // Rounded before the range test: with MarkA at 10, an index of 10.4 becomes 10 and counts as
    // outside.
    const double x = roundHalfEven(index);
    const int r = digitalRowAt(y, height);
    bool changed = false;
    if (range.MarkA < x && x < range.MarkB && isRow(r) && (1u << r) != rows.DragSourceRow) {
        if (saveUndo) saveUndo();
        W_CopyBitDigital(wave, range.MarkA, range.MarkB - range.MarkA, rowsToBitMask(rows.DragSourceRow),
                         rowsToBitMask(1u << r));
        rows.SelectedRows = 1u << r;
        changed = true;
    }
    // Cleared even when nothing was copied, so a second drop without a new press does nothing.
    rows.DragSourceRow = 0;
    return changed;
}

PatternOutcome applyPatternButton(int index, const DigitalRows& rows, const QString& typed,
                                  const EditRange& range, intptr_t wave, int32_t memorySize,
                                  const std::function<void()>& saveUndo) {
    if (range.MarkB - range.MarkA == 0.0) return {};
    const QString text = patternButtonText(index, rows.SelectedRows, typed);
    if (text.isEmpty()) return {};
    if (saveUndo) saveUndo();
    const int32_t start = std::clamp(roundHalfEven(range.MarkA), 0, std::max(memorySize, 0));
    // Keeps the block inside the memory: with size 1000 and marks 990 and 1020, the count of 30 is
    // cut to 10.
    const int32_t count =
        std::clamp(roundHalfEven(range.MarkB - range.MarkA), 0, std::max(memorySize, 0) - start);
    int16_t endPos = 0;
    int16_t r = DigitalPattern(encodeCp932(text).constData(), start, wave, count, &endPos);
    // Any other nonzero code is folded into 118, so callers see only 0 or 110 to 118.
    if (r != 0 && (r < kPatternErrorFirst || r > kPatternErrorLast)) r = kPatternErrorLast;
    return {true, r};
}

QCursor digitalDragCursor() {
    // An arrow with a small logic lane under it: black outline,
    // white fill, the rest transparent; the hot spot is the arrow's tip.
    // Made on each call: a pixmap must not outlive the application object.
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPolygon arrow({QPoint(0, 0), QPoint(0, 15), QPoint(4, 11), QPoint(7, 18), QPoint(9, 17),
                          QPoint(6, 10), QPoint(11, 10)});
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    p.setBrush(Qt::white);
    p.drawRect(12, 19, 19, 12);
    QPolygon lane;
    lane << QPoint(14, 28) << QPoint(18, 28) << QPoint(18, 22) << QPoint(24, 22) << QPoint(24, 28)
         << QPoint(29, 28);
    p.drawPolyline(lane);
    // Painting must be finished before the cursor takes the pixmap.
    p.end();
    return QCursor(image, 0, 0);
}
