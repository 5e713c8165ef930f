/*
 * Finds a help file by its bare name and passes its absolute path to the launcher in use, which is
 * the desktop one while none is installed. Show_Help takes the name from HelpFile, and a search
 * that finds nothing ends in an error message without reaching the launcher.
 */
#include "Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include "Captions.h"
#include "Messages.h"

namespace {
HelpLauncher* installedLauncher = nullptr;

QString findInFolder(const QDir& folder, const QString& fileName) {
    // The exact name is tried first, so it wins over a file that differs only in letter case.
    const QFileInfo exact(folder.filePath(fileName));
    if (exact.isFile()) return exact.absoluteFilePath();
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (entry.fileName().compare(fileName, Qt::CaseInsensitive) == 0) return entry.absoluteFilePath();
    return {};
}
}  // namespace

bool DesktopHelpLauncher::openHelpFile(const QString& absolutePath) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(absolutePath));
}

HelpLauncher& helpLauncher() {
    static DesktopHelpLauncher desktop;
    return installedLauncher ? *installedLauncher : desktop;
}

HelpLauncher* installHelpLauncher(HelpLauncher* launcher) {
    HelpLauncher* previous = installedLauncher;
    installedLauncher = launcher;
    return previous;
}

QString findHelpFile(const QString& fileName) {
    // A help name is a bare file name; anything with a folder in it is not one.
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName == QLatin1String(".") ||
        fileName == QLatin1String(".."))
        return {};
    QString found = findInFolder(QDir::current(), fileName);
    // applicationDirPath needs an application object, so without one only the current directory is
    // searched.
    if (found.isEmpty() && QCoreApplication::instance())
        found = findInFolder(QDir(QCoreApplication::applicationDirPath()), fileName);
    return found;
}

void Show_Help(int slot) {
    // A slot out of range gives an empty name, which findHelpFile refuses, so it also ends in
    // message 99.
    const QString name = slot >= 0 && slot < HelpFile.size() ? HelpFile.at(slot) : QString();
    const QString path = findHelpFile(name);
    if (path.isEmpty()) {
        Show_ErrMessage(99);
        return;
    }
    helpLauncher().openHelpFile(path);
}
