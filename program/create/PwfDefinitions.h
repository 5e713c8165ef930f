// The parameter-variable waveform definitions: the table that the file
// "pwf.fnc" beside the program fills each time the PWF dialog opens, and the
// number format of a parameter's values.
//
// pwf.fnc is a text file (LF, CR LF or a lone CR end lines; UTF-8, else
// CP932). Up to the line "[definition]" come header lines: "'" starts a
// comment, and at least three lines beginning "PWF ", "VER=" or "NUM=" must
// be there, else nothing is read. Every later line that is neither empty nor
// a comment is one definition:
//
//   name"p0|min|max|step|default|p1|...|"extra constants"template"number
//
// A line with fewer than four double quotes, or a parameter number that is
// no finite number, is skipped and takes no slot. At most 25 definitions and
// 5 parameters each are kept; an incomplete last parameter is dropped.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int kPwfDefinitionCount = 25;
inline constexpr int kPwfParamCount = 5;
// The definition whose result the generation rescales to full scale; its
// template reads the constant Ypk.
inline constexpr int kPwfScaledDefinition = 20;

struct PwfParam {
    double Min = 0.0;
    double Max = 0.0;
    double Step = 0.0;
    double Value = 0.0;  // the file's default until the dialog or a .pwf file changes it
    QString ParamLabel;  // shown beside the entry field
    QString Spare;
    QString ConstName;  // the constant of the expression; always equal to ParamLabel
};

struct PwfDefinition {
    int16_t ParamCount = 0;  // 0..5: Params[0 .. ParamCount-1] are complete
    int16_t DefNumber = 0;   // the number after the fourth quote; kept, not used
    QString Name;
    QString Spare;
    QString ExtraConst;    // "name=value;" texts placed at the end of the constant block
    QString ExprTemplate;  // the expression over x
    std::array<PwfParam, kPwfParamCount> Params{};
};

using PwfDefinitionTable = std::array<PwfDefinition, kPwfDefinitionCount>;

// The program-wide table. It is never cleared: a load overwrites slots from
// 0 upwards and leaves the slots past its last definition as they were.
extern PwfDefinitionTable PwfDefinitions;

// The longest definition line a valid file holds: a name, five parameters of
// five fields, the extra constants and an expression (which compiles to at
// most 1024 code cells) come to a few KiB at most.
inline constexpr std::size_t kPwfDefinitionLineBytes = 8 * 1024;
// The largest pwf.fnc read: a line for each of the 25 definitions kept, and
// four times as much again for the header, comments and skipped lines. A
// larger file is no definitions file and is refused by its size before it
// is read.
inline constexpr std::size_t kMaxPwfDefinitionsBytes =
    5 * std::size_t{kPwfDefinitionCount} * kPwfDefinitionLineBytes;

enum class PwfFileStatus {
    Loaded,            // the definition section was read (it may hold no definition)
    TooFewHeaders,     // fewer than three header lines: the table is unchanged
    NoDefinitionLine,  // no "[definition]" line: the table is unchanged
    Unreadable,        // missing, unreadable or larger than any definitions file: the table is unchanged
};

// Reads the text of a definitions file into the table; the number of
// definitions stored through `stored` when not null.
PwfFileStatus parsePwfDefinitions(const QByteArray& bytes, PwfDefinitionTable& table, int* stored = nullptr);

// Reads the file at path into the table.
PwfFileStatus loadPwfDefinitionsFile(const QString& path, PwfDefinitionTable& table);

// The lines of a text file's text: LF, CR LF and a lone CR end a line; a
// last line without an end counts, an end at the very end adds no line.
QStringList splitTextLines(const QString& text);

// The number format of a parameter's values: "0", or "0." followed by one
// "0" per decimal of the step's general decimal text (step 0.01 -> "0.00",
// 2.5 -> "0.0", 1 and 10 -> "0"). A step in exponent form counts the
// decimals it stands for (1E-05 -> five, 1.5E-05 -> six), at most 20.
QString Get_StepFormat(double step);

// The decimals of a format from Get_StepFormat.
int stepFormatDecimals(const QString& format);

// The value rounded to the step's decimals, "." as decimal point, at least
// one digit before it and exactly that many after it (step 0.01: 3.14159 ->
// "3.14", 0.5 -> "0.50"). Halves of the binary value go to the even
// neighbour; a result that rounds to zero carries no sign.
QString formatPwfValue(double value, double step);

// What a parameter's entry field holds as the generation reads it: a number
// within the parameter's Min..Max, or why not.
enum class PwfFieldFault { None, NotNumber, OutOfRange };
PwfFieldFault checkPwfField(const PwfParam& param, QStringView text);
