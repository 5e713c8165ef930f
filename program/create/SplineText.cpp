#include "SplineText.h"

#include <cmath>
#include <cstddef>
#include <new>
#include <optional>

#include "core/EngNotation.h"
#include "core/Messages.h"
#include "core/SplinePoints.h"
#include "core/TextEncoding.h"
#include "core/UnitConv.h"
#include "core/state.h"
#include "create/FileBytes.h"
#include "create/SplineTable.h"

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool endsNumber(QChar c) { return c == u'\r' || c == u'\n' || c == u',' || isBlank(c); }

qsizetype skipBlanks(QStringView text, qsizetype i) {
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

bool hasPointAt(double X) {
    for (int32_t i = 0; i < SplinePointCount; ++i)
        if (SplineX[i] == X) return true;
    return false;
}

}  // namespace

QChar splineTextSeparator(const QString& path) {
    const QString ending = path.right(4).toLower();
    if (ending == u".prn") return u' ';
    if (ending == u".tsv") return u'\t';
    return u',';
}

int32_t Save_SplineText(const QString& path) {
    if (SplinePointCount <= 0) return 0;
    const QChar separator = splineTextSeparator(path);
    QString text;
    for (int32_t i = 0; i < SplinePointCount; ++i) {
        text += Text_XValueLong(SplineX[i]);
        text += separator;
        text += Text_YValue(SplineY[i]);
        text += QStringLiteral("\r\n");
    }
    return writeFileWhole(path, encodeCp932(text)) ? 0 : 72;
}

bool Parse_TextNumber(double& value, QStringView& text) {
    if (text.isEmpty()) return false;
    const qsizetype start = skipBlanks(text, 0);
    qsizetype end = start;
    while (end < text.size() && !endsNumber(text[end])) ++end;
    const QStringView number = text.mid(start, end - start);
    // A word that is no number ends the points rather than reading as 0.
    if (number.isEmpty() || !beginsWithNumber(number)) return false;
    value = EngVal(number);
    qsizetype i = skipBlanks(text, end);
    if (i < text.size() && text[i] == u',') i = skipBlanks(text, i + 1);
    if (i < text.size() && text[i] == u'\r') ++i;
    if (i < text.size() && text[i] == u'\n') ++i;
    text = text.mid(i);
    return true;
}

namespace {

// The file's text, or nothing (the read-error message shown) when it cannot
// be read or holds no point. Nothing of the table changes before this.
std::optional<QString> readPointText(const QString& path) {
    std::optional<QString> content;
    try {
        if (const std::optional<QByteArray> bytes = readRegularFile(path, kMaxSplineTextBytes))
            content = decodeSingleByteText(*bytes);
    } catch (const std::bad_alloc&) {
        content.reset();  // no memory for the text: refused like an unreadable file
    }
    if (content) {
        // A file whose first line gives no number pair (a heading, a file of
        // another kind) holds no point: it would only empty the table.
        QStringView first(*content);
        double x = 0, y = 0;
        const bool haveX = Parse_TextNumber(x, first);
        if (!haveX || !Parse_TextNumber(y, first)) content.reset();
    }
    if (!content) Show_FileErrMessage(path, 71);
    return content;
}

}  // namespace

int32_t Load_SplineText(const QString& path) {
    const std::optional<QString> text = readPointText(path);
    if (!text) return 71;
    const QString& content = *text;

    SplineTable& table = splineTable();
    const SplineTable::Saved before = table.save();
    table.beginBulk();
    table.Spline_AllClear();
    const double N = static_cast<double>(DeviceInfo.MemorySize);
    QStringView rest(content);
    bool any = false, tooMany = false;
    for (;;) {
        double x = 0, y = 0;
        const bool haveX = Parse_TextNumber(x, rest);
        const bool haveY = Parse_TextNumber(y, rest);
        if (!haveX || !haveY) break;
        Clamp_XValue(x);
        Clamp_YValue(y);
        double X = XValue_To_Index(x);
        // A time or user value converts back with rounding noise; the end
        // of the memory is still the closing point.
        if (std::abs(X - N) <= N * 1e-12) X = N;
        const double Y = YValue_To_Code(y);
        // The last slot is kept for the closing point at MemorySize.
        const int32_t room = X == N ? kSplineMaxPoints : kSplineMaxPoints - 1;
        if (SplinePointCount >= room && !hasPointAt(X)) {
            tooMany = true;
            break;
        }
        if (!table.Spline_Update(X, Y, true, true) && table.endChangeDeclined()) {
            // The user keeps the ends as they were: nothing of the file.
            table.restore(before);
            table.endBulk();
            return kSplineTextDeclined;
        }
        any = true;
    }
    if (any && SplinePointCount > 0) {
        table.sortAndShow();
        if (SplineX[SplinePointCount - 1] != N) table.setXmaxYmaxData();
        table.sortAndShow();
    }
    table.endBulk();
    if (table.refreshMainWindow) table.refreshMainWindow();
    if (tooMany) Show_ErrMessage(22);
    return 0;
}
