/*
 * Gives the tests scratch folders, whole-file reads and writes, and sample blocks in global
 * memory. Each Wave method locks the block only while it runs, so the handle is free for library
 * calls in between.
 */
#include "test_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pardune_test {

ScratchDir::ScratchDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "pardune-XXXXXX").string();
    // mkdtemp replaces the X's in place, so templ holds the real name afterwards.
    if (!mkdtemp(templ.data())) throw std::runtime_error("no scratch folder");
    dir_ = templ;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Gives back rights a test may have taken from the folder, without which its entries could not
    // be removed.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Wave::Wave(size_t samples, int16_t fill) : handle_(GMem_Alloc(samples * 2)) {
    GMemLock<int16_t> data(handle_);
    for (size_t i = 0; i < samples; ++i) data[i] = fill;
}

std::vector<int16_t> Wave::samples() const {
    GMemLock<int16_t> data(handle_);
    return std::vector<int16_t>(data.data(), data.data() + data.count());
}

// The caller keeps at + values.size() within the block.
void Wave::set(const std::vector<int16_t>& values, size_t at) {
    GMemLock<int16_t> data(handle_);
    for (size_t i = 0; i < values.size(); ++i) data[at + i] = values[i];
}

}  // namespace pardune_test
