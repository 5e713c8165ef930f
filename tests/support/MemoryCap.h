// For tests of how much memory a load keeps: runWithMemoryCap() runs a piece
// of the test in a forked child whose address space may grow by no more
// than `headroom` bytes beyond what it holds at the start (RLIMIT_AS), so a
// reader that keeps what it reads, a line or a file at a time, runs out of
// memory there, while one whose memory is bounded by the kind of file
// finishes. The child's answer comes back as text, so the parent asserts on
// it with the usual GoogleTest macros; an allocation that fails in the child
// gives the answer "out of memory".
//
//   const auto answer = memorycap::runWithMemoryCap(16 << 20, [&] {
//       return std::to_string(Read_Something(path));
//   });
//   EXPECT_EQ(answer, "0");
//
// Give the child a file big enough that keeping it would need several times
// the headroom. As with a child of runUnprivileged(), the child must not use
// the X display or start threads.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "ChildRun.h"

namespace memorycap {

// The size of this process's address space (VmSize); 0 when unknown.
inline rlim_t addressSpaceBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            rlim_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        std::getline(status, key);
    }
    return 0;
}

// Runs `body` in a forked child limited to `headroom` more bytes of address
// space and returns what it returned; nothing when the limit could not be set
// or the child crashed or died.
inline std::optional<std::string> runWithMemoryCap(std::size_t headroom,
                                                   const std::function<std::string()>& body) {
    return childrun::runInChild(
        [headroom] {
            const rlim_t now = addressSpaceBytes();
            rlimit limit{};
            if (now == 0 || ::getrlimit(RLIMIT_AS, &limit) != 0) return false;
            limit.rlim_cur = now + headroom;
            if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) return false;
            return ::setrlimit(RLIMIT_AS, &limit) == 0;
        },
        body);
}

}  // namespace memorycap
