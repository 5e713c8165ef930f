/*
 * Turns the bytes of a definitions file into slots of a PwfDefinitionTable and formats and checks
 * parameter values. Loading goes from the file to its lines, past the header to the definition
 * marker, and then line by line through parseDefinition, which fills a slot only when the whole
 * line is good. The file loader works on a copy of the table and swaps it in on success. Values
 * are shown with as many decimals as their step has, so the step drives both the format and the
 * rounding.
 */
#include "PwfDefinitions.h"

#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <new>
#include <string>

#include "core/NumberText.h"
#include "core/Rounding.h"
#include "core/TextEncoding.h"
#include "create/FileBytes.h"

PwfDefinitionTable PwfDefinitions;

namespace {

constexpr int kMinHeaderLines = 3;
constexpr int kMaxStepDecimals = 20;

}  // namespace

QStringList splitTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // The line feed of a CR LF pair is consumed here; otherwise each such break would add
            // an empty line.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < n) {
        lines.append(text.mid(start));
    }
    return lines;
}

namespace {

bool isHeaderLine(const QString& line) {
    return line.startsWith(QLatin1String("PWF ")) || line.startsWith(QLatin1String("VER=")) ||
           line.startsWith(QLatin1String("NUM="));
}

// The parameter list "name|min|max|step|default|..." into the definition;
// false when one of the kept parameters' numbers is no finite number.
bool parseParameters(const QString& list, PwfDefinition& def) {
    const QStringList fields = list.split(u'|');
    // Only whole parameters count: a remainder of fields is left out.
    const int count = std::min<int>(kPwfParamCount, static_cast<int>(fields.size() / 5));
    // The five fields of parameter p start at 5*p: name, minimum, maximum, step, default.
    // "Amp|0|1|0.01|1|" splits into six fields, the last one empty, and 6/5 gives one parameter.
    for (int p = 0; p < count; ++p) {
        double numbers[4];
        for (int k = 0; k < 4; ++k) {
            const std::optional<double> v = parseStrictNumber(fields[5 * p + 1 + k]);
            if (!v) {
                // Earlier parameters may already be filled in at this point. That does no harm, as
                // parseDefinition passes a local definition and drops it on failure.
                return false;
            }
            numbers[k] = *v;
        }
        PwfParam& param = def.Params[static_cast<size_t>(p)];
        param.ParamLabel = fields[5 * p];
        param.ConstName = fields[5 * p];
        param.Min = numbers[0];
        param.Max = numbers[1];
        param.Step = numbers[2];
        param.Value = numbers[3];
    }
    def.ParamCount = static_cast<int16_t>(count);
    return true;
}

// One definition line; false (the line is skipped) when it is malformed.
bool parseDefinition(const QString& line, PwfDefinition& out) {
    // A line such as Sine"Amp|0|1|0.01|1|"k=2;"Amp*sin(x)"7 gives the parts name, parameter list,
    // extra constants, template and number. Empty parts are kept, so two quotes side by side mean
    // no extra constants, and four quotes are needed for five parts.
    const QStringList parts = line.split(u'"');
    if (parts.size() < 5) {
        return false;
    }
    // Starting from a fresh definition keeps parameters of the slot's former definition from
    // showing through past the new ParamCount.
    PwfDefinition def;
    def.Name = parts[0];
    def.ExtraConst = parts[2];
    def.ExprTemplate = parts[3];
    if (!parseParameters(parts[1], def)) {
        return false;
    }
    // The number is kept for nothing but the record; a text that is no
    // number leaves it 0 rather than losing the definition.
    if (const std::optional<double> n = parseStrictNumber(parts[4])) {
        def.DefNumber = roundHalfEven16(*n);
    }
    out = def;
    return true;
}

}  // namespace

PwfFileStatus parsePwfDefinitions(const QByteArray& bytes, PwfDefinitionTable& table, int* stored) {
    if (stored != nullptr) {
        *stored = 0;
    }
    const QStringList lines = splitTextLines(decodeSingleByteText(bytes));
    qsizetype i = 0;
    int headers = 0;
    for (; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The marker has to be the whole line; with a trailing blank it is passed over like any
        // other line.
        if (line == QLatin1String("[definition]")) {
            break;
        }
        if (line.startsWith(u'\'')) {
            continue;
        }
        // Only the number of such lines counts, not their kind, so three VER= lines are enough.
        if (isHeaderLine(line)) {
            ++headers;
        }
    }
    if (i == lines.size()) {
        return PwfFileStatus::NoDefinitionLine;
    }
    if (headers < kMinHeaderLines) {
        return PwfFileStatus::TooFewHeaders;
    }
    int slot = 0;
    // Starts on the line after the marker. A slot is used up only by a good line, so a
    // definition's index is its place among the good lines, and a skipped line moves the later
    // ones down by one. Code that refers to a definition by index, as kPwfScaledDefinition does,
    // depends on this.
    for (++i; i < lines.size() && slot < kPwfDefinitionCount; ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || line.startsWith(u'\'')) {
            continue;
        }
        if (parseDefinition(line, table[static_cast<size_t>(slot)])) {
            ++slot;
        }
    }
    if (stored != nullptr) {
        *stored = slot;
    }
    return PwfFileStatus::Loaded;
}

PwfFileStatus loadPwfDefinitionsFile(const QString& path, PwfDefinitionTable& table) {
    try {
        const std::optional<QByteArray> bytes = readRegularFile(path, kMaxPwfDefinitionsBytes);
        if (!bytes) {
            return PwfFileStatus::Unreadable;
        }
        // Read into a copy, so that running out of memory half-way leaves
        // the table as it was.
        PwfDefinitionTable read = table;
        // The copy starts from the present table, so slots past the last definition of the file
        // keep their contents after the swap too.
        const PwfFileStatus status = parsePwfDefinitions(*bytes, read);
        if (status == PwfFileStatus::Loaded) {
            table.swap(read);
        }
        return status;
    } catch (const std::bad_alloc&) {
        return PwfFileStatus::Unreadable;
    }
}

QString Get_StepFormat(double step) {
    const std::string s = numberText(step);
    int decimals = 0;
    const size_t point = s.find('.');
    const size_t e = s.find('E');
    if (e == std::string::npos) {
        decimals = point == std::string::npos ? 0 : static_cast<int>(s.size() - point - 1);
    } else {
        // Mantissa decimals shifted by the exponent: 1.5E-05 is 0.000015.
        const int mantissa = point == std::string::npos ? 0 : static_cast<int>(e - point - 1);
        const int exponent = std::atoi(s.c_str() + e + 1);
        // For 1.5E-05 this is 1 - (-5) = 6 decimals. A large step such as 1E+20 gives a negative
        // number, which is raised to 0.
        decimals = std::clamp(mantissa - exponent, 0, kMaxStepDecimals);
    }
    if (decimals == 0) {
        return QStringLiteral("0");
    }
    return QStringLiteral("0.") + QString(decimals, u'0');
}

int stepFormatDecimals(const QString& format) {
    const qsizetype point = format.indexOf(u'.');
    return point < 0 ? 0 : static_cast<int>(format.size() - point - 1);
}

QString formatPwfValue(double value, double step) {
    const int decimals = stepFormatDecimals(Get_StepFormat(step));
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    // The longest fixed text of a double has 309 digits before the point; with a sign, the point
    // and 20 decimals that is 331 characters.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string text(buf, r.ec == std::errc() ? r.ptr : buf);
    // Only a text made up of "-", "0" and "." loses its sign: -0.004 at step 0.01 gives "-0.00"
    // and becomes "0.00", while "-0.01" stays.
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return QString::fromLatin1(text);
}

PwfFieldFault checkPwfField(const PwfParam& param, QStringView text) {
    const std::optional<double> v = parseStrictNumber(text);
    if (!v) {
        return PwfFieldFault::NotNumber;
    }
    // Both limits belong to the range. The number is compared as typed, before any rounding to the
    // step.
    if (*v < param.Min || *v > param.Max) {
        return PwfFieldFault::OutOfRange;
    }
    return PwfFieldFault::None;
}
