// A binary wave file of any content through the wave load. The first byte
// chooses the form: 0 the bytes are the whole file; otherwise they are the
// record and the control-point tail, with the samples of a whole memory in
// between, so that short inputs reach the record checks and the apply.
#include "files/WaveFiles.h"
#include "program_state.h"

#include <algorithm>
#include <vector>

using namespace fuzz_files;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    resetState();
    if (size == 0) return 0;
    const char* input = reinterpret_cast<const char*>(data + 1);
    const size_t inputSize = size - 1;
    // Kept from input to input, so a whole memory of samples costs no fresh
    // allocation each time.
    static std::vector<char> bytes;
    if (data[0] == 0) {
        bytes.assign(input, input + inputSize);
    } else {
        constexpr size_t kSampleBytes = size_t{kWaveBufferPoints} * 2;
        const size_t record = std::min<size_t>(inputSize, 352);
        bytes.resize(inputSize + kSampleBytes);
        std::memcpy(bytes.data(), input, record);
        std::memset(bytes.data() + record, 0x11, kSampleBytes);
        std::memcpy(bytes.data() + record + kSampleBytes, input + record, inputSize - record);
    }
    static InputFile file("wdb");
    file.write(bytes.data(), bytes.size());
    const State before = capture();
    if (Load_WaveFile(file.path()))
        requireTrustworthyRecord();
    else
        require(same(capture(), before));
    return 0;
}
