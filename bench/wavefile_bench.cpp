// Saving and loading a full binary wave file (record + 524288 samples)
// next to copying the same bytes with plain reads and writes, as cp does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <globalmem.h>
#include <pardune.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Times the binary save and load, the text save and load and the clipboard text round trip on one
// full wave, with a plain file copy as the yardstick. Each case builds its own fixture and uses
// its own file names in a shared scratch directory, so no case depends on another having run.
// Cases that only read get their file written before the timed loop. The binary cases and the copy
// also report a byte rate based on kFileBytes; the text cases report time alone.
constexpr size_t kSamples = 524288;
constexpr size_t kFileBytes = PARDUNE_RECORD_BYTES + kSamples * 2;

std::string scratchPath(const char* name) {
    // The static runs mkdtemp once, on the first call, and later calls reuse that directory.
    // mkdtemp replaces the XXXXXX in place, which is why it is given the string's own writable
    // buffer.
    static std::string dir = [] {
        std::string t = "/tmp/wavefile-bench-XXXXXX";
        if (!mkdtemp(t.data())) std::abort();
        return t;
    }();
    return dir + "/" + name;
}

struct Fixture {
    intptr_t wave = GMem_Alloc(kSamples * 2);
    uint8_t record[PARDUNE_RECORD_BYTES] = {};
    Fixture() {
        GMemLock<int16_t> s(wave);
        // The cast wraps the ramp through the 16-bit range: sample 1057 is 32767, and sample 1058,
        // from 32798, becomes -32738.
        for (size_t i = 0; i < kSamples; ++i) s[i] = static_cast<int16_t>(i * 31);
    }
    ~Fixture() { GMem_Free(wave); }
};

void BM_SaveONDRFile(benchmark::State& state) {
    Fixture f;
    const std::string path = scratchPath("save.wdb");
    for (auto _ : state) benchmark::DoNotOptimize(SaveONDRFile(path.c_str(), f.record, f.wave));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

void BM_ReadONDRFile(benchmark::State& state) {
    Fixture f;
    const std::string path = scratchPath("load.wdb");
    SaveONDRFile(path.c_str(), f.record, f.wave);
    for (auto _ : state) benchmark::DoNotOptimize(ReadONDRFile(path.c_str(), f.record, f.wave));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

// cp's way: read the whole source, write a new file, close both.
void BM_PlainCopy(benchmark::State& state) {
    Fixture f;
    const std::string from = scratchPath("source.wdb");
    const std::string to = scratchPath("copy.wdb");
    SaveONDRFile(from.c_str(), f.record, f.wave);
    // Allocated once and as large as the whole file, so the loop times file calls rather than
    // allocation and one read can take everything.
    std::vector<char> buf(kFileBytes);
    for (auto _ : state) {
        int in = open(from.c_str(), O_RDONLY);
        ssize_t n = read(in, buf.data(), buf.size());
        close(in);
        int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(write(out, buf.data(), static_cast<size_t>(n)));
        close(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

void BM_SaveThenLoadONDRFile(benchmark::State& state) {
    Fixture f;
    const std::string path = scratchPath("roundtrip.wdb");
    for (auto _ : state) {
        SaveONDRFile(path.c_str(), f.record, f.wave);
        benchmark::DoNotOptimize(ReadONDRFile(path.c_str(), f.record, f.wave));
    }
    // Each pass both writes and reads the file but counts its bytes once, so the rate is that of
    // whole round trips.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

void BM_SaveWaveData(benchmark::State& state) {
    Fixture f;
    const std::string path = scratchPath("save.txt");
    for (auto _ : state) benchmark::DoNotOptimize(SaveWaveData(path.c_str(), f.wave, 0, kSamples));
}

void BM_LoadWaveData(benchmark::State& state) {
    Fixture f;
    const std::string path = scratchPath("load.txt");
    SaveWaveData(path.c_str(), f.wave, 0, kSamples);
    int32_t count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(LoadWaveData(path.c_str(), f.wave, 0, kSamples, &count));
}

void BM_ClipTextBothWays(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // MakeClipText hands back a new text handle through this variable on each pass, and the
        // pass must free it or memory would grow with the iteration count.
        intptr_t text = 0;
        MakeClipText(f.wave, 0, kSamples, &text);
        int32_t pasted = 0;
        {
            // The inner block ends the lock before the handle is freed below.
            GMemLock<char> t(text);
            PasteClipText(f.wave, 0, kSamples, kSamples, t.data(), &pasted);
        }
        GMem_Free(text);
    }
}

}  // namespace

BENCHMARK(BM_SaveONDRFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadONDRFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveThenLoadONDRFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);
// From here on times print in milliseconds, not microseconds; scale by 1000 when comparing with
// the cases above.
BENCHMARK(BM_SaveWaveData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWaveData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipTextBothWays)->Unit(benchmark::kMillisecond);
