/*
 * Turns a request into a modal QFileDialog, and the accepted dialog back into a path and a filter
 * index counted from 1. The filter text becomes a list of Qt name filters, and the same list is
 * built again after the dialog closes to find which entry was in force. Callers reach the service
 * through one global pointer, with a static Qt service standing in while that pointer is null. The
 * scripted service shows nothing and answers from a queue.
 */
#include "FileDialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <memory>

namespace {
FileDialogService* installedService = nullptr;
}

std::vector<FileFilterEntry> parseFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    std::vector<FileFilterEntry> entries;
    // Only complete pairs are taken: "a|*.x|b" splits into three parts, so the loop runs for i = 0
    // alone and "b" is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) continue;  // the empty tail of a closing "|"
        entries.push_back({parts[i], parts[i + 1]});
    }
    return entries;
}

QStringList qtNameFilters(const QString& filter) {
    QStringList names;
    for (const FileFilterEntry& entry : parseFileFilter(filter)) {
        // QFileDialog takes the patterns from the parentheses at the end of
        // the text; the program's descriptions mostly carry them already.
        // Several patterns are separated by ";" in the program's filters and
        // by blanks in Qt's.
        QString patterns = entry.pattern;
        patterns.replace(u';', u' ');
        const QString description = entry.description.trimmed();
        // "Binary files(*.wdb)" with "*.wdb" stays as it is, while "Text" with "*.txt;*.csv"
        // becomes "Text (*.txt *.csv)".
        if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
            names << description;
        else
            names << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return names;
}

QFileDialog* QtFileDialogService::buildDialog(const FileDialogRequest& request, QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setWindowModality(Qt::ApplicationModal);
    if (!request.title.isEmpty()) dialog->setWindowTitle(request.title);
    const bool save = request.mode == FileDialogMode::Save;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(request.flags & FileDialogFlag::FileMustExist ? QFileDialog::ExistingFile
                                                                      : QFileDialog::AnyFile);
    // Qt's option is the reverse of the flag: without OverwritePrompt the dialog must be told not
    // to ask.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & FileDialogFlag::OverwritePrompt));
    const QStringList filters = qtNameFilters(request.filter);
    dialog->setNameFilters(filters);
    if (!filters.isEmpty()) {
        // An index outside the list, such as 0 or 3 with two filters, falls back to the first
        // entry.
        const int index =
            request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
        dialog->selectNameFilter(filters[index - 1]);
    }
    dialog->setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) {
        const QFileInfo proposed(request.fileName);
        // A name with a folder sets the starting folder too, a relative one being resolved against
        // the current directory. A bare name leaves the dialog's folder alone.
        if (proposed.isAbsolute() || request.fileName.contains(u'/')) {
            dialog->setDirectory(proposed.absolutePath());
            dialog->selectFile(proposed.fileName());
        } else {
            dialog->selectFile(request.fileName);
        }
    }
    return dialog;
}

FileDialogResult QtFileDialogService::resultOf(const QFileDialog& dialog, const FileDialogRequest& request) {
    FileDialogResult result;
    const QStringList chosen = dialog.selectedFiles();
    result.path = chosen.isEmpty() ? QString() : chosen.front();
    const QStringList filters = qtNameFilters(request.filter);
    // The lookup compares texts, so it works only while qtNameFilters gives the same strings as in
    // buildDialog. Of two equal entries the first index is returned, and no match gives 1.
    const qsizetype at = filters.indexOf(dialog.selectedNameFilter());
    result.filterIndex = at >= 0 ? static_cast<int>(at) + 1 : 1;
    return result;
}

std::optional<FileDialogResult> QtFileDialogService::run(const FileDialogRequest& request) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
    // Owning the dialog here deletes it on every return, instead of leaving it a child of the
    // active window for as long as that window lives.
    std::unique_ptr<QFileDialog> dialog(buildDialog(request, QApplication::activeWindow()));
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    FileDialogResult result = resultOf(*dialog, request);
    if (result.path.isEmpty()) return std::nullopt;
    return result;
}

FileDialogService& fileDialogService() {
    static QtFileDialogService standard;
    return installedService ? *installedService : standard;
}

FileDialogService* installFileDialogService(FileDialogService* service) {
    // The pointer is borrowed, so a service must outlive its installation. Returning the previous
    // one, null included, lets nested scopes restore it in reverse order.
    FileDialogService* previous = installedService;
    installedService = service;
    return previous;
}

std::optional<FileDialogResult> ScriptedFileDialogService::run(const FileDialogRequest& request) {
    requests_.push_back(request);
    if (answers_.empty()) {
        ++unscripted_;
        return std::nullopt;
    }
    // The answer is copied before pop_front destroys it. An entry without a value is a scripted
    // cancel and, unlike an empty queue, does not count as unscripted.
    const bool chosen = answers_.front().has_value();
    const FileDialogResult result = chosen ? *answers_.front() : FileDialogResult{};
    answers_.pop_front();
    if (!chosen) return std::nullopt;
    return result;
}
