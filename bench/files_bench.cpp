// Loading and saving the current wave through the program's file commands
// (a 524288-point .wdb with its control-point tail, and the integer .txt)
// beside plain I/O of the same bytes: read the file; write, fsync, rename.
// The .wdb save also reduces the wave to control points, so it is set
// beside plain I/O plus that reduction. The real-valued .txt, which is read
// line by line as it comes, is set beside a plain read of it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "brontal.h"
#include "core/DeviceInfo.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/ScriptedMessageService.h"
#include "core/state.h"
#include "dravik.h"
#include "files/WaveFiles.h"
#include "globalmem.h"

namespace {

// Sets the program's load and save commands against raw system calls on files in one temporary
// folder, created at the first request for a path. The wave, the device record and the message
// service are global, so each benchmark calls setUpOnce before anything else, and all of them
// share whatever wave the earlier ones left. The plain variants first get their bytes from a file
// the program saved, or from the generated real-valued text, so both sides of a pair handle the
// same content. That preparation stays outside the timed loops.
std::string scratchPath(const char* name) {
    static std::string dir = [] {
        std::string t = "/tmp/files-bench-XXXXXX";
        if (!mkdtemp(t.data())) std::abort();
        return t;
    }();
    return dir + "/" + name;
}

// Model 0 at its largest memory, a triangle wave of 512 periods (about a
// thousand control points), message boxes recorded instead of shown.
void setUpOnce() {
    // The library may call a benchmark function several times while it looks for an iteration
    // count; the static initializer makes the set-up run once for them all.
    static const bool ready = [] {
        // Static because the installed pointer is used long after this lambda returns.
        static ScriptedMessageService boxes;
        installMessageService(&boxes);
        if (SysInitDeviceInfoFrom(ONDREL_SOURCE_DIR "/data") != 0) std::abort();
        for (int32_t i = 0; i < Get_DeviceCount(); ++i) Get_DeviceName(i);
        int32_t size = 0;
        // Must succeed before the wave is locked and filled below.
        if (Alloc_WaveMemory(size) != 0) std::abort();
        Get_InitDeviceInfo(0);
        DeviceInfo.DeviceIndex = 0;
        setDeviceText(DeviceInfo.ModelName, DeviceName[0]);
        // The last valid index is the count less one, which selects the largest memory.
        DeviceInfo.MemorySizeIndex = static_cast<int16_t>(SysGetMemorySizeCnt(0) - 1);
        DeviceInfo.MemorySize = kWaveBufferPoints;
        GMemLock<int16_t> wave(WaveHandle[CurWave]);
        for (int32_t i = 0; i < kWaveBufferPoints; ++i) {
            const int32_t t = i % 1024;
            // Rises from -16384 at t = 0 by 64 a sample to 16384 at t = 512, then falls to -16320
            // at t = 1023, one step before the next period starts. Two corners per period over 512
            // periods give the thousand or so control points.
            wave[i] = static_cast<int16_t>(t < 512 ? -16384 + t * 64 : 16384 - (t - 512) * 64);
        }
        return true;
    }();
    (void)ready;
}

// The size of the returned vector matters as well as its bytes: plainRead uses it as the amount to
// read.
std::vector<char> bytesOf(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray all = file.readAll();
    return std::vector<char>(all.begin(), all.end());
}

void plainRead(const std::string& path, std::vector<char>& buffer) {
    const int fd = open(path.c_str(), O_RDONLY);
    size_t got = 0;
    // read may return fewer bytes than asked, so the loop continues from where it stopped, until
    // the buffer is full, the file ends or an error occurs. The buffer must already have the
    // file's size; an empty one reads nothing.
    while (got < buffer.size()) {
        const ssize_t n = read(fd, buffer.data() + got, buffer.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    benchmark::DoNotOptimize(got);
}

void plainWrite(const std::string& path, const std::vector<char>& bytes) {
    // The temporary name lies in the target's own folder, hence on the same file system, which
    // rename requires.
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
    // Flushed before the rename, so the final name isn't given to data that has yet to reach the
    // disk. This wait is part of the timed cost.
    fsync(fd);
    close(fd);
    // Replaces an existing target in one step, so repeated passes can write to the same path.
    rename(temp.c_str(), path.c_str());
}

void BM_SaveWaveFile_wdb(benchmark::State& state) {
    setUpOnce();
    const QString path = QString::fromStdString(scratchPath("save.wdb"));
    for (auto _ : state)
        if (!Save_WaveFile(path)) state.SkipWithError("save failed");
    // Read after the loop, so it shows the count held in the record once the last save is done.
    state.counters["ctrl_points"] = DeviceInfo.CtrlPointCount;
}

void BM_PlainWritePlusConvCPdata_wdb(benchmark::State& state) {
    setUpOnce();
    Save_WaveFile(QString::fromStdString(scratchPath("source.wdb")));
    const std::vector<char> bytes = bytesOf(scratchPath("source.wdb"));
    const std::string path = scratchPath("plain.wdb");
    for (auto _ : state) {
        // Passed by pointer, so it is set to the full sample count again on each pass instead of
        // carrying over what the last call left.
        int32_t count = DeviceInfo.MemorySize;
        benchmark::DoNotOptimize(ConvCPdata(WaveHandle[CurWave], CtrlPointIndex, CtrlPointValue, &count));
        plainWrite(path, bytes);
    }
}

void BM_PlainWrite_wdb(benchmark::State& state) {
    setUpOnce();
    Save_WaveFile(QString::fromStdString(scratchPath("source.wdb")));
    const std::vector<char> bytes = bytesOf(scratchPath("source.wdb"));
    const std::string path = scratchPath("plain.wdb");
    // Writes the same bytes as the benchmark above, so the difference between the two is the cost
    // of ConvCPdata.
    for (auto _ : state) plainWrite(path, bytes);
}

void BM_LoadWaveFile_wdb(benchmark::State& state) {
    setUpOnce();
    const QString path = QString::fromStdString(scratchPath("load.wdb"));
    // Gives the load a file to read; it is saved once, outside the timing.
    Save_WaveFile(path);
    for (auto _ : state)
        if (!Load_WaveFile(path)) state.SkipWithError("load failed");
}

void BM_PlainRead_wdb(benchmark::State& state) {
    setUpOnce();
    Save_WaveFile(QString::fromStdString(scratchPath("load.wdb")));
    // Only the size of this buffer matters to the loop, which overwrites the contents on each
    // pass.
    std::vector<char> buffer = bytesOf(scratchPath("load.wdb"));
    for (auto _ : state) plainRead(scratchPath("load.wdb"), buffer);
}

void BM_SaveWaveFile_txt(benchmark::State& state) {
    setUpOnce();
    // The save call is the same as in the .wdb benchmark; the path's extension is what differs.
    const QString path = QString::fromStdString(scratchPath("save.txt"));
    for (auto _ : state)
        if (!Save_WaveFile(path)) state.SkipWithError("save failed");
}

void BM_PlainWrite_txt(benchmark::State& state) {
    setUpOnce();
    Save_WaveFile(QString::fromStdString(scratchPath("source.txt")));
    const std::vector<char> bytes = bytesOf(scratchPath("source.txt"));
    for (auto _ : state) plainWrite(scratchPath("plain.txt"), bytes);
}

void BM_LoadWaveFile_txt(benchmark::State& state) {
    setUpOnce();
    const QString path = QString::fromStdString(scratchPath("load.txt"));
    Save_WaveFile(path);
    for (auto _ : state)
        if (!Load_WaveFile(path)) state.SkipWithError("load failed");
}

void BM_PlainRead_txt(benchmark::State& state) {
    setUpOnce();
    Save_WaveFile(QString::fromStdString(scratchPath("load.txt")));
    std::vector<char> buffer = bytesOf(scratchPath("load.txt"));
    for (auto _ : state) plainRead(scratchPath("load.txt"), buffer);
}

// A real-valued text of the whole memory, one value a line as numeric
// tools write it, read through its own filter.
std::string realTextFile() {
    // Written on the first call only; later calls just return the path, so plainRead's loop can
    // ask for it cheaply.
    static const std::string path = [] {
        const std::string p = scratchPath("real.txt");
        std::string text;
        char line[32];
        for (int32_t i = 0; i < kWaveBufferPoints; ++i) {
            // The longest line, such as -2.4999996e-03 with its line end, has 16 characters, well
            // within the 32-byte buffer.
            std::snprintf(line, sizeof line, "%.7e\r\n", std::sin(i * 0.001) * 2.5);
            text += line;
        }
        // The file object is destroyed when the lambda returns, which flushes and closes it before
        // any benchmark opens the path.
        QFile file(QString::fromStdString(p));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(text.data(), qint64(text.size())) != qint64(text.size()))
            std::abort();
        return p;
    }();
    return path;
}

void BM_LoadTextRealFile(benchmark::State& state) {
    setUpOnce();
    const QString path = QString::fromStdString(realTextFile());
    for (auto _ : state)
        if (!Load_TextRealFile(path)) state.SkipWithError("load failed");
}

void BM_PlainRead_realtxt(benchmark::State& state) {
    setUpOnce();
    // This call also creates the text if need be, before timing starts.
    std::vector<char> buffer = bytesOf(realTextFile());
    for (auto _ : state) plainRead(realTextFile(), buffer);
}

}  // namespace

BENCHMARK(BM_SaveWaveFile_wdb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWritePlusConvCPdata_wdb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWrite_wdb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadWaveFile_wdb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRead_wdb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveWaveFile_txt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWrite_txt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadWaveFile_txt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRead_txt)->Unit(benchmark::kMicrosecond);
// Reported in milliseconds while its plain read is in microseconds; allow for that when comparing
// them.
BENCHMARK(BM_LoadTextRealFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead_realtxt)->Unit(benchmark::kMicrosecond);
