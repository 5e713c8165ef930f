#include "StandInWindows.h"

#include <QtGlobal>

bool FileCommandsStandIn::Load_WaveFile(const QString& path) {
    qWarning("Ondrel: opening a wave file at start is not available yet: %s", qPrintable(path));
    return false;
}
