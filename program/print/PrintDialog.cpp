/*
 * Runs the modal print dialog: it edits the three margins, offers printer setup and font choice,
 * and on OK starts the printout registered for the active window. Margins and font go directly
 * into the global print settings as they are changed, so Cancel does not take them back. While the
 * dialog is open, the window it came from is disabled through the hooks, and Close_Print gives
 * that window its earlier state back. The margin fields commit through both FieldCommit and the
 * event filter, and both paths end in Text_LostFocus.
 */
#include "PrintDialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "PrintCommonDialogs.h"
#include "PrinterObject.h"
#include "QtPrinterObject.h"
#include "core/Captions.h"
#include "core/FieldCommit.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/NumberText.h"
#include "core/PrintSettings.h"
#include "core/TextBoxHelpers.h"
#include "core/UpDownControl.h"
#include "core/clsRegistry.h"
#include "core/state.h"

namespace {

constexpr int16_t kMinMargin = 5;
constexpr int16_t kMaxMargin = 100;
constexpr int kNoPrinterMessage = 40;
constexpr int kWriteErrorMessage = 72;
constexpr int kIllegalFontSizeMessage = 30;

// An unset hook counts as false, so a window without hooks is treated as not visible.
bool call(const std::function<bool()>& f) { return f && f(); }

}  // namespace

PrintOpener PrintOpener::of(QWidget* window) {
    // QPointer turns null when the widget is destroyed, so the functions below may outlive the
    // window and then answer false or do nothing.
    QPointer<QWidget> w(window);
    return {[w] { return w && w->isVisible(); }, [w] { return w && w->isEnabled(); },
            [w](bool on) {
                if (w) w->setEnabled(on);
            }};
}

PrintDialog::PrintDialog(PrinterObject& printer, PrintDialogHooks hooks, QWidget* parent)
    : QDialog(parent), printer_(printer), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("PrintDialog"));
    setModal(true);
    // Must precede Form_Load, which fills and disables these controls.
    buildControls();
    // Owned by the dialog as its QObject parent, so it needs no delete.
    new FieldCommit(this, [this](QWidget* field) { return leaveField(field); });
    Form_Load();
}

// Covers a dialog destroyed without passing through done, which would otherwise leave the opening
// window disabled.
PrintDialog::~PrintDialog() { Close_Print(); }

void PrintDialog::buildControls() {
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        label_[i] = new QLabel(this);
        label_[i]->setObjectName(arrayName("Label", i));
        text_[i] = new QLineEdit(this);
        text_[i]->setObjectName(arrayName("Text", i));
        text_[i]->setMaximumWidth(60);
        // Routes key and focus events of the field to eventFilter.
        text_[i]->installEventFilter(this);
        label_[i]->setBuddy(text_[i]);
        upDown_[i] = new UpDownControl(this);
        upDown_[i]->setObjectName(arrayName("UD_Margin", i));
        connect(upDown_[i], &UpDownControl::upClicked, this, [this, i] { UD_Margin_UpClick(i); });
        connect(upDown_[i], &UpDownControl::downClicked, this, [this, i] { UD_Margin_DownClick(i); });
        // Labels 0 to 2 stand before the fields, 3 to 5 behind the up-down controls.
        label_[3 + i] = new QLabel(this);
        label_[3 + i]->setObjectName(arrayName("Label", 3 + i));
        grid->addWidget(label_[i], i, 0);
        grid->addWidget(text_[i], i, 1);
        grid->addWidget(upDown_[i], i, 2);
        grid->addWidget(label_[3 + i], i, 3);
    }
    btnOk_ = new QPushButton(this);
    btnOk_->setObjectName(QStringLiteral("Btn_OK"));
    btnOk_->setDefault(true);
    btnCancel_ = new QPushButton(this);
    btnCancel_->setObjectName(QStringLiteral("Btn_Cancel"));
    for (int i = 0; i < 2; ++i) {
        btnPrt_[i] = new QPushButton(this);
        btnPrt_[i]->setObjectName(arrayName("Btn_Prt", i));
        connect(btnPrt_[i], &QPushButton::clicked, this, [this, i] { Btn_Prt_Click(i); });
    }
    connect(btnOk_, &QPushButton::clicked, this, &PrintDialog::Btn_OK_Click);
    connect(btnCancel_, &QPushButton::clicked, this, &PrintDialog::Btn_Cancel_Click);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnCancel_);
    buttons->addSpacing(8);
    buttons->addWidget(btnPrt_[0]);
    buttons->addWidget(btnPrt_[1]);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid);
    top->addSpacing(12);
    top->addLayout(buttons);

    setTabOrder(text_[0], text_[1]);
    setTabOrder(text_[1], text_[2]);
    setTabOrder(text_[2], btnOk_);
    setTabOrder(btnOk_, btnCancel_);
    setTabOrder(btnCancel_, btnPrt_[0]);
    setTabOrder(btnPrt_[0], btnPrt_[1]);
}

void PrintDialog::Form_Load() {
    Set_PrintDialogText(this);
    if (clsRegistry* registry = Registry()) registry->placeWindow(this);
    Set_FormFont(this, UIFontName, kUIFontSize);
    for (int i = 0; i < 3; ++i) showMargin(i);

    // The window the dialog was opened from is disabled while it shows.
    const auto disable = [this](PrintOpener& w) {
        // Points into hooks_, so it stays valid as long as the dialog does.
        disabled_ = &w;
        // Read before disabling, so that a window that was already disabled stays so. Under
        // Menu_Print the main window is off by now: false is stored here, Close_Print puts false
        // back, and Menu_Print then restores the real state.
        disabledWasEnabled_ = call(w.isEnabled);
        if (w.setEnabled) w.setEnabled(false);
    };
    // The first visible window in this order counts as the opener; the main window is the fallback
    // when none of the three is visible.
    if (call(hooks_.systemDialog.isVisible)) {
        disable(hooks_.systemDialog);
    } else if (call(hooks_.createDialog.isVisible)) {
        disable(hooks_.createDialog);
    } else if (call(hooks_.pwfDialog.isVisible)) {
        // The PWF dialog is modal itself: nothing to disable.
    } else {
        // The waveform printout does not use the margins.
        for (int i = 0; i < 3; ++i) {
            label_[i]->setEnabled(false);
            text_[i]->setEnabled(false);
            upDown_[i]->setEnabled(false);
        }
        disable(hooks_.mainWindow);
        // The margin fields cannot take the focus in this case.
        btnOk_->setFocus();
    }
    // The stored font on the printer, which the font dialog starts from.
    printer_.setFont(currentPrintFont());
    printer_.setCurrentXY(0, 0);
}

void PrintDialog::Close_Print() {
    // Both done and the destructor come here; a second pass must not overwrite a state that the
    // window was given in the meantime.
    if (closed_) return;
    closed_ = true;
    if (disabled_ && disabled_->setEnabled) disabled_->setEnabled(disabledWasEnabled_);
}

// accept and reject both end here, so the window position is kept after OK and after Cancel alike.
void PrintDialog::done(int result) {
    if (clsRegistry* registry = Registry()) registry->keepWindowPosition(this);
    Close_Print();
    QDialog::done(result);
}

void PrintDialog::showMargin(int i) {
    text_[i]->setText(QString::number(PrintMargin[static_cast<size_t>(i)]));
}

void PrintDialog::Text_GotFocus(int index) { Select_AllText(text_[index]); }

// Moves from field 0 to 1 to 2 and then to OK. Nothing is stored here: the focus change itself
// triggers the commit.
void PrintDialog::Text_KeyPress(int index, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab) return;
    QWidget* next = index < 2 ? static_cast<QWidget*>(text_[index + 1]) : btnOk_;
    next->setFocus(Qt::TabFocusReason);
}

// Commits the typed margin: 3 becomes 5, 250 becomes 100 and 12.9 becomes 12. Text that is not a
// number leaves the stored margin as it was, and the field shows that margin again. The result
// tells whether the text was a number.
bool PrintDialog::Text_LostFocus(int index) {
    const std::optional<double> v = parseStrictNumber(text_[index]->text());
    if (v) {
        int16_t margin;
        // The limits are tested on the double, because a large input would not fit into int16_t
        // and the cast would be undefined.
        if (*v < kMinMargin)
            margin = kMinMargin;
        else if (*v > kMaxMargin)
            margin = kMaxMargin;
        else
            margin = static_cast<int16_t>(std::trunc(*v));  // within 5..100 here
        PrintMargin[static_cast<size_t>(index)] = margin;
    }
    showMargin(index);
    return v.has_value();
}

bool PrintDialog::leaveField(const QWidget* field) {
    for (int i = 0; i < 3; ++i)
        if (field == text_[i]) return Text_LostFocus(i);
    // Fields other than the margins have nothing to commit and may be left freely.
    return true;
}

void PrintDialog::UD_Margin_DownClick(int index) {
    // Steps the stored margin by reference and not the text in the field; at the limit of 5
    // nothing changes.
    int16_t& m = PrintMargin[static_cast<size_t>(index)];
    if (m <= kMinMargin) return;
    --m;
    showMargin(index);
}

void PrintDialog::UD_Margin_UpClick(int index) {
    int16_t& m = PrintMargin[static_cast<size_t>(index)];
    if (m >= kMaxMargin) return;
    ++m;
    showMargin(index);
}

bool PrintDialog::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 3; ++i) {
        if (watched != text_[i]) continue;
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                // Shift+Tab has to keep its usual backward move, so modified keys are passed on.
                // The keypad modifier is not in the mask, so Enter on the keypad still counts as
                // plain.
                const bool plain =
                    !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
                if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                              key->key() == Qt::Key_Tab)) {
                    Text_KeyPress(i, key->key());
                    // Consumes the key; otherwise Return would also press OK, the default button,
                    // and start printing.
                    return true;
                }
                break;
            }
            case QEvent::FocusIn:
                Text_GotFocus(i);
                // Focus events are only observed and still reach the field, which needs them for
                // its cursor and selection.
                break;
            case QEvent::FocusOut: {
                if (Is_FieldLeft(event)) Text_LostFocus(i);
                break;
            }
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Button 0 opens the printer setup, the other one the font dialog. The font dialog is repeated
// until it yields a positive size or is cancelled, and the global font settings are written only
// after a valid choice.
void PrintDialog::Btn_Prt_Click(int index) {
    PrintCommonDialogs& dialogs = printCommonDialogs();
    if (index == 0) {
        dialogs.printerSetup(printer_.qprinter(), this);
        return;
    }
    PrinterFont start = printer_.font();
    PrinterFont chosen;
    while (true) {
        const std::optional<PrinterFont> answer = dialogs.chooseFont(start, this);
        if (!answer) return;  // cancelled: the settings keep their values
        // Just the name is taken over at this point; size and style wait for a valid size.
        PrinterFont named = printer_.font();
        named.name = answer->name;
        printer_.setFont(named);
        if (answer->size > 0) {
            chosen = *answer;
            break;
        }
        start = *answer;
        // The next round keeps the chosen name and style but starts from the printer's size: after
        // an answer of size 0 on a printer set to 10, the dialog opens with 10.
        start.size = printer_.font().size;
        Show_ErrMessage(kIllegalFontSizeMessage);
    }
    // A size of 10.1 becomes about 10.1000004. Rounding before setFont gives the printer and
    // PrintFontSize the same value.
    chosen.size = static_cast<float>(chosen.size);  // the size is kept in single precision
    printer_.setFont(chosen);
    PrintFontName = chosen.name;
    PrintFontSize = chosen.size;
    PrintFontBold = chosen.bold;
    PrintFontItalic = chosen.italic;
    PrintFontStrikethru = chosen.strikethru;
    PrintFontUnderline = chosen.underline;
}

void PrintDialog::setBusy(bool busy) {
    if (busy) {
        setCursor(Qt::WaitCursor);
        if (hooks_.setMainBusy) hooks_.setMainBusy(true);
    } else {
        // Undone in the reverse order of setting.
        if (hooks_.setMainBusy) hooks_.setMainBusy(false);
        unsetCursor();
    }
}

void PrintDialog::Btn_OK_Click() {
    Printout printout;
    // A window without an entry leaves printout empty, and the job is still run with it.
    if (const auto it = hooks_.printouts.find(ActiveWindowId); it != hooks_.printouts.end())
        printout = it->second;
    setBusy(true);
    QString unwritableFile;  // a PDF file that could not be written: the file's fault, not the printer's
    const bool printed = runPrintJob(printer_, currentPrintSetup(), UIFontName, printout, &unwritableFile);
    // Ends before the messages below, so they do not appear under a wait cursor.
    setBusy(false);
    // A failed job shows exactly one of two messages: a file name in unwritableFile selects the
    // write error, an empty one the printer message.
    if (!printed && unwritableFile.isEmpty()) Show_ErrMessage(kNoPrinterMessage);
    if (!printed && !unwritableFile.isEmpty()) Show_FileErrMessage(unwritableFile, kWriteErrorMessage);
    // The dialog closes after a failed job as well.
    accept();
}

void PrintDialog::Btn_Cancel_Click() { reject(); }

void showPrintDialog(const PrintDialogHooks& hooks, QWidget* parent) {
    // The hooks are copied into the dialog, and exec blocks until it closes, so the caller's hooks
    // need not change hands.
    PrintDialog dialog(programPrinter(), hooks, parent);
    dialog.exec();
}

void Menu_Print(const PrintDialogHooks& hooks, QWidget* parent) {
    // Remembered because the dialog disables the main window only when no other window is its
    // opener, while here it is switched off in every case.
    const bool wasEnabled = call(hooks.mainWindow.isEnabled);
    if (hooks.mainWindow.setEnabled) hooks.mainWindow.setEnabled(false);
    showPrintDialog(hooks, parent);
    if (hooks.mainWindow.setEnabled) hooks.mainWindow.setEnabled(wasEnabled);
}
