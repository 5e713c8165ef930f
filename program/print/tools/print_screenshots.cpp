// Pictures for the documentation: the print dialog, the printer setup and
// the font selection in English and in Japanese, and each printout written to a PDF (docs/make-screenshots.sh
// renders their first pages). Usage:
//   print_screenshots <output folder>
// Writes print-dialog-, printer-setup- and font-dialog-<en|ja>.png, wave-printout.pdf,
// create-list.pdf, system-setup.pdf and pwf-list-ja.pdf.
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <functional>

#include "brontal.h"
#include "core/Captions.h"
#include "core/CreatePages.h"
#include "core/DeviceInfo.h"
#include "core/Language.h"
#include "core/PrintSettings.h"
#include "core/state.h"
#include "print/CreateListPrint.h"
#include "print/PrintCommonDialogs.h"
#include "print/PrintDialog.h"
#include "print/PrintJob.h"
#include "print/PrintSetup.h"
#include "print/PwfParameterPrint.h"
#include "print/QtPrinterObject.h"
#include "print/SystemSetupPrint.h"
#include "print/WavePrint.h"

namespace {

// Language and font names come first, since UIFontName is read for the settings and the dialog is
// built afterwards. The margins are set after Init_PrintSettings so that the picture shows these
// values whatever it left there. The result is false if the picture can't be written.
bool shootDialog(bool english, const QString& file) {
    EnglishMode = english;
    Set_FontNames();
    Init_PrintSettings(UIFontName);
    PrintMargin = {15, 20, 10, 0, 0};
    // Opened from the create dialog: the margins can be edited.
    QWidget createDialog;
    createDialog.show();
    PrintDialogHooks hooks;
    hooks.createDialog = PrintOpener::of(&createDialog);
    // Declared after createDialog, so it is destroyed first and its opener outlives it.
    PrintDialog dialog(programPrinter(), hooks);
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    // The dialog is shown without a loop of its own, so events are handled by hand. Several passes
    // let events that post further ones, such as layout and painting, settle before the grab.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    return dialog.grab().save(file);
}

// Qt's own labels in the program's language, as the program loads them.
class QtTexts {
public:
    // In English nothing is loaded, as Qt's source texts are English already. If the Japanese file
    // can't be loaded, nothing is installed and the labels stay English.
    explicit QtTexts(bool english) {
        if (!english &&
            translator_.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&translator_);
    }
    // Harmless when nothing was installed. The application keeps only a pointer to the translator,
    // so this object must live until the window it translates has closed.
    ~QtTexts() { QCoreApplication::removeTranslator(&translator_); }
    QtTexts(const QtTexts&) = delete;
    QtTexts& operator=(const QtTexts&) = delete;

private:
    QTranslator translator_;
};

// Grabs the modal window `open` shows, then closes it.
bool shootModal(const QString& file, const std::function<void()>& open) {
    bool saved = false;
    // Set before open(), which blocks in the modal window's own event loop; the timer fires inside
    // that loop. open() must not return before the window closes, because the function writes to
    // `saved` in this frame.
    QTimer::singleShot(500, [&] {
        QWidget* window = QApplication::activeModalWidget();
        // Without a modal window nothing is saved, and the caller gets false.
        if (!window) return;
        saved = window->grab().save(file);
        // Ends the modal loop, so that open() returns.
        window->close();
    });
    open();
    return saved;
}

// The printer setup and the font selection behind the print dialog's two
// lower buttons.
bool shootPrinterSetup(bool english, const QString& file) {
    EnglishMode = english;
    Set_FontNames();
    // Must come before the dialog is built, and stays until shootModal has returned.
    QtTexts texts(english);
    return shootModal(file,
                      [] { QtPrintCommonDialogs().printerSetup(programPrinter().qprinter(), nullptr); });
}

bool shootFontDialog(bool english, const QString& file) {
    EnglishMode = english;
    Set_FontNames();
    QtTexts texts(english);
    return shootModal(file, [] { QtPrintCommonDialogs().chooseFont(PrinterFont{UIFontName, 10}, nullptr); });
}

bool printWave(const QString& file) {
    EnglishMode = true;
    Set_FontNames();
    Init_PrintSettings(UIFontName);
    constexpr int kSamples = 65536;
    const intptr_t wave = W_AllocMemory(kSamples);
    W_MakeSin(wave, 0, kSamples, 0, 50000, 3, 0);
    // A fixed seed, set before the noise is made, keeps the picture the same from run to run.
    W_InitRand(7);
    // Covers the last quarter, 16384 samples from 49152 on. It has to follow the sine, which is
    // written over the whole memory.
    W_MakeNoise(wave, kSamples * 3 / 4, kSamples / 4, 0, 20000);
    WavePrint view;
    view.wave = wave;
    view.memorySize = kSamples;
    view.blockCount = 2;
    view.wMax = "5.00000V";
    view.wOffs = "0.00000V";
    view.wMin = "-5.00000V";
    view.start = "0.000000sec";
    view.end = "1.00000msec";
    QtPrinterObject printer;
    printer.qprinter()->setOutputFileName(file);
    const bool ok = runPrintJob(printer, currentPrintSetup(), UIFontName,
                                [&](PrinterObject& p, const PrintSetup& s) { Print_Wave(view, p, s); });
    // Only after the job, which draws from this memory.
    W_FreeMemory(wave);
    return ok;
}

// The fixed items of a list in the current language.
QStringList listItems(const QString& form, const QString& control) {
    QStringList out;
    for (const CaptionRow& row : captionCatalogue())
        if (row.form == form && row.control == control && row.property == CaptionProperty::Item)
            out << row.text();
    return out;
}

// The setup is taken from the program's current settings, so call useLanguage before this.
bool printTo(const QString& file, const Printout& printout) {
    Set_PrintDialogText(nullptr);
    QtPrinterObject printer;
    printer.qprinter()->setOutputFileName(file);
    return runPrintJob(printer, currentPrintSetup(), UIFontName, printout);
}

void useLanguage(bool english) {
    EnglishMode = english;
    Set_FontNames();
    Init_PrintSettings(UIFontName);
    // Last, so that these margins hold whatever Init_PrintSettings put there.
    PrintMargin = {15, 20, 15, 0, 0};
}

// Time and volts over 1 ms and 10 Vp-p; pages 1 to 9 in effect, the last
// with a long expression, so the list runs onto a second page.
bool printCreateList(const QString& file) {
    useLanguage(true);
    // DeviceInfo and PageList are the program's own globals: both are cleared first so that
    // nothing but the values below reaches the list.
    DeviceInfo_Clear(DeviceInfo);
    DeviceInfo.MemorySize = 65536;
    DeviceInfo.Frequency = 1000;
    DeviceInfo.Period = 0.001;
    DeviceInfo.Amplitude = 10;
    DeviceInfo.XUnit = 1;
    DeviceInfo.YUnit = 1;
    Reset_CreatePages();
    for (int i = 1; i <= 9; ++i) {
        // Pages count from 1, so entry 0 is left as the reset made it.
        CreatePage& p = PageList[static_cast<size_t>(i)];
        p.Effect = -1;
        // Gives the kinds 1 to 5, then 0 to 3. Only page 5 is of kind 5 and gets the constants and
        // the expression.
        p.WaveKind = static_cast<int16_t>(i % 6);
        // Pages follow each other without a gap: page 3 runs from 8192 to 12288, and page 9 ends
        // at 36864, within the 65536 samples.
        p.PageStart = (i - 1) * 4096.0;
        p.PageEnd = i * 4096.0;
        p.Param[1] = 4096;
        if (p.WaveKind == 5) {
            p.ConstText = "f = 3;\r\na = 0.8;";
            p.ExprText =
                "a * sin(2 * pi * f * x / 4096) + (1 - a) * sin(2 * pi * 7 * f * x / 4096) * "
                "exp(-x / 2048) + 0.05 * cos(2 * pi * 11 * f * x / 4096)";
        }
    }
    const CreateListPrint data = makeCreateListPrint(PageList, listItems("SystemDialog", "Comb_Unit(0)"),
                                                     listItems("SystemDialog", "Comb_Unit(1)"),
                                                     listItems("CreateDialog", "Comb_Wave"));
    return printTo(file, [&](PrinterObject& p, const PrintSetup& s) { Print_Create_List(data, p, s); });
}

// Everything is filled in by hand and nothing is worked out from other fields, so related values
// have to be changed together: the period is the reciprocal of the frequency, and the memory's
// name ends in its number.
bool printSystemSetup(const QString& file) {
    useLanguage(true);
    SystemSetupPrint d;
    d.model = "QM5510";
    d.interfaceName = "USBTMC";
    d.serialNo = "QM5510-000123";
    d.format = "Array";
    d.memorySize = "65536";
    d.channel = "CH1";
    d.range = "10V";
    d.amplitudeUnit = "Vp-p";
    d.offsetOn = true;
    d.xUnit = "Time";
    d.yUnit = "Voltage";
    d.intfcType = 3;
    d.memoryName = "ARB1";
    d.memoryNumber = 1;
    d.outputState = 0;
    d.frequency = 1500;
    d.period = 1 / 1500.0;
    d.amplitude = 10;
    d.offset = 0;
    d.offsetSwitch = 1;
    d.xUnitName = "sec";
    d.yUnitName = "V";
    d.xUserMax = 1;
    d.yUserMin = -1;
    d.yUserMax = 1;
    return printTo(file, [&](PrinterObject& p, const PrintSetup& s) { Print_System_Setup(d, p, s); });
}

bool printPwfList(const QString& file) {
    useLanguage(false);
    PwfPrint d;
    d.IsWaveIdx = 0;
    // The one definition must exist before it is indexed, and paramCount must match the three
    // parameters filled below.
    d.definitions.resize(1);
    d.definitions[0].name = QString::fromUtf8("減衰振動");
    d.definitions[0].paramCount = 3;
    d.definitions[0].params[0] = {QString::fromUtf8("周波数"), 1000};
    d.definitions[0].params[1] = {QString::fromUtf8("減衰ﾚｰﾄ"), 0.25};
    // The names mix kanji and half-width katakana, so the printout shows both.
    d.definitions[0].params[2] = {QString::fromUtf8("ｵﾌｾｯﾄ"), -1.5};
    return printTo(file, [&](PrinterObject& p, const PrintSetup& s) { Print_Pwf_Parameter(d, p, s); });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Checked after QApplication has taken Qt's own options out of argc and argv, so argv[1] is
    // the folder even when such options come first.
    if (argc < 2) {
        std::fprintf(stderr, "usage: print_screenshots <output folder>\n");
        return 2;
    }
    // Only joins paths and doesn't create the folder, which should exist already.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = shootDialog(true, out.filePath("print-dialog-en.png"));
    // The call stands before `&& ok` so that it runs even after a failure: one bad picture doesn't
    // stop the others, but the exit code becomes 1.
    ok = shootDialog(false, out.filePath("print-dialog-ja.png")) && ok;
    ok = shootPrinterSetup(true, out.filePath("printer-setup-en.png")) && ok;
    ok = shootPrinterSetup(false, out.filePath("printer-setup-ja.png")) && ok;
    ok = shootFontDialog(true, out.filePath("font-dialog-en.png")) && ok;
    ok = shootFontDialog(false, out.filePath("font-dialog-ja.png")) && ok;
    ok = printWave(out.filePath("wave-printout.pdf")) && ok;
    ok = printCreateList(out.filePath("create-list.pdf")) && ok;
    ok = printSystemSetup(out.filePath("system-setup.pdf")) && ok;
    ok = printPwfList(out.filePath("pwf-list-ja.pdf")) && ok;
    return ok ? 0 : 1;
}
