// Reading files named by a path: regular files only, checked without blocking.
//
// A FIFO, a device, a socket or a folder under a file name the program
// expects (a model file, a settings file, a wave file) must not hang the
// program or feed it a stream without end: the path is opened non-blocking,
// checked with fstat and refused unless it is a regular file; only then are
// reads blocking again. Plain C++ and POSIX; no Qt. Nothing here throws.
#ifndef ONDREL_PLATFORM_REGULARFILE_H
#define ONDREL_PLATFORM_REGULARFILE_H

#include <cstddef>
#include <new>
#include <string>
#include <utility>

namespace ondrel::regularfile {

// A descriptor (close-on-exec, blocking reads) of the regular file at `path`,
// links followed; -1 with errno set otherwise: the open's own error (ENOENT,
// EACCES...), EISDIR for a folder, EINVAL for any other kind of file.
int openForReading(const char* path);

namespace detail {
// Room for `size` bytes at the start of the caller's buffer (its content up
// to there kept); nullptr when the memory cannot be had.
using Grow = char* (*)(void* buffer, std::size_t size);
// The whole file into the buffer, which ends up exactly as long as the file.
bool readWhole(const char* path, std::size_t limit, void* buffer, Grow grow);
}  // namespace detail

// The whole content of the regular file at `path` into `bytes` (a
// std::string, a QByteArray: any byte container with resize() and data()),
// read straight into it. False, with errno set and `bytes` unchanged, when
// it is no regular file or cannot be read, when it holds more than `limit`
// bytes (EFBIG: each kind of file has a size no valid file of it reaches, and
// a larger one is refused by its size before anything is read), or when the
// memory for it cannot be had (ENOMEM).
template <class Bytes>
bool readAll(const char* path, Bytes& bytes, std::size_t limit) {
    Bytes content;
    const detail::Grow grow = [](void* buffer, std::size_t size) -> char* {
        Bytes& b = *static_cast<Bytes*>(buffer);
        try {
            b.resize(static_cast<decltype(b.size())>(size));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return b.data();
    };
    if (!detail::readWhole(path, limit, &content, grow)) return false;
    bytes = std::move(content);
    return true;
}

// The path names a regular file (links followed); checked without opening it.
bool isRegular(const char* path);

}  // namespace ondrel::regularfile

#endif
