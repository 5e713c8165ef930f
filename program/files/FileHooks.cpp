/*
 * Keeps the program's one FileHooks object, created empty on first use, which installFileHooks
 * refills in place.
 */
#include "FileHooks.h"

namespace {
FileHooks& installed() {
    static FileHooks hooks;
    return hooks;
}
}  // namespace

FileHooks& fileHooks() { return installed(); }

FileHooks installFileHooks(FileHooks hooks) {
    FileHooks previous = std::move(installed());
    installed() = std::move(hooks);
    return previous;
}
