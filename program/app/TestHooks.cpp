/*
 * Replaces message boxes and wave memory allocation with test versions and closes the window on a
 * timer, each only when its environment variable asks for it. installTestHooks puts the
 * replacements in place, and startTestHooks adds the timer once there is a window. Both allocation
 * functions share one counter and pass the calls they do not refuse to the operations that were
 * installed before.
 */
#include "TestHooks.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <deque>

#include "core/EditorState.h"
#include "core/MessageService.h"
#include "window/MainWindow.h"

namespace {

QString escaped(QString text) {
    // The backslash goes first; later it would double the ones the other replacements insert. A
    // backslash already in the text comes out as two, so it cannot be mistaken for an escape.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\r', QStringLiteral("\\r"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\t', QStringLiteral("\\t"));
    return text;
}

// Records each box in a file and answers from a list.
class RecordingMessageService : public MessageService {
public:
    RecordingMessageService(QString path, const QString& answers) : path_(std::move(path)) {
        for (const QString& answer : answers.split(u',', Qt::SkipEmptyParts)) {
            // Whatever is not "Yes" counts as No: " yes,No,maybe" gives Yes, No, No.
            answers_.push_back(answer.trimmed().compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0
                                   ? QMessageBox::Yes
                                   : QMessageBox::No);
        }
    }

    QMessageBox::StandardButton showMessage(const MessageBoxRequest& request) override {
        QFile log(path_);
        // Opened and closed for each box, so a line is in the file before the program goes on. If
        // the file cannot be opened, the box is still answered.
        if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            const QString line = escaped(request.title) + u'\t' + QString::number(int(request.icon)) + u'\t' +
                                 escaped(request.text) + u'\n';
            log.write(line.toUtf8());
        }
        // Only a box that offers both Yes and No uses up an answer, so boxes with just OK do not
        // shift the list.
        const bool choice = (request.buttons & QMessageBox::Yes) && (request.buttons & QMessageBox::No);
        if (!choice) return request.buttons & QMessageBox::Ok ? QMessageBox::Ok : request.defaultButton;
        if (answers_.empty()) return QMessageBox::No;
        const QMessageBox::StandardButton answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::optional<QString> askText(const InputBoxRequest&) override { return std::nullopt; }

private:
    QString path_;
    std::deque<QMessageBox::StandardButton> answers_;
};

int allocationToRefuse = 0;
int allocationCount = 0;
WaveMemoryOps realOps{};

// Counts both kinds of allocation together and refuses a single one: with 3, the first two calls
// pass, the third fails and the fourth passes again.
bool refuseThisAllocation() { return ++allocationCount == allocationToRefuse; }

intptr_t allocMemory(int32_t samples) { return refuseThisAllocation() ? 0 : realOps.allocMemory(samples); }
intptr_t allocMemory32(int32_t elements) {
    return refuseThisAllocation() ? 0 : realOps.allocMemory32(elements);
}

}  // namespace

void installTestHooks() {
    const QString log = qEnvironmentVariable("ONDREL_MESSAGE_LOG");
    if (!log.isEmpty()) {
        // Static because the message service is installed by pointer and is used long after this
        // function returns.
        static RecordingMessageService service(log, qEnvironmentVariable("ONDREL_MESSAGE_ANSWERS"));
        installMessageService(&service);
    }
    bool ok = false;
    const int refuse = qEnvironmentVariableIntValue("ONDREL_REFUSE_ALLOCATION", &ok);
    if (ok && refuse > 0) {
        allocationToRefuse = refuse;
        // Has to be read before the replacements are set, or they would forward to themselves. The
        // copy keeps the operations that are not replaced.
        realOps = waveMemoryOps();
        WaveMemoryOps ops = realOps;
        ops.allocMemory = allocMemory;
        ops.allocMemory32 = allocMemory32;
        setWaveMemoryOps(ops);
    }
}

void startTestHooks(MainWindow* window) {
    bool ok = false;
    const int interval = qEnvironmentVariableIntValue("ONDREL_CLOSE_AFTER_MS", &ok);
    if (!ok || interval <= 0 || window == nullptr) return;
    // The window owns the timer, so it ends with the window. It repeats, so a close the window
    // refuses is tried again after the next interval.
    auto* timer = new QTimer(window);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, window, [window] { window->close(); });
    timer->start();
}
