// The seven exports every import plug-in offers the host. One file is open
// from PluginBegin to PluginEnd; the handle the host carries is its
// descriptor, and the plug-in works on that one file.
#include <fcntl.h>
#include <plugin_interface.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "regularfile.h"
#include "scope_headers.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

using scopeimport::kScopeFormat;

namespace {

int g_file = -1;
bool g_swapBytes = false;

void closeCurrent() {
    if (g_file >= 0) ::close(g_file);
    g_file = -1;
    g_swapBytes = false;
}

// Reads until `bytes` are in or the file ends; -1 on an error.
ssize_t readFully(int fd, void* data, size_t bytes) {
    char* p = static_cast<char*>(data);
    size_t got = 0;
    while (got < bytes) {
        ssize_t n = ::read(fd, p + got, bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

PLUGIN_EXPORT int16_t GetDllVersion(void) { return PLUGIN_APP_VERSION; }

PLUGIN_EXPORT int16_t PluginIdentify(const char* appId, int16_t appVersion, char* name) {
    if (name) std::memcpy(name, kScopeFormat.name, std::strlen(kScopeFormat.name) + 1);
    if (!appId || std::strcmp(appId, PLUGIN_APP_ID) != 0) return PLUGIN_FOREIGN_APP;
    if (appVersion < PLUGIN_APP_VERSION) return PLUGIN_OLD_VERSION;
    return PLUGIN_OK;
}

PLUGIN_EXPORT int16_t PluginGetType(int16_t* kind, char* ext) {
    if (kind) *kind = kScopeFormat.kind;
    if (ext) std::memcpy(ext, kScopeFormat.extension, 4);
    return PLUGIN_OK;
}

PLUGIN_EXPORT int16_t PluginBegin(intptr_t* handle, PluginFileInfo* info) {
    closeCurrent();
    if (!info || !info->FileName) return PLUGIN_CANNOT_READ;
    // Regular files only, checked without blocking on a FIFO or a device.
    int fd = ondrel::regularfile::openForReading(info->FileName);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        return PLUGIN_CANNOT_READ;
    }
    uint8_t head[scopeimport::kHeadBytes];
    const ssize_t n = readFully(fd, head, sizeof head);
    if (n < 0) {
        ::close(fd);
        return PLUGIN_CANNOT_READ;
    }
    scopeimport::ScopeHeader header;
    const int16_t result =
        kScopeFormat.parse(head, static_cast<size_t>(n), static_cast<uint64_t>(st.st_size), &header);
    // The samples follow at the offset, whether or not the host seeks there.
    if (result != PLUGIN_OK || ::lseek(fd, header.dataOffset, SEEK_SET) < 0) {
        ::close(fd);
        return result != PLUGIN_OK ? result : PLUGIN_CANNOT_READ;
    }
    info->PointCount = header.pointCount;
    info->ByteOrder = header.byteOrder;
    info->DataOffset = header.dataOffset;
    g_file = fd;
    g_swapBytes = header.byteOrder == PLUGIN_MSB_FIRST;
    if (handle) *handle = fd;
    return PLUGIN_OK;
}

PLUGIN_EXPORT int16_t PluginExecute(intptr_t, int16_t* buffer, int32_t* count, int32_t) {
    if (!count) return PLUGIN_OK;
    const int32_t wanted = *count;
    *count = 0;
    if (g_file < 0 || !buffer || wanted <= 0) return PLUGIN_OK;
    const ssize_t n = readFully(g_file, buffer, static_cast<size_t>(wanted) * 2);
    if (n <= 0) return PLUGIN_OK;
    // A last odd byte is no sample; leave it unread.
    if (n % 2 != 0) (void)::lseek(g_file, -1, SEEK_CUR);
    const int32_t samples = static_cast<int32_t>(n / 2);
    if (g_swapBytes) {
        for (int32_t i = 0; i < samples; ++i) {
            const uint16_t v = static_cast<uint16_t>(buffer[i]);
            buffer[i] = static_cast<int16_t>(static_cast<uint16_t>((v >> 8) | (v << 8)));
        }
    }
    *count = samples;
    return PLUGIN_OK;
}

PLUGIN_EXPORT int16_t PluginSeek(intptr_t, int32_t offset) {
    if (g_file < 0 || offset < 0) return PLUGIN_SEEK_FAILED;
    struct stat st {};
    if (fstat(g_file, &st) != 0 || offset > st.st_size) return PLUGIN_SEEK_FAILED;
    return ::lseek(g_file, offset, SEEK_SET) < 0 ? PLUGIN_SEEK_FAILED : PLUGIN_OK;
}

PLUGIN_EXPORT int16_t PluginEnd(intptr_t, int32_t) {
    closeCurrent();
    return PLUGIN_OK;
}
