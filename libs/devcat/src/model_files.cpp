// Finding the model files of a folder and loading them in order.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "model_reader.h"
#include "numbers.h"
#include "regularfile.h"

namespace dravik {
namespace {

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::string> findModelFiles(const std::string& folder) {
    std::vector<std::string> names;
    const std::string dir = folder.empty() ? std::string(".") : folder;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() < 4 || !equalsNoCase(std::string_view(name).substr(name.size() - 4), ".sys"))
            continue;
        const std::string path = folder.empty() ? name : dir + "/" + name;
        struct stat st;
        // Only regular files are model files: a folder, a FIFO or a device
        // named like one is passed over (reading a FIFO would wait for ever).
        // A name that cannot be looked at (a broken link) stays in the list,
        // so that the load reports it.
        if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) continue;
        names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lessNoCase(a, b); });
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(folder.empty() ? n : dir + "/" + n);
    return paths;
}

LoadReport loadCatalogue(Catalogue& catalogue, const std::vector<std::string>& folders) {
    LoadReport report;
    catalogue.models.clear();
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        files = findModelFiles(folder);
        if (!files.empty()) break;
    }
    if (files.empty()) {
        report.result = kLoadNoFile;
        return report;
    }
    try {
        for (const std::string& path : files) {
            report.lineNumber = 0;
            std::string bytes;
            // A file that became something else since the search is refused,
            // not waited for.
            int32_t r = kLoadOpenFailed;
            if (ondrel::regularfile::readAll(path.c_str(), bytes, kMaxModelFileBytes))
                r = readModelText(bytes, catalogue, report.lineNumber);
            else if (errno == ENOMEM)
                r = kLoadNoMemory;
            if (r < 0) {
                report.result = r;
                report.errorFileName = cutToField(baseName(path), kErrorFileNameWidth);
                return report;
            }
        }
    } catch (const std::bad_alloc&) {
        report.result = kLoadNoMemory;
        return report;
    }
    report.lineNumber = 0;
    return report;
}

}  // namespace dravik
