// For tests of saves on a full disk inside the test process. The ENOSPC shim
// (enospc_shim.c) works only when it was preloaded at the start, so a test
// program that needs it starts itself once more with the shim preloaded,
// before main runs, by one line at namespace scope in one of its files:
//
//   const bool preloaded = fulldisk::preloadShim(ONDREL_ENOSPC_SHIM);
//
// (the test target gets ONDREL_ENOSPC_SHIM="$<TARGET_FILE:ondrel_enospc_shim>"
// and depends on ondrel_enospc_shim). Then, for as long as a FullFolder
// lives, every write into a file under its folder fails with ENOSPC while
// creating, renaming and removing files still work, as on a full disk; this
// holds for root too.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fulldisk {

// The shim is loaded in this process.
inline bool shimLoaded(const char* shim) {
    void* handle = ::dlopen(shim, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    ::dlclose(handle);
    return true;
}

// Starts this program again, with the same arguments, with the shim
// preloaded, unless it is loaded already; returns only then (true), or when
// the new start failed (false: the tests that need the shim then fail on
// their own check). A sanitizer runtime is told to accept a library loaded
// before it.
inline bool preloadShim(const char* shim) {
    if (shimLoaded(shim)) return true;
    std::FILE* cmdline = std::fopen("/proc/self/cmdline", "rb");
    if (!cmdline) return false;
    std::string all;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, cmdline)) > 0;) all.append(buffer, n);
    std::fclose(cmdline);
    std::vector<std::string> args;
    for (size_t at = 0; at < all.size();) {
        const size_t end = all.find('\0', at);
        args.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const char* before = std::getenv("LD_PRELOAD");
    std::string preload = shim;
    if (before && *before) preload += std::string(":") + before;
    ::setenv("LD_PRELOAD", preload.c_str(), 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
    ::execv("/proc/self/exe", argv.data());
    return false;
}

// Writes into files under `folder` fail with ENOSPC while the object lives.
// The folder is named as the kernel names open files (links resolved).
class FullFolder {
public:
    explicit FullFolder(const std::string& folder) {
        char* real = ::realpath(folder.c_str(), nullptr);
        ::setenv("ONDREL_ENOSPC_DIR", real ? real : folder.c_str(), 1);
        std::free(real);
    }
    ~FullFolder() { ::unsetenv("ONDREL_ENOSPC_DIR"); }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;
};

}  // namespace fulldisk
