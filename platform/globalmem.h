/* Movable-memory blocks as the libraries and the program share them.
 *
 * A handle is a pointer-sized integer that points at a small header (magic,
 * size in bytes, lock count) followed by the zero-filled data. Every library
 * includes this header and uses the process-wide malloc/free, so a block
 * allocated in one shared library can be locked and freed in another.
 * The block knows its own length, so callers can clamp ranges to it.
 */
#ifndef ONDREL_PLATFORM_GLOBALMEM_H
#define ONDREL_PLATFORM_GLOBALMEM_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct GMemHeader {
    uint64_t magic;
    size_t size;     /* bytes of data */
    int32_t locks;
    int32_t reserved;
} GMemHeader;

/* Marks a live block; cleared on free so a second free is refused. */
#define GMEM_MAGIC UINT64_C(0x4F4E44524D454D31)

/* Keeps the data 16-byte aligned for vectorised loops. */
#define GMEM_HEADER_BYTES ((sizeof(GMemHeader) + 15u) & ~(size_t)15u)

static inline GMemHeader* GMem_HeaderOf(intptr_t h) {
    if (h == 0) return NULL;
    GMemHeader* hdr = (GMemHeader*)h;
    return hdr->magic == GMEM_MAGIC ? hdr : NULL;
}

/* A zero-filled block of `bytes` bytes; 0 when bytes is 0 or memory is refused. */
static inline intptr_t GMem_Alloc(size_t bytes) {
    if (bytes == 0 || bytes > (size_t)INTPTR_MAX - GMEM_HEADER_BYTES) return 0;
    GMemHeader* hdr = (GMemHeader*)calloc(1, GMEM_HEADER_BYTES + bytes);
    if (!hdr) return 0;
    hdr->magic = GMEM_MAGIC;
    hdr->size = bytes;
    hdr->locks = 0;
    return (intptr_t)hdr;
}

/* 0 when released; the handle itself when it is not a live block. */
static inline intptr_t GMem_Free(intptr_t h) {
    GMemHeader* hdr = GMem_HeaderOf(h);
    if (!hdr) return h;
    hdr->magic = 0;
    free(hdr);
    return 0;
}

/* The data address, or NULL for handle 0 or a handle that is not a block. */
static inline void* GMem_Lock(intptr_t h) {
    GMemHeader* hdr = GMem_HeaderOf(h);
    if (!hdr) return NULL;
    hdr->locks++;
    return (unsigned char*)hdr + GMEM_HEADER_BYTES;
}

/* Nonzero while the block stays locked. */
static inline int GMem_Unlock(intptr_t h) {
    GMemHeader* hdr = GMem_HeaderOf(h);
    if (!hdr) return 0;
    if (hdr->locks > 0) hdr->locks--;
    return hdr->locks > 0;
}

/* Size in bytes; 0 for handle 0 or a handle that is not a block. */
static inline size_t GMem_Size(intptr_t h) {
    GMemHeader* hdr = GMem_HeaderOf(h);
    return hdr ? hdr->size : 0;
}

#ifdef __cplusplus
}

/* Locks a block for the length of a scope, as every library call does. */
template <typename T>
class GMemLock {
public:
    explicit GMemLock(intptr_t h) : handle_(h), data_(static_cast<T*>(GMem_Lock(h))) {}
    ~GMemLock() {
        if (data_) GMem_Unlock(handle_);
    }
    GMemLock(const GMemLock&) = delete;
    GMemLock& operator=(const GMemLock&) = delete;
    T* data() const { return data_; }
    /* Whole elements the block holds. */
    size_t count() const { return data_ ? GMem_Size(handle_) / sizeof(T) : 0; }
    explicit operator bool() const { return data_ != nullptr; }
    T& operator[](size_t i) const { return data_[i]; }

private:
    intptr_t handle_;
    T* data_;
};
#endif

#endif
