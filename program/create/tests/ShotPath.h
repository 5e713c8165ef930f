// Where a screenshot test saves the picture `name`: in the folder
// ONDREL_SCREENSHOT_DIR names (docs/ keeps the pictures), else in the build
// folder. The folder is made when it is missing.
#pragma once

#include <QDir>
#include <QString>

inline QString shotPath(const QString& name) {
    QString folder = qEnvironmentVariable("ONDREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) folder = QStringLiteral(ONDREL_BIN_DIR);
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}
