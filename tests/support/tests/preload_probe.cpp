// A program that needs the full-disk shim named by its argument: it starts
// itself again with the shim preloaded, then says so.
#include <cstdio>

#include "FullDisk.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    fulldisk::preloadShim(argv[1]);
    std::printf("shim loaded\n");
    return 0;
}
