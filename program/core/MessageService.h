#pragma once
// Every message box and input box of the program goes through one service, so
// that tests can replace the boxes with scripted answers.

#include <QMessageBox>
#include <QString>
#include <optional>

struct MessageBoxRequest {
    QString title;
    QString text;  // as the program composed it: CR and CR LF kept
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
};

struct InputBoxRequest {
    QString title;
    QString prompt;
    QString initialText;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows a modal box; the button pressed.
    virtual QMessageBox::StandardButton showMessage(const MessageBoxRequest& request) = 0;
    // Asks for a line of text; nothing when the user cancels.
    virtual std::optional<QString> askText(const InputBoxRequest& request) = 0;
};

// The text as a box shows it: CR LF and a lone CR become line breaks.
QString messageDisplayText(const QString& raw);

// The standard boxes over QMessageBox and QInputDialog, plain text, modal to
// the whole program. Without a QApplication no box can show: the text is
// logged, a Yes/No box answers No and an input box is cancelled.
class QtMessageService : public MessageService {
public:
    QMessageBox::StandardButton showMessage(const MessageBoxRequest& request) override;
    std::optional<QString> askText(const InputBoxRequest& request) override;
    // The box that showMessage runs, ready to show (owned by the caller).
    static QMessageBox* buildBox(const MessageBoxRequest& request, QWidget* parent);
};

// The service in use; the Qt one unless another was installed.
MessageService& messageService();

// Installs a service (nullptr: back to the Qt boxes); returns the one that
// was installed before.
MessageService* installMessageService(MessageService* service);

// Installs a service for the life of the object (a test's scope).
class ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService* service) : previous_(installMessageService(service)) {}
    ~ScopedMessageService() { installMessageService(previous_); }
    ScopedMessageService(const ScopedMessageService&) = delete;
    ScopedMessageService& operator=(const ScopedMessageService&) = delete;

private:
    MessageService* previous_;
};
