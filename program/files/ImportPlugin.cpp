#include "ImportPlugin.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cstring>

#include "FileDispatch.h"
#include "FileHooks.h"
#include "core/FileDialogService.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/TextEncoding.h"
#include "core/state.h"
#include "globalmem.h"
#include "pluginhost.h"
#include "regularfile.h"

namespace {

// Releases the host's plug-ins whichever way the import ends.
class OpenHost {
public:
    ~OpenHost() { host.ClosePlugin(); }
    ondrel::PluginHost host;
};

// The path names a regular file this program may open for reading.
bool canBeRead(const QByteArray& path) {
    const int fd = ondrel::regularfile::openForReading(path.constData());
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

QString pluginFolder() {
    return QString::fromStdString(ondrel::PluginHost::PluginFolder(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()));
}

bool Import_Plugin(const QString& folder) {
    OpenHost open;
    ondrel::PluginHost& host = open.host;
    int16_t count = 0;
    if (host.OpenPlugin(QFile::encodeName(folder).toStdString(), "*.so", PLUGIN_APP_ID, PLUGIN_APP_VERSION,
                        &count) != 0)
        return true;
    if (count <= 0) {
        Show_ErrMessage(240);
        return true;
    }

    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = EnglishMode ? QStringLiteral("IMPORT") : QStringLiteral("インポート");
    request.filter = decodeSingleByteText(QByteArray::fromStdString(host.ImportFilter()));
    request.filterIndex = 0;
    request.flags = kOpenDialogFlags;
    const std::optional<FileDialogResult> chosen = fileDialogService().run(request);
    if (!chosen || chosen->path.isEmpty()) return true;

    // Filter entry k (from 1) is plug-in k - 1; an index the list does not
    // have is the first entry, as the dialog shows it.
    const int index = chosen->filterIndex >= 1 && chosen->filterIndex <= count ? chosen->filterIndex - 1 : 0;
    const QByteArray path = QFile::encodeName(chosen->path);
    ondrel::ImportedSamples imported;
    if (host.ImportSamples(static_cast<int16_t>(index), path.constData(), DeviceInfo.MemorySize, imported) !=
        0) {
        // A file the program may not read says nothing of its format.
        Show_ErrMessage(canBeRead(path) ? 241 : 71);
        return true;
    }
    {
        GMemLock<int16_t> wave(WaveHandle[CurWave]);
        const size_t n = std::min(imported.samples.size(), wave.count());
        if (n > 0) std::memcpy(wave.data(), imported.samples.data(), n * 2);
    }
    WaveFileName = kUntitled;
    callHook(fileHooks().setMainTitle);
    return false;
}
