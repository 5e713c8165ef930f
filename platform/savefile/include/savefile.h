// Writing files named by a path: the one checked way every file is written
// (settings, wave and system files, the tools' files, printouts).
//
// The new content goes to a temporary file beside the target; every write
// is checked, the data are flushed to the disk and the file is closed, and
// only then is it renamed over the target (and the folder flushed, so that
// the new name survives a crash as well). On any failure the temporary file
// is removed and the target stays byte for byte as it was; the caller shows
// its own message.
//
// An existing target that may not be written is refused before anything is
// written: no write permission for this process, or no write bit at all (a
// file the user made read-only, refused even for root), or no regular file
// (a folder, a FIFO, a device). A link is followed: the file it names is
// replaced and the link stays; a link to a file not made yet makes that
// file. A loop of links, which names no file, is refused (ELOOP) and the
// links stay. A link that lies in a folder both sticky and writable by
// everyone (/tmp and the like) is followed only when it belongs to this
// process's user or to the folder's owner: any other may have been planted
// by another user, and is refused (EACCES) with the link and what it names
// left as they were.
//
// A replaced file keeps its permissions, its owner and its group: the
// temporary file is made readable by this process alone and gets them before
// any data are written, so that no one else ever reads a private file's new
// content. Where they cannot be given (another user's file saved by anyone
// but root, a group the user is no member of) the save is refused (EPERM)
// rather than hand the file to this process. A new file gets the usual
// permissions (read and write, narrowed by the umask).
//
// Plain C++ and POSIX; no Qt. Nothing here throws.
#ifndef ONDREL_PLATFORM_SAVEFILE_H
#define ONDREL_PLATFORM_SAVEFILE_H

#include <cstddef>
#include <string>

namespace ondrel::savefile {

// One replacement of a file: open, write, commit. An object destroyed
// before its commit leaves the target as it was and no temporary file.
class SaveFile {
public:
    SaveFile() = default;
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Begins the replacement of `target`: refuses a target that may not be
    // replaced, then creates the temporary file beside it (its name ends
    // with `suffix`, for a writer that goes by the name's ending). False,
    // with error() set, when either fails: EACCES for a file that may not
    // be written or a link that may not be followed, EISDIR for a folder, EINVAL for any other kind of file,
    // ELOOP for a loop of links, EPERM for a file whose owner or group the
    // replacement cannot keep, or what the system said.
    bool open(const char* target, const char* suffix = "");
    // Writes all of `size` bytes; false, and the commit fails, when the
    // disk takes less.
    bool write(const void* data, std::size_t size);
    // The temporary file, for a writer that writes by name (a print
    // engine) while this object is open; its bytes count as written.
    const std::string& temporaryPath() const { return temp_; }
    // Flushes, closes and renames over the target. False, with the target
    // as it was and no temporary file, when anything failed on the way.
    bool commit();
    // Gives up: the temporary file goes, the target stays.
    void discard();
    // The errno of the first failure; 0 while none.
    int error() const { return error_; }

private:
    bool fail(int error);

    int fd_ = -1;
    int error_ = 0;
    std::string target_;
    std::string temp_;
};

// Replaces the file at `target` with `size` bytes as above; false, with the
// errno in `error` when given, when that fails.
bool writeWhole(const char* target, const void* data, std::size_t size, int* error = nullptr);

}  // namespace ondrel::savefile

#endif
