// Where the tests that take the documentation pictures save them: the
// folder ONDREL_SCREENSHOT_DIR names (docs/make-screenshots.sh points it at
// docs/), else the build's program folder.
#pragma once

#include <QDir>
#include <QString>

inline QString screenshotFolder() {
    QString folder = qEnvironmentVariable("ONDREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) folder = QStringLiteral(ONDREL_BIN_DIR);
    QDir().mkpath(folder);
    return folder;
}

inline QString screenshotPath(const QString& name) { return QDir(screenshotFolder()).filePath(name); }
