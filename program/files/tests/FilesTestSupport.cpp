/*
 * Puts the program's globals into a known state, captures them for comparison, and moves raw bytes
 * and samples in and out for the file tests. The device catalogue and wave memories must already
 * be loaded, since the reset reads DeviceName[0] and writes through WaveHandle. A test typically
 * resets, acts, and then compares two snapshots or the calls logged by the hooks.
 */
#include "FilesTestSupport.h"

#include <QFile>
#include <cstring>

#include "core/DeviceInfo.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SystemFileRecord.h"
#include "core/state.h"
#include "dravik.h"
#include "globalmem.h"

namespace files_test {

void resetProgramState() {
    EnglishMode = true;
    Get_InitDeviceInfo(0);
    DeviceInfo.DeviceIndex = 0;
    setDeviceText(DeviceInfo.ModelName, DeviceName[0]);
    DeviceInfo.CtrlPointValid = 0;
    DeviceInfo.CtrlPointCount = 0;
    RC_IntfcType = 3;
    CurWave = 0;
    for (QString* name : {&WaveFileName, &SystemFileName, &TextFileName, &ExprFileName, &PwfFileName})
        *name = QStringLiteral("Untitled");
    // The ramp wraps within 16 bits: sample 0 is -32768, sample 1 is -32731, sample 1771 is 32759
    // and sample 1772 falls back to -32740.
    GMemLock<int16_t> wave(WaveHandle[CurWave]);
    for (size_t i = 0; i < wave.count(); ++i) wave[i] = static_cast<int16_t>((i * 37) % 65536 - 32768);
    resetEditorStateForStart();
}

// Copies the whole wave buffer, not just the used samples, so a stray write anywhere in it makes
// two snapshots differ.
ProgramSnapshot snapshot() {
    ProgramSnapshot s;
    s.record.resize(kSystemRecordBytes);
    DeviceInfo_ToImage(DeviceInfo, s.record.data());
    s.intfc = RC_IntfcType;
    s.curWave = CurWave;
    GMemLock<int16_t> wave(WaveHandle[CurWave]);
    s.wave.assign(wave.data(), wave.data() + wave.count());
    s.names = {WaveFileName, SystemFileName, TextFileName, ExprFileName, PwfFileName};
    return s;
}

// The lambdas hold this object's address, so it must outlive the returned hooks and stay in place.
// They read result when called, so a test can change the answer after installing them.
FileHooks RecordingHooks::hooks() {
    FileHooks h;
    auto note = [this](const QString& call) { calls << call; };
    auto reader = [this, note](const char* name) {
        return [this, note, name](const QString& path) {
            note(QString::fromLatin1(name) + u'(' + path + u')');
            return result;
        };
    };
    h.readExprFile = reader("readExprFile");
    h.changeParameter = [note] { note("changeParameter"); };
    h.saveExprFile = reader("saveExprFile");
    h.loadSplineText = reader("loadSplineText");
    h.saveSplineText = reader("saveSplineText");
    h.loadPwfFile = reader("loadPwfFile");
    h.savePwfFile = reader("savePwfFile");
    h.selectModel = [note](int model) { note("selectModel(" + QString::number(model) + ")"); };
    h.setSystemDialogValues = [note] { note("setSystemDialogValues"); };
    h.systemDialogOk = [note] { note("systemDialogOk"); };
    h.saveUndo = [note] { note("saveUndo"); };
    h.resetUndo = [note] { note("resetUndo"); };
    h.setMainTitle = [note] { note("setMainTitle"); };
    return h;
}

std::string fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// A failed open ends only this function; the calling test records the failure and carries on.
void writeBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Samples past the given ones keep their old values, and the vector must fit the wave buffer.
void setWave(const std::vector<int16_t>& samples) {
    GMemLock<int16_t> wave(WaveHandle[CurWave]);
    std::memcpy(wave.data(), samples.data(), samples.size() * 2);
}

std::vector<int16_t> waveSamples(int32_t count) {
    GMemLock<int16_t> wave(WaveHandle[CurWave]);
    return std::vector<int16_t>(wave.data(), wave.data() + count);
}

// Blanks go in first so a short name leaves padding behind it; a long one is cut at the field
// size, and no terminator is written.
void setModelName(DeviceRecord& record, const char* name) {
    std::memset(record.ModelName, ' ', sizeof record.ModelName);
    std::memcpy(record.ModelName, name, std::min(std::strlen(name), sizeof record.ModelName));
}

}  // namespace files_test
