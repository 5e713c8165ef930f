/*
 * Supplies the printer setup and font dialogs through one exchangeable object. printCommonDialogs
 * returns the installed service, or the Qt implementation when none is installed. The scripted
 * version takes its answers from two queues and records how it was asked, so callers run unchanged
 * without a window appearing.
 */
#include "PrintCommonDialogs.h"

#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "QtPrinterObject.h"

bool QtPrintCommonDialogs::printerSetup(QPrinter* printer, QWidget* parent) {
    if (!printer) return false;
    QPrintDialog dialog(printer, parent);
    // A setup only: what to print is not the user's choice here.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<PrinterFont> QtPrintCommonDialogs::chooseFont(const PrinterFont& initial, QWidget* parent) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, QtPrinterObject::qfontOf(initial), parent);
    if (!ok) return std::nullopt;
    PrinterFont f;
    f.name = chosen.family();
    // Qt returns -1 here for a font whose size is set in pixels, so callers have to check that the
    // size is positive.
    f.size = chosen.pointSizeF();
    f.bold = chosen.bold();
    f.italic = chosen.italic();
    f.strikethru = chosen.strikeOut();
    f.underline = chosen.underline();
    return f;
}

namespace {
// Not owned: whoever installs a service keeps it alive until another one is installed.
PrintCommonDialogs* installed = nullptr;
}

PrintCommonDialogs& printCommonDialogs() {
    static QtPrintCommonDialogs qtDialogs;
    return installed ? *installed : qtDialogs;
}

PrintCommonDialogs* installPrintCommonDialogs(PrintCommonDialogs* dialogs) {
    // The result is nullptr when the Qt dialogs were in use, and passing that back restores them,
    // so installations can be nested.
    PrintCommonDialogs* previous = installed;
    installed = dialogs;
    return previous;
}

bool ScriptedPrintCommonDialogs::printerSetup(QPrinter* printer, QWidget*) {
    ++printerSetups_;
    if (printerAnswers_.empty()) return false;
    // The answer is taken off the queue before choose runs, so choose may itself queue further
    // answers. It also runs for an answer that then cancels.
    PrinterAnswer a = std::move(printerAnswers_.front());
    printerAnswers_.pop_front();
    if (a.choose && printer) a.choose(printer);
    return a.accept;
}

std::optional<PrinterFont> ScriptedPrintCommonDialogs::chooseFont(const PrinterFont& initial, QWidget*) {
    // Recorded before the script is consulted, so cancelled dialogs count too.
    fontStarts_.push_back(initial);
    if (fontAnswers_.empty()) return std::nullopt;
    // An empty queue and a queued nullopt both mean cancel, but only the latter uses up an answer.
    const bool chosen = fontAnswers_.front().has_value();
    const PrinterFont font = chosen ? *fontAnswers_.front() : PrinterFont{};
    fontAnswers_.pop_front();
    if (!chosen) return std::nullopt;
    return font;
}
