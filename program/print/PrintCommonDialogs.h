// The printer setup and font dialogs of the print dialog, behind one
// replaceable service so that tests script them:
//
//   ScriptedPrintCommonDialogs dialogs;
//   ScopedPrintCommonDialogs use(&dialogs);
//   dialogs.answerFont(PrinterFont{"DejaVu Sans", 0});   // a size of 0 first
//   dialogs.answerFont(PrinterFont{"DejaVu Sans", 12});
#pragma once

#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "PrinterObject.h"

class QPrinter;
class QWidget;

class PrintCommonDialogs {
public:
    virtual ~PrintCommonDialogs() = default;
    // The printer setup on `printer`: the CUPS printers and printing to a PDF
    // file, no selection and no page range. False when cancelled.
    virtual bool printerSetup(QPrinter* printer, QWidget* parent) = 0;
    // The font dialog, starting from `initial`. Nothing when cancelled.
    virtual std::optional<PrinterFont> chooseFont(const PrinterFont& initial, QWidget* parent) = 0;
};

class QtPrintCommonDialogs : public PrintCommonDialogs {
public:
    bool printerSetup(QPrinter* printer, QWidget* parent) override;
    std::optional<PrinterFont> chooseFont(const PrinterFont& initial, QWidget* parent) override;
};

// The service in use: the Qt dialogs unless another was installed.
PrintCommonDialogs& printCommonDialogs();
// Installs a service (nullptr: the Qt dialogs again); returns the previous one.
PrintCommonDialogs* installPrintCommonDialogs(PrintCommonDialogs* dialogs);

class ScopedPrintCommonDialogs {
public:
    explicit ScopedPrintCommonDialogs(PrintCommonDialogs* d) : previous_(installPrintCommonDialogs(d)) {}
    ~ScopedPrintCommonDialogs() { installPrintCommonDialogs(previous_); }
    ScopedPrintCommonDialogs(const ScopedPrintCommonDialogs&) = delete;
    ScopedPrintCommonDialogs& operator=(const ScopedPrintCommonDialogs&) = delete;

private:
    PrintCommonDialogs* previous_;
};

// Answers from a script, in order; an unscripted dialog is cancelled.
class ScriptedPrintCommonDialogs : public PrintCommonDialogs {
public:
    // The next printer setup: `accept` false cancels; `choose` runs on the
    // printer first (to set an output file, say).
    void answerPrinterSetup(bool accept, std::function<void(QPrinter*)> choose = {}) {
        printerAnswers_.push_back({accept, std::move(choose)});
    }
    // The next font dialog's choice (nullopt: cancel).
    void answerFont(std::optional<PrinterFont> font) { fontAnswers_.push_back(std::move(font)); }

    bool printerSetup(QPrinter* printer, QWidget* parent) override;
    std::optional<PrinterFont> chooseFont(const PrinterFont& initial, QWidget* parent) override;

    int printerSetups() const { return printerSetups_; }
    // The font each font dialog started from.
    const std::vector<PrinterFont>& fontStarts() const { return fontStarts_; }
    size_t pendingAnswers() const { return printerAnswers_.size() + fontAnswers_.size(); }

private:
    struct PrinterAnswer {
        bool accept;
        std::function<void(QPrinter*)> choose;
    };
    std::deque<PrinterAnswer> printerAnswers_;
    std::deque<std::optional<PrinterFont>> fontAnswers_;
    int printerSetups_ = 0;
    std::vector<PrinterFont> fontStarts_;
};
