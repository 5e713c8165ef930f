// Writing the create pages in effect as an expression list.
#include <QStringList>

#include "core/Captions.h"
#include "core/CreatePages.h"
#include "core/Language.h"
#include "core/NumberText.h"
#include "core/TextEncoding.h"
#include "core/UnitConv.h"
#include "core/state.h"
#include "create/ExprFile.h"
#include "create/FileBytes.h"
#include "create/LineBreaks.h"

namespace {

const QString kTab = QStringLiteral("\t");
const QString kLineEnd = QStringLiteral("\r\n");

// The texts of one control or label list of the caption catalogue in the
// current language, in row order: the unit lists of the system setup, the
// function names of the create dialog, the unit-setup labels.
QStringList catalogueTexts(const QString& form, const QString& control, CaptionProperty property) {
    QStringList out;
    for (const CaptionRow& row : captionCatalogue())
        if (row.form == form && row.control == control && row.property == property) out << row.text();
    return out;
}

QString unitSetupLabel(int i) {
    const QStringList rows = catalogueTexts(
        QStringLiteral("CreateDialog"), QStringLiteral("UnitSetupLabel(%1)").arg(i), CaptionProperty::List);
    // value(0) gives an empty text when the catalogue has no row for this label, so the header
    // line is still written, just without its label.
    return rows.value(0);
}

// The unit number is the row index in the catalogue's list. A number outside the list, negative
// ones included, gives an empty text.
QString unitEntry(int list, int16_t unit) {
    return catalogueTexts(QStringLiteral("SystemDialog"), QStringLiteral("Comb_Unit(%1)").arg(list),
                          CaptionProperty::Item)
        .value(unit);
}

QString kindName(int16_t kind) {
    return catalogueTexts(QStringLiteral("CreateDialog"), QStringLiteral("Comb_Wave"), CaptionProperty::Item)
        .value(kind);
}

QString num(double v) { return numberQText(v); }

}  // namespace

QByteArray exprFileBytes() {
    // An empty array means that no page is in effect. The header lines make any other result
    // non-empty, and Save_ExprFile relies on that.
    if (countPagesInEffect() == 0) return {};
    QString t;
    const auto line = [&t](const QString& text) { t += text + kLineEnd; };
    const auto valueLine = [&](const QString& value, const QString& label) {
        line(value + kTab + kTab + label);
    };

    double codeLow = -32767, codeHigh = 32767;
    // Both ranges are in the units now set in DeviceInfo, the same ones the page values below are
    // converted to, so the header and the pages have to be built under one unit setting.
    const QString x0 = num(Index_To_XValue(0));
    const QString x1 = num(Index_To_XValue(DeviceInfo.MemorySize));
    const QString y0 = num(Code_To_YValue(codeLow));
    const QString y1 = num(Code_To_YValue(codeHigh));

    line(QStringLiteral("'+++++++++++++++"));
    line(QLatin1Char('\'') + unitSetupLabel(0));
    line(QLatin1Char('\'') + unitSetupLabel(1));
    line(QLatin1Char('\'') + unitSetupLabel(2) + kTab + unitEntry(0, DeviceInfo.XUnit));
    line(QLatin1Char('\'') + unitSetupLabel(3) + kTab + Get_XUnitName());
    line(QLatin1Char('\'') + unitSetupLabel(4) + kTab);
    line(QStringLiteral("'XX") + kTab + x0 + QLatin1Char(',') + x1);
    line(QLatin1Char('\'') + unitSetupLabel(5));
    line(QLatin1Char('\'') + unitSetupLabel(6) + kTab + unitEntry(1, DeviceInfo.YUnit));
    line(QLatin1Char('\'') + unitSetupLabel(7) + kTab + Get_YUnitName());
    line(QLatin1Char('\'') + unitSetupLabel(8) + kTab);
    line(QStringLiteral("'YY") + kTab + y0 + QLatin1Char(',') + y1);
    line(QStringLiteral("'+++++++++++++++"));

    // Skipped pages leave a gap and the others keep their own numbers: with only pages 2 and 4 in
    // effect the file holds a block numbered 2 and one numbered 4.
    for (int n = kFirstUserPage; n <= kLastUserPage; ++n) {
        const CreatePage& p = PageList[size_t(n)];
        if (!p.Effect) continue;
        line(QStringLiteral("StartPage"));
        valueLine(QString::number(n), QStringLiteral("'Page"));
        valueLine(QString::number(p.WaveKind), QStringLiteral("'Type  ") + kindName(p.WaveKind));
        valueLine(num(Index_To_XValue(p.PageStart)), QStringLiteral("'Start"));
        valueLine(num(Index_To_XValue(p.PageEnd)), QStringLiteral("'End"));
        valueLine(num(p.Param[kParamOffset]), QStringLiteral("'Offset"));
        valueLine(num(Index_To_XValue(p.Param[kParamSize])), QStringLiteral("'Size"));
        // An amplitude is a difference of codes, so it goes through the delta conversion and not
        // through Code_To_YValue, which converts a single code.
        valueLine(num(CodeDelta_To_YDelta(p.Param[kParamAmpl])), QStringLiteral("'Ampl"));
        valueLine(num(p.Param[kParamCycle]), QStringLiteral("'Cycle"));
        valueLine(num(p.Param[kParamPhase]), QStringLiteral("'Phase"));
        valueLine(num(p.Param[kParamSymm]), QStringLiteral("'Symm"));
        valueLine(num(p.Param[kParamDuty]), QStringLiteral("'Duty"));
        valueLine(num(p.Param[kParamTransition]), QStringLiteral("'Transition"));
        line(kTab + kTab + QStringLiteral("'Y="));
        const QString expr = pageText(p.ExprText, kExprTextChars);
        // An empty expression is written as the word None, so the line after 'Y= is present for
        // each page.
        line(expr.isEmpty() ? QStringLiteral("None") : expr);
        line(kTab + kTab + QStringLiteral("'Const"));
        // Each constant line is a line of the file, whatever break the text had.
        const QString constants = pageText(p.ConstText, kConstTextChars);
        // line() adds the last break itself. Constants a=1 and b=2 held with a bare line feed
        // between them become two lines, each ended by CR LF.
        line(constants.isEmpty() ? QStringLiteral("None") : windowsLineBreaks(constants));
        line(QStringLiteral("EndPage"));
        line(QStringLiteral("'----------------"));
    }
    return encodeCp932(t);
}

int Save_ExprFile(const QString& path) {
    const QByteArray bytes = exprFileBytes();
    // With nothing to save the path is not touched, so an older file of that name stays as it was.
    if (bytes.isEmpty()) return kExprFileNothingToSave;
    return writeFileWhole(path, bytes) ? kExprFileDone : kExprFileWriteError;
}
