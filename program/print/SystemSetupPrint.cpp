/*
 * Prints the system setup as headings and label-value lines, one below the other from the left and
 * top margins. fillFromRecord copies the values of a DeviceRecord into SystemSetupPrint, while the
 * dialog's texts are left for the caller to set; Print_System_Setup then prints both. Each
 * SetupLines call moves the printer's current position, so the order of the calls is the layout.
 */
#include "SystemSetupPrint.h"

#include "PrinterObject.h"
#include "core/Captions.h"
#include "core/DeviceInfo.h"
#include "core/EngNotation.h"
#include "core/TextEncoding.h"

namespace {

// Drops each space, inner ones too, so "CH 1" prints as "CH1"; the parameter is a copy, and the
// caller's text stays as it is.
QString withoutSpaces(QString s) { return s.remove(QLatin1Char(' ')); }

// Lines at a fixed left edge: headings, label-value items and blank lines.
class SetupLines {
public:
    SetupLines(PrinterObject& p, double x, double h) : p_(p), x_(x), h_(h) {}
    void heading(const QString& text) {
        p_.setCurrentX(x_);
        p_.printLine(text);
    }
    void item(const QString& label, const QString& value) {
        printLabel(p_, x_, label);
        p_.printLine(value);
    }
    // Moves down one line height without printing; x can stay, since heading and item each give
    // their own.
    void blank() { p_.setCurrentY(p_.currentY() + h_); }

private:
    PrinterObject& p_;
    double x_, h_;
};

}  // namespace

void fillFromRecord(SystemSetupPrint& d, const DeviceRecord& r) {
    d.deviceAddress = r.DeviceAddress;
    d.memoryName = deviceTextTrimmed(r.MemoryName);
    d.memoryNumber = r.MemoryNumber;
    d.outputState = r.OutputState;
    d.frequency = r.Frequency;
    d.period = r.Period;
    d.amplitude = r.Amplitude;
    d.offset = r.Offset;
    d.offsetSwitch = r.OffsetSwitch;
    d.xUnitName = deviceTextTrimmed(r.XUnitName);
    d.yUnitName = deviceTextTrimmed(r.YUnitName);
    d.xUserMin = r.XUserMin;
    d.xUserMax = r.XUserMax;
    d.yUserMin = r.YUserMin;
    d.yUserMax = r.YUserMax;
}

void Print_System_Setup(const SystemSetupPrint& d, PrinterObject& printer, const PrintSetup& setup) {
    const auto label = [](int i) { return SystemPrintLabel.value(i); };
    const auto eng6 = [](double v) { return EngStr(v, ".######"); };
    const auto eng13 = [](double v) { return EngStr(v, ".#############"); };
    // No font is set here: the height comes from the font the printer has at the call, and each
    // blank line is this high.
    const double h = printer.textHeight(QStringLiteral(" "));
    printer.setCurrentXY(setup.margins[0], setup.margins[1]);
    SetupLines lines(printer, setup.margins[0], h);

    lines.heading(label(0));
    lines.blank();
    lines.heading(label(1));
    lines.item(label(2), trimmedBlanks(d.model));
    lines.item(label(26), withoutSpaces(d.interfaceName));
    // Type 3 shows the serial number; the others show the device address, under label 27 for type
    // 2 and label 3 for the rest.
    if (d.intfcType == 3)
        lines.item(label(28), d.serialNo);
    else
        lines.item(label(d.intfcType == 2 ? 27 : 3), QString::number(d.deviceAddress));
    lines.blank();
    lines.heading(label(4));
    lines.item(label(6), withoutSpaces(d.memoryName));
    lines.item(label(7), QString::number(d.memoryNumber));
    lines.item(label(29), d.format);
    if (d.formatIndex == 0) lines.item(label(5), d.memorySize);
    lines.blank();
    lines.heading(label(8));
    lines.item(label(9), withoutSpaces(d.channel));
    static const char* const kOutput[] = {"ON", "OFF", "NO CHANGE"};
    // The range test guards the three-entry table: 1 prints OFF, while -1 or 3 prints the label
    // with an empty value.
    lines.item(label(10), d.outputState >= 0 && d.outputState <= 2
                              ? QString::fromLatin1(kOutput[d.outputState])
                              : QString());
    lines.item(label(11), eng13(d.frequency) + QStringLiteral(" Hz"));
    lines.item(label(12), eng13(d.period) + QStringLiteral(" sec"));
    lines.item(label(13), withoutSpaces(d.range));
    lines.item(label(14), eng6(d.amplitude) + ' ' + d.amplitudeUnit);
    lines.item(label(15), eng6(d.offset) + QStringLiteral(" V"));
    // A switch value of 0 leaves the line out altogether; offsetOn counts only for other values.
    if (d.offsetSwitch != 0) lines.item(label(16), d.offsetOn ? QStringLiteral("ON") : QStringLiteral("OFF"));
    lines.blank();
    lines.heading(label(17));
    lines.blank();
    lines.heading(label(18));
    lines.item(label(19), withoutSpaces(d.xUnit));
    lines.item(label(20), withoutSpaces(d.xUnitName));
    lines.item(label(21), eng6(d.xUserMin) + ',' + eng6(d.xUserMax));
    lines.blank();
    lines.heading(label(22));
    lines.item(label(23), withoutSpaces(d.yUnit));
    lines.item(label(24), withoutSpaces(d.yUnitName));
    lines.item(label(25), eng6(d.yUserMin) + ',' + eng6(d.yUserMax));
}
