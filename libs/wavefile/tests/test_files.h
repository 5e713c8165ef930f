// Scratch folders, files and sample blocks for the library's tests.
#pragma once

#include <globalmem.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pardune_test {

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// A global-memory block of samples, freed at the end of the scope.
class Wave {
public:
    explicit Wave(size_t samples, int16_t fill = 0);
    ~Wave() { GMem_Free(handle_); }
    Wave(const Wave&) = delete;
    Wave& operator=(const Wave&) = delete;
    intptr_t handle() const { return handle_; }
    std::vector<int16_t> samples() const;
    void set(const std::vector<int16_t>& values, size_t at = 0);

private:
    intptr_t handle_;
};

}  // namespace pardune_test
