// A binary wave file of any content through the wave load. The first byte
// chooses the form: 0 the bytes are the whole file; otherwise they are the
// record and the control-point tail, with the samples of a whole memory in
// between, so that short inputs reach the record checks and the apply.
#include "files/WaveFiles.h"
#include "program_state.h"

using namespace fuzz_files;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    resetState();
    if (size == 0) return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QByteArray bytes;
    if (data[0] == 0) {
        bytes = input;
    } else {
        bytes = input.left(352);
        bytes += QByteArray(kWaveBufferPoints * 2, '\x11');
        bytes += input.mid(352);
    }
    const NamedFile file(bytes, "wdb");
    const State before = capture();
    if (Load_WaveFile(file.path()))
        requireTrustworthyRecord();
    else
        require(same(capture(), before));
    return 0;
}
