/*
 * Produces the create-list printout in two stages. makeCreateListPrint turns the global DeviceInfo
 * and the pages in effect into finished texts, and Print_Create_List lays those texts out line by
 * line through PageLayout. The second stage converts no values, so units and number formats are
 * settled in the first. Both stages share the order of the ten page values, which must stay in
 * step with the label table.
 */
#include "CreateListPrint.h"

#include "PageLayout.h"
#include "PrinterObject.h"
#include "core/Captions.h"
#include "core/EngNotation.h"
#include "core/TextEncoding.h"
#include "core/UnitConv.h"
#include "core/state.h"

namespace {

const QString kPlusLine = QStringLiteral("+++++++++++++++");
const QString kMinusLine = QStringLiteral("---------------");

}  // namespace

CreateListPrint makeCreateListPrint(const std::array<CreatePage, kPageCount>& pages,
                                    const QStringList& xUnitItems, const QStringList& yUnitItems,
                                    const QStringList& waveItems) {
    CreateListPrint d;
    // QStringList::value gives an empty text for an index outside the list, so a unit number
    // without an entry prints as blank.
    d.xUnit = trimmedBlanks(xUnitItems.value(DeviceInfo.XUnit));
    d.xUnitName = Get_XUnitName();
    d.xRange =
        trimmedBlanks(Text_XValueLong(0)) + ',' + trimmedBlanks(Text_XValueLong(DeviceInfo.MemorySize));
    d.yUnit = trimmedBlanks(yUnitItems.value(DeviceInfo.YUnit));
    d.yUnitName = Get_YUnitName();
    // The ends of the signed 16-bit range, shown in the Y unit in force.
    d.yRange = trimmedBlanks(Text_YValue(-32768)) + ',' + trimmedBlanks(Text_YValue(32767));
    for (int i = kFirstUserPage; i <= kLastUserPage; ++i) {
        const CreatePage& p = pages[static_cast<size_t>(i)];
        // Skipped pages leave gaps in the numbering: with pages 1 and 3 in effect, the printed
        // numbers are 1 and 3.
        if (!pageInEffect(p)) continue;
        CreateListPagePrint page;
        page.number = i;
        page.function = trimmedBlanks(waveItems.value(p.WaveKind));
        const auto eng = [](double v) { return EngStr(v, ".######"); };
        // The position in this list selects the label in Print_Create_List. Param[0] is a level
        // and Param[2] a difference, so they go through different Y conversions.
        page.values = {Text_XValueLong(p.PageStart),
                       Text_XValueLong(p.PageEnd),
                       Text_YValue(p.Param[0]),
                       Text_XValue(p.Param[1]),
                       Text_YDelta(p.Param[2]),
                       eng(p.Param[3]),
                       eng(p.Param[4]),
                       eng(p.Param[5]),
                       eng(p.Param[6]),
                       eng(p.Param[7])};
        for (QString& v : page.values) v = trimmedBlanks(v);
        // Kept untrimmed here; the blanks are removed when the text is printed.
        page.constText = p.ConstText;
        page.exprText = p.ExprText;
        d.pages.push_back(std::move(page));
    }
    return d;
}

// Prints the frame with both axes first, then one block per page. Print_Data and its variants
// charge their own lines, whereas lineAt and skipLine charge nothing, so each use of these two
// needs a Check_NewPage before it that covers its height.
void Print_Create_List(const CreateListPrint& d, PrinterObject& printer, const PrintSetup& setup) {
    const double left = setup.margins[0];
    const double top = setup.margins[1];
    PageLayout layout(printer, setup);
    layout.startPages();
    // PageLayout subtracts this height from a remainder in millimetres, so the printer must
    // already be measuring in millimetres here.
    const double h = printer.textHeight(QStringLiteral(" "));
    if (d.pages.empty()) return;

    const auto sys = [](int i) { return SystemPrintLabel.value(i); };
    const auto page = [](int i) { return PagePrintLabel.value(i); };
    const auto lineAt = [&](const QString& text) {
        // printLine takes no position, so the left margin is set again for each line.
        printer.setCurrentX(left);
        printer.printLine(text);
    };
    const auto skipLine = [&] { printer.setCurrentY(printer.currentY() + h); };

    layout.Check_NewPage(h);
    printer.setCurrentXY(left, top);
    printer.printLine(kPlusLine);
    // Covers three lines together: the X heading, the blank line and the label after it. They are
    // thus never split between pages.
    layout.Check_NewPage(3 * h);
    lineAt(sys(17));
    skipLine();
    lineAt(sys(18));
    layout.Print_Data(left, h, sys(19), d.xUnit);
    layout.Print_Data(left, h, sys(20), d.xUnitName);
    layout.Print_Data(left, h, sys(21), d.xRange);
    // Covers the blank line and the Y heading.
    layout.Check_NewPage(2 * h);
    skipLine();
    lineAt(sys(22));
    layout.Print_Data(left, h, sys(23), d.yUnit);
    layout.Print_Data(left, h, sys(24), d.yUnitName);
    layout.Print_Data(left, h, sys(25), d.yRange);
    layout.Check_NewPage(h);
    lineAt(kPlusLine);

    // Labels of the values in the order of CreateListPagePrint::values.
    static constexpr int kValueLabels[10] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 13};
    for (const CreateListPagePrint& p : d.pages) {
        layout.Check_NewPage(h);
        lineAt(kMinusLine);
        layout.Print_Data(left, h, page(0), QString::number(p.number));
        // Pays for the blank line only; Print_Data charges the line that follows.
        layout.Check_NewPage(h);
        skipLine();
        layout.Print_Data(left, h, page(1), trimmedBlanks(p.function));
        // values[0] takes label 2, values[8] label 10 and values[9] label 13, because labels 11
        // and 12 belong to the constant and expression texts below.
        for (size_t i = 0; i < p.values.size(); ++i)
            layout.Print_Data(left, h, page(kValueLabels[i]), trimmedBlanks(p.values[i]));
        const QString c = trimmedBlanks(p.constText);
        if (c.isEmpty())
            layout.Print_Data(left, h, page(11), QString());
        else
            layout.Print_Data_Const(left, h, page(11), c);
        const QString e = trimmedBlanks(p.exprText);
        // An empty expression goes through Print_Data so that one line is charged; Print_Data_Expr
        // would charge two.
        if (e.isEmpty())
            layout.Print_Data(left, h, page(12), QString());
        else
            layout.Print_Data_Expr(left, h, page(12), e);
        layout.Check_NewPage(h);
        lineAt(kMinusLine);
    }
}
