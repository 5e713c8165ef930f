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

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Stops the program at once: the shim cannot be preloaded, for `why`.
[[noreturn]] inline void cannotPreload(const char* shim, const std::string& why) {
    std::fprintf(stderr, "Cannot preload the full-disk shim %s: %s\n", shim, why.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// Starts this program again, with the same arguments, with the shim
// preloaded, unless it is loaded already; returns only then (true). When the
// shim cannot be preloaded (no such file, no library this program can load)
// the program stops at once and says why: a new start would not load it
// either. A sanitizer runtime is told to accept a library loaded before it.
inline bool preloadShim(const char* shim) {
    // Set for the new start: the shim should be loaded there.
    static const char* const kRestarted = "ONDREL_ENOSPC_SHIM_RESTART";
    const char* restarted = std::getenv(kRestarted);
    const bool isRestart = restarted && std::string(restarted) == shim;
    if (shimLoaded(shim)) {
        ::unsetenv(kRestarted);
        return true;
    }
    if (isRestart) {
        // The dynamic loader passed over the preloaded shim; loading it here
        // tells why.
        void* handle = ::dlopen(shim, RTLD_NOW | RTLD_LOCAL);
        if (!handle) cannotPreload(shim, ::dlerror());
        cannotPreload(shim, "the dynamic loader did not preload it (LD_PRELOAD=" +
                                std::string(std::getenv("LD_PRELOAD") ? std::getenv("LD_PRELOAD") : "") +
                                ")");
    }
    if (::access(shim, R_OK) != 0) cannotPreload(shim, std::strerror(errno));
    std::FILE* cmdline = std::fopen("/proc/self/cmdline", "rb");
    if (!cmdline) cannotPreload(shim, std::string("cannot read /proc/self/cmdline: ") + std::strerror(errno));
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
    ::setenv(kRestarted, shim, 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
    ::execv("/proc/self/exe", argv.data());
    cannotPreload(shim, std::string("cannot start the program again: ") + std::strerror(errno));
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
