// Small helpers shared by the catalogue tests.
#ifndef DRAVIK_TEST_SUPPORT_H
#define DRAVIK_TEST_SUPPORT_H

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue.h"
#include "model_reader.h"

namespace dravik_test {

// Keeps the catalogue together with the reader's result and line, so a test can check a failed
// read as well as a good one.
struct Loaded {
    dravik::Catalogue catalogue;
    int32_t result = 0;
    int32_t line = 0;
};

inline Loaded readText(const std::string& text) {
    Loaded l;
    l.result = dravik::readModelText(text, l.catalogue, l.line);
    return l;
}

// A model text with `body` inside one system block.
inline std::string systemBlock(const std::string& body) { return "begin system\n" + body + "end\n"; }

inline std::string fixtureFolder(const std::string& name) {
    return std::string(ONDREL_SOURCE_DIR) + "/libs/devcat/tests/data/" + name;
}

inline dravik::Catalogue loadFixture(const std::string& folder) {
    dravik::Catalogue c;
    dravik::LoadReport r = dravik::loadCatalogue(c, {fixtureFolder(folder)});
    // ASSERT macros need a function returning void, so a fixture that does not load ends the whole
    // test process instead.
    if (r.result != 0) std::abort();
    return c;
}

// A fresh empty folder under the test's temporary directory.
inline std::filesystem::path freshFolder(const std::string& name) {
    // The process id keeps test programs running side by side apart; within one process the same
    // name gives the same folder, emptied again.
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("dravik_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    // Replaces an existing file and writes the bytes unchanged; the folder must already exist.
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

}  // namespace dravik_test

#endif
