// The import of an oscilloscope file into the current wave through the
// plug-in host: the open dialog lists the plug-ins the host found, the
// chosen file is read by the plug-in of the chosen filter entry, thinned to
// the memory size when it holds more points, and copied to the start of the
// current wave. The import takes no undo copy.
#pragma once

#include <QString>

// The folder the host loads plug-ins from: "PlugIn/" beside the program.
QString pluginFolder();

// True when nothing was imported (no host, no plug-in, Cancel, a file the
// plug-in refuses), false after an import. The host is released on every
// path. Message 240 when there is no plug-in, 241 when the plug-in refuses
// the file, 71 when the file cannot be read at all (no read permission,
// gone, no regular file).
// The plug-ins come from `folder` (the program's own by default).
bool Import_Plugin(const QString& folder = pluginFolder());
