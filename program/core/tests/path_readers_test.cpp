// Every reader that opens a file by its path, given a FIFO, a folder, a
// missing file and a file it may not read: each returns at once with its own
// error, none waits on the FIFO.
#include <dlfcn.h>
#include <fcntl.h>
#include <globalmem.h>
#include <gtest/gtest.h>
#include <pardune.h>
#include <plugin_interface.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "HangGuard.h"
#include "Unprivileged.h"
#include "core/UsbtmcIdTable.h"
#include "core/clsRegistryFile.h"
#include "inifile.h"
#include "model_reader.h"

namespace {

enum class Kind { Fifo, Folder, Missing, Unreadable };

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Fifo:
            return "FIFO";
        case Kind::Folder:
            return "folder";
        case Kind::Missing:
            return "missing file";
        case Kind::Unreadable:
            return "no read permission";
    }
    return "?";
}

PluginBeginFn pluginBegin(const char* path) {
    void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<PluginBeginFn>(::dlsym(library, "PluginBegin")) : nullptr;
}

struct Reader {
    const char* name;
    const char* fileName;  // the name the special file takes in its folder
    // True when the reader refused the path with its own error.
    std::function<bool(const std::string& folder, const std::string& path, Kind kind)> refuses;
};

std::vector<Reader> readers() {
    static intptr_t wave = GMem_Alloc(64 * 2);
    static const PluginBeginFn isf = pluginBegin(ONDREL_TAMREL);
    static const PluginBeginFn wfm = pluginBegin(ONDREL_TAMREX);
    auto plugin = [](PluginBeginFn begin, const std::string& path) {
        if (!begin) return false;
        PluginFileInfo info{};
        info.FileName = path.c_str();
        intptr_t handle = -1;
        return begin(&handle, &info) == PLUGIN_CANNOT_READ && info.PointCount == 0;
    };
    return {
        {"model files", "MODEL.SYS",
         [](const std::string& folder, const std::string&, Kind kind) {
             // Only regular files are model files: the others are passed over
             // (no model file at all); a file that cannot be opened is -20.
             dravik::Catalogue catalogue;
             const dravik::LoadReport r = dravik::loadCatalogue(catalogue, {folder});
             return r.result == (kind == Kind::Unreadable ? -20 : -30) && catalogue.models.empty();
         }},
        {"USB identifier table", "USBTMC.ID",
         [](const std::string& folder, const std::string&, Kind) {
             const QString before = QDir::currentPath();
             QDir::setCurrent(QString::fromStdString(folder));
             const bool lost = Read_UsbtmcIdFile();
             QDir::setCurrent(before);
             return lost && UsbtmcIdTable.isEmpty();
         }},
        {"settings file", "Ondrel.ini",
         [](const std::string&, const std::string& path, Kind kind) {
             SettingsIni ini;
             QString reason;
             const bool loaded = ini.load(QString::fromStdString(path), &reason);
             // A missing settings file is an empty store, not an error.
             return kind == Kind::Missing ? loaded && reason.isEmpty() : !loaded && !reason.isEmpty();
         }},
        {"interface set-up file", "answers.ini",
         [](const std::string&, const std::string& path, Kind) {
             return Ini_GetProfileString(path, "S", "k", "default", 64) == "default";
         }},
        {"integer text wave file", "wave.txt",
         [](const std::string&, const std::string& path, Kind) {
             int32_t count = -5;
             return LoadWaveData(path.c_str(), wave, 0, 64, &count) == PARDUNE_TEXT_READ_ERROR && count == -5;
         }},
        {"system file", "setup.sys8",
         [](const std::string&, const std::string& path, Kind) {
             uint8_t record[PARDUNE_RECORD_BYTES] = {};
             return ReadSystemFile(path.c_str(), record) == PARDUNE_SYSTEM_READ_ERROR;
         }},
        {"binary wave file", "wave.wdb",
         [](const std::string&, const std::string& path, Kind) {
             uint8_t record[PARDUNE_RECORD_BYTES] = {};
             return ReadONDRFile(path.c_str(), record, wave) == PARDUNE_SYSTEM_READ_ERROR;
         }},
        {"ISF import", "scope.isf",
         [plugin](const std::string&, const std::string& path, Kind) { return plugin(isf, path); }},
        {"WFM import", "scope.wfm",
         [plugin](const std::string&, const std::string& path, Kind) { return plugin(wfm, path); }},
    };
}

// Runs `check` as a user without root: file permissions do not stop root.
bool asUserWithoutRoot(const std::function<bool()>& check) {
    return unprivileged::runUnprivileged([&] { return std::string(check() ? "refused" : "read"); }) ==
           "refused";
}

TEST(PathReaders, SpecialFilesAreRefusedAtOnceWithTheReadersOwnError) {
    HangGuard guard;
    for (const Reader& reader : readers()) {
        for (Kind kind : {Kind::Fifo, Kind::Folder, Kind::Missing, Kind::Unreadable}) {
            SCOPED_TRACE(std::string(reader.name) + ", " + kindName(kind));
            // Open to every user, so that only the file's own mode refuses.
            unprivileged::ScratchDir dir;
            ASSERT_TRUE(dir.isValid()) << dir.error();
            const std::string folder = dir.path();
            const std::string path = folder + "/" + reader.fileName;
            switch (kind) {
                case Kind::Fifo:
                    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
                    break;
                case Kind::Folder:
                    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
                    break;
                case Kind::Missing:
                    break;
                case Kind::Unreadable: {
                    QFile f(QString::fromStdString(path));
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write("[S]\nk=v\nbegin system\nend\n1\n2\n");
                    f.close();
                    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
                    break;
                }
            }
            if (kind == Kind::Unreadable)
                EXPECT_TRUE(asUserWithoutRoot([&] { return reader.refuses(folder, path, kind); }));
            else
                EXPECT_TRUE(reader.refuses(folder, path, kind));
        }
    }
}

}  // namespace
