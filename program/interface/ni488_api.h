// The NI-488.2 calls the NI GPIB back-end uses, as the published C interface
// names them (int unit descriptors, long counts). The status of the last call
// comes from ThreadIbsta/ThreadIberr/ThreadIbcntl where the library has them,
// else from its ibsta/iberr/ibcntl variables. The fake NI library of the
// tests implements the same declarations.
#pragma once

extern "C" {
typedef int (*IbfindFn)(const char* name);
typedef int (*IbwrtFn)(int ud, const void* buffer, long count);
typedef int (*IbrdFn)(int ud, void* buffer, long count);
typedef int (*IbcmdFn)(int ud, const void* commands, long count);
typedef int (*IbsicFn)(int ud);
typedef int (*IbsreFn)(int ud, int value);
typedef int (*IbtmoFn)(int ud, int value);
typedef int (*IbeosFn)(int ud, int value);
typedef int (*IbeotFn)(int ud, int value);
typedef int (*IbconfigFn)(int ud, int option, int value);
typedef int (*IbpadFn)(int ud, int address);
typedef int (*IbaskFn)(int ud, int option, int* value);
typedef int (*ThreadIbstaFn)(void);
typedef int (*ThreadIberrFn)(void);
typedef long (*ThreadIbcntlFn)(void);
}

constexpr int kIbstaErr = 0x8000;
constexpr int kIbstaTimo = 0x4000;
constexpr int kIbstaEnd = 0x2000;
constexpr int kIbstaCmpl = 0x0100;
constexpr int kIberrEneb = 7;    // no GPIB board present
constexpr int kIberrEabo = 6;    // I/O aborted (timeout)
constexpr int kIbcAutoPoll = 7;  // ibconfig option: automatic serial polling
constexpr int kIbaPad = 1;       // ibask option: primary address
