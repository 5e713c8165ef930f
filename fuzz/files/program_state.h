// The program state the file loads work on, set up once per fuzz process
// (the shipped catalogue, the wave memories, model 0), and the checks every
// load must pass: a refused file changes nothing, an accepted one leaves a
// record the rest of the program can trust.
#pragma once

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

// Model 0 with its defaults, a known wave, the control-point state marked.
inline void resetState() {
    boxes().clear();
    Get_InitDeviceInfo(0);
    DeviceInfo.DeviceIndex = 0;
    setDeviceText(DeviceInfo.ModelName, DeviceName[0]);
    DeviceInfo.CtrlPointValid = 1;
    DeviceInfo.CtrlPointCount = 4321;
    RC_IntfcType = 3;
    CurWave = 0;
    GMemLock<int16_t> wave(WaveHandle[0]);
    for (size_t i = 0; i < wave.count(); ++i) wave[i] = static_cast<int16_t>(i * 7);
}

struct State {
    uint8_t record[kDeviceImageBytes];
    int16_t intfc;
    QByteArray wave;
};

inline State capture() {
    State s{};
    DeviceInfo_ToImage(DeviceInfo, s.record);
    s.intfc = RC_IntfcType;
    GMemLock<int16_t> wave(WaveHandle[CurWave]);
    s.wave = QByteArray(reinterpret_cast<const char*>(wave.data()), static_cast<qsizetype>(wave.count() * 2));
    return s;
}

inline bool same(const State& a, const State& b) {
    return std::memcmp(a.record, b.record, sizeof a.record) == 0 && a.intfc == b.intfc && a.wave == b.wave;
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

// A file of the given bytes under a name with the given extension, in the
// memory-backed folder when there is one.
class NamedFile {
public:
    NamedFile(const QByteArray& bytes, const char* extension) {
        const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path_ = QStringLiteral("%1/ondrel-fuzz-%2.%3").arg(folder).arg(::getpid()).arg(extension);
        QFile file(path_);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(file.write(bytes) == bytes.size());
    }
    ~NamedFile() { QFile::remove(path_); }
    const QString& path() const { return path_; }

private:
    QString path_;
};

}  // namespace fuzz_files
