// Reading files named by a path: regular files only, checked without blocking.
//
// A FIFO, a device, a socket or a folder under a file name the program
// expects (a model file, a settings file, a wave file) must not hang the
// program or feed it a stream without end: the path is opened non-blocking,
// checked with fstat and refused unless it is a regular file; only then are
// reads blocking again. Plain C++ and POSIX; no Qt. Nothing here throws.
#ifndef ONDREL_PLATFORM_REGULARFILE_H
#define ONDREL_PLATFORM_REGULARFILE_H

#include <string>

namespace ondrel::regularfile {

// A descriptor (close-on-exec, blocking reads) of the regular file at `path`,
// links followed; -1 with errno set otherwise: the open's own error (ENOENT,
// EACCES...), EISDIR for a folder, EINVAL for any other kind of file.
int openForReading(const char* path);

// The whole content of the regular file at `path`; false (errno set, `bytes`
// unchanged) when it is no regular file or cannot be read.
bool readAll(const char* path, std::string& bytes);

// The path names a regular file (links followed); checked without opening it.
bool isRegular(const char* path);

}  // namespace ondrel::regularfile

#endif
