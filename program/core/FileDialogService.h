#pragma once
// Every open and save dialog of the program goes through one service, beside
// the message service, so that tests can replace the dialogs with scripted
// answers.
//
// A filter is written as the program's own filter text: pairs of a
// description and a pattern separated by "|" ("Binary files(*.wdb)|*.wdb|All
// files(*.*)|*.*"). Filter indexes count from 1; 0 means the first entry.

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

class QFileDialog;
class QWidget;

// The flag bits of the open and save dialogs that change what the dialog does.
namespace FileDialogFlag {
inline constexpr unsigned OverwritePrompt = 0x2;
inline constexpr unsigned HideReadOnly = 0x4;
inline constexpr unsigned ExtensionDifferent = 0x400;
inline constexpr unsigned PathMustExist = 0x800;
inline constexpr unsigned FileMustExist = 0x1000;
inline constexpr unsigned CreatePrompt = 0x2000;
inline constexpr unsigned ShareAware = 0x4000;
}  // namespace FileDialogFlag

// The flags of every open dialog and of every save dialog.
inline constexpr unsigned kOpenDialogFlags = 0x5C04;
inline constexpr unsigned kSaveDialogFlags = 0x6C06;

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString title;          // empty: the dialog's own "Open" or "Save As"
    QString filter;         // "description|pattern|description|pattern..."
    int filterIndex = 1;    // the entry chosen at first, from 1
    QString fileName;       // the proposed path (folder and name)
    QString defaultSuffix;  // without the dot; added to a typed name without one
    unsigned flags = 0;     // FileDialogFlag bits
};

struct FileDialogResult {
    QString path;         // the chosen file, absolute
    int filterIndex = 1;  // the filter entry in force when the user accepted, from 1
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // Shows the dialog modal to the active window; nothing on Cancel.
    virtual std::optional<FileDialogResult> run(const FileDialogRequest& request) = 0;
};

// The filter text as description/pattern pairs: "a|*.x|b|*.y" gives
// {"a", "*.x"}, {"b", "*.y"}; a description without a pattern is dropped.
struct FileFilterEntry {
    QString description;
    QString pattern;
};
std::vector<FileFilterEntry> parseFileFilter(const QString& filter);

// The name filters QFileDialog takes for the program's filter text, entry
// by entry: the description as the user reads it, with the pattern in
// parentheses at its end when the description does not already end so.
QStringList qtNameFilters(const QString& filter);

// The standard dialog over Qt's own QFileDialog (not the desktop's native
// one, so that it looks and behaves the same everywhere), owned by the
// active window.
class QtFileDialogService : public FileDialogService {
public:
    std::optional<FileDialogResult> run(const FileDialogRequest& request) override;
    // The dialog that run shows, ready to exec (owned by the caller).
    static QFileDialog* buildDialog(const FileDialogRequest& request, QWidget* parent);
    // What the dialog gives back once accepted.
    static FileDialogResult resultOf(const QFileDialog& dialog, const FileDialogRequest& request);
};

// The service in use; the Qt one unless another was installed.
FileDialogService& fileDialogService();

// Installs a service (nullptr: back to the Qt dialog); returns the previous one.
FileDialogService* installFileDialogService(FileDialogService* service);

class ScopedFileDialogService {
public:
    explicit ScopedFileDialogService(FileDialogService* service)
        : previous_(installFileDialogService(service)) {}
    ~ScopedFileDialogService() { installFileDialogService(previous_); }
    ScopedFileDialogService(const ScopedFileDialogService&) = delete;
    ScopedFileDialogService& operator=(const ScopedFileDialogService&) = delete;

private:
    FileDialogService* previous_;
};

// A dialog service for tests: answers from a script, in order, and records
// every request.
//
//   ScriptedFileDialogService dialogs;
//   ScopedFileDialogService use(&dialogs);
//   dialogs.choose("/tmp/a.wdb", 1);
//   dialogs.cancel();
class ScriptedFileDialogService : public FileDialogService {
public:
    void choose(const QString& path, int filterIndex = 1) {
        answers_.push_back(FileDialogResult{path, filterIndex});
    }
    void cancel() { answers_.push_back(std::nullopt); }

    std::optional<FileDialogResult> run(const FileDialogRequest& request) override;

    const std::vector<FileDialogRequest>& requests() const { return requests_; }
    // Dialogs shown with no scripted answer (they were cancelled).
    int unscripted() const { return unscripted_; }
    size_t pendingAnswers() const { return answers_.size(); }

private:
    std::deque<std::optional<FileDialogResult>> answers_;
    std::vector<FileDialogRequest> requests_;
    int unscripted_ = 0;
};
