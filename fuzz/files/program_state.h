// The program state the file loads work on, set up once per fuzz process
// (the shipped catalogue, the wave memories, model 0), and the checks every
// load must pass: a refused file changes nothing, an accepted one leaves a
// record the rest of the program can trust.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/DeviceInfo.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/MessageService.h"
#include "core/ScriptedMessageService.h"
#include "core/state.h"
#include "dravik.h"
#include "globalmem.h"

namespace fuzz_files {

inline void require(bool condition) {
    if (!condition) std::abort();
}

// Boxes are recorded, never shown.
inline ScriptedMessageService& boxes() {
    static ScriptedMessageService service;
    return service;
}

inline void setUpOnce() {
    static const bool ready = [] {
        installMessageService(&boxes());
        require(SysInitDeviceInfoFrom(ONDREL_SOURCE_DIR "/data") == 0);
        for (int32_t i = 0; i < Get_DeviceCount(); ++i) Get_DeviceName(i);
        int32_t size = 0;
        require(Alloc_WaveMemory(size) == 0);
        return true;
    }();
    (void)ready;
}

// The wave every input starts from, made once: the memory holds a whole
// wave, and filling or copying it sample by sample for each input would cost
// far more than the load under test.
inline const QByteArray& knownWave(size_t bytes) {
    static const QByteArray wave = [bytes] {
        QByteArray b(static_cast<qsizetype>(bytes), Qt::Uninitialized);
        auto* samples = reinterpret_cast<int16_t*>(b.data());
        for (size_t i = 0; i < bytes / 2; ++i) samples[i] = static_cast<int16_t>(i * 7);
        return b;
    }();
    return wave;
}

inline bool currentWaveIsKnown() {
    GMemLock<int16_t> wave(WaveHandle[CurWave]);
    const size_t bytes = GMem_Size(WaveHandle[CurWave]);
    const QByteArray& known = knownWave(bytes);
    return size_t(known.size()) == bytes && std::memcmp(wave.data(), known.constData(), bytes) == 0;
}

// Model 0 with its defaults, the known wave, the control-point state marked.
inline void resetState() {
    boxes().clear();
    Get_InitDeviceInfo(0);
    DeviceInfo.DeviceIndex = 0;
    setDeviceText(DeviceInfo.ModelName, DeviceName[0]);
    DeviceInfo.CtrlPointValid = 1;
    DeviceInfo.CtrlPointCount = 4321;
    RC_IntfcType = 3;
    CurWave = 0;
    // Only an accepted load changed it.
    if (!currentWaveIsKnown()) {
        GMemLock<int16_t> wave(WaveHandle[0]);
        const QByteArray& known = knownWave(GMem_Size(WaveHandle[0]));
        require(size_t(known.size()) == GMem_Size(WaveHandle[0]));
        std::memcpy(wave.data(), known.constData(), static_cast<size_t>(known.size()));
    }
}

struct State {
    uint8_t record[kDeviceImageBytes];
    int16_t intfc;
    bool knownWave;
};

inline State capture() {
    State s{};
    DeviceInfo_ToImage(DeviceInfo, s.record);
    s.intfc = RC_IntfcType;
    s.knownWave = currentWaveIsKnown();
    return s;
}

inline bool same(const State& a, const State& b) {
    return std::memcmp(a.record, b.record, sizeof a.record) == 0 && a.intfc == b.intfc &&
           a.knownWave == b.knownWave;
}

// What every accepted record must satisfy.
inline void requireTrustworthyRecord() {
    const DeviceRecord& r = DeviceInfo;
    require(r.DeviceIndex >= 0 && r.DeviceIndex < DeviceName.size());
    require(r.MemorySize >= 1 && r.MemorySize <= kWaveBufferPoints);
    require(r.MemorySizeIndex >= 0 && r.MemorySizeIndex < SysGetMemorySizeCnt(r.DeviceIndex));
    require(r.ChannelIndex >= 0 && r.ChannelIndex < SysGetChannelCnt(r.DeviceIndex));
    require(r.RangeIndex >= 0 && r.RangeIndex < SysGetRangeCnt(r.DeviceIndex, r.ChannelIndex));
    require(r.XUnit >= 0 && r.XUnit <= 2 && r.YUnit >= 0 && r.YUnit <= 2);
    for (double v :
         {r.Frequency, r.Period, r.Amplitude, r.Offset, r.XUserMin, r.XUserMax, r.YUserMin, r.YUserMax})
        require(std::isfinite(v));
    require(RC_IntfcType >= 0 && RC_IntfcType <= 4);
    // The control-point memories were not read: their state stays.
    require(r.CtrlPointValid == 1 && r.CtrlPointCount == 4321);
}

// The file a load reads, under a name with the given extension, in the
// memory-backed folder when there is one. One file per process, rewritten in
// place for each input: a fresh file each time would cost more than the load.
class InputFile {
public:
    explicit InputFile(const char* extension) {
        const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path_ = QStringLiteral("%1/ondrel-fuzz-%2.%3").arg(folder).arg(::getpid()).arg(extension);
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        require(fd_ >= 0);
    }
    ~InputFile() {
        ::close(fd_);
        QFile::remove(path_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The file holds exactly these bytes.
    void write(const char* bytes, size_t size) {
        require(::pwrite(fd_, bytes, size, 0) == static_cast<ssize_t>(size));
        require(::ftruncate(fd_, static_cast<off_t>(size)) == 0);
    }
    const QString& path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

}  // namespace fuzz_files
