// A system-setup file of any content through the setup read: a refused
// file changes nothing, an accepted one leaves a record within its model.
#include "files/SetupFiles.h"
#include "program_state.h"

using namespace fuzz_files;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    resetState();
    static InputFile file("ocb");
    file.write(reinterpret_cast<const char*>(data), size);
    const State before = capture();
    if (Read_SetupFile(file.path(), DeviceInfo) == 0)
        requireTrustworthyRecord();
    else
        require(same(capture(), before));
    return 0;
}
