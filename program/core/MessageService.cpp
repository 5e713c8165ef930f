#include "MessageService.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QPushButton>
#include <QSpacerItem>
#include <memory>

namespace {
MessageService* installedService = nullptr;

// Room in a title bar beside its text: the window icon and the minimise,
// maximise and close buttons that window managers draw.
constexpr int kTitleBarRoom = 120;

// A box as wide as its title needs, as the system's message boxes grow for
// their caption: a short message ("File Write error.") would otherwise cut
// "Error Message" down to "E...e".
void widenForTitle(QMessageBox* box) {
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid) return;
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + kTitleBarRoom;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}
}  // namespace

QString messageDisplayText(const QString& raw) {
    QString text = raw;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QMessageBox* QtMessageService::buildBox(const MessageBoxRequest& request, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setWindowModality(Qt::ApplicationModal);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(request.title);
    box->setText(messageDisplayText(request.text));
    box->setIcon(request.icon);
    box->setStandardButtons(request.buttons);
    if (request.buttons.testFlag(request.defaultButton)) box->setDefaultButton(request.defaultButton);
    widenForTitle(box);
    return box;
}

QMessageBox::StandardButton QtMessageService::showMessage(const MessageBoxRequest& request) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No widgets can exist (a command-line tool, a test without a GUI):
        // the text goes to the log and a choice gets the cautious answer.
        qWarning("%s: %s", qPrintable(request.title), qPrintable(messageDisplayText(request.text)));
        if (request.buttons.testFlag(QMessageBox::No)) return QMessageBox::No;
        if (request.buttons.testFlag(QMessageBox::Cancel)) return QMessageBox::Cancel;
        return request.defaultButton;
    }
    std::unique_ptr<QMessageBox> box(buildBox(request, QApplication::activeWindow()));
    const int result = box->exec();
    return static_cast<QMessageBox::StandardButton>(result);
}

std::optional<QString> QtMessageService::askText(const InputBoxRequest& request) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), request.title, messageDisplayText(request.prompt),
                              QLineEdit::Normal, request.initialText, &ok);
    if (!ok) return std::nullopt;
    return text;
}

MessageService& messageService() {
    static QtMessageService standard;
    return installedService ? *installedService : standard;
}

MessageService* installMessageService(MessageService* service) {
    MessageService* previous = installedService;
    installedService = service;
    return previous;
}
