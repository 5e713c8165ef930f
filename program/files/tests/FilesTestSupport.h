// What the file tests share: the shipped model catalogue and the wave
// memories loaded once, a snapshot of everything a load may change, and
// hooks that record each call into another window.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FileDialogService.h"
#include "core/ScriptedMessageService.h"
#include "device_record.h"
#include "files/FileHooks.h"

namespace files_test {

// Model 0 of the shipped catalogue, English, the names "Untitled", the
// current wave a ramp and the undo state forgotten.
void resetProgramState();

// Everything a wave or setup load may change.
struct ProgramSnapshot {
    std::vector<uint8_t> record;  // DeviceInfo as its 352-byte image
    int16_t intfc = 0;
    std::vector<int16_t> wave;  // the whole current wave buffer
    int16_t curWave = 0;
    QStringList names;  // wave, system, text, expression, PWF
    bool operator==(const ProgramSnapshot&) const = default;
};
ProgramSnapshot snapshot();

// Hooks that append "name" or "name(argument)" to calls; readers and
// writers answer `result`.
struct RecordingHooks {
    QStringList calls;
    int result = 0;
    FileHooks hooks();
};

// The bytes of a file ("" when it does not exist).
std::string fileBytes(const QString& path);
void writeBytes(const QString& path, const std::string& bytes);

// Sets the current wave's first samples.
void setWave(const std::vector<int16_t>& samples);
std::vector<int16_t> waveSamples(int32_t count);

// The catalogue name of a model as the record holds it, blank-padded.
void setModelName(DeviceRecord& record, const char* name);

// A test with the program state reset, a scratch folder and scripted boxes.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramState();
        ASSERT_TRUE(dir_.isValid());
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir_;
    ScriptedMessageService boxes_;
    ScopedMessageService useBoxes_{&boxes_};
};

// Also the file dialogs answered from a script and the other windows
// replaced by recording hooks.
class ScriptedFilesTest : public FilesTest {
protected:
    ScriptedFileDialogService dialogs_;
    ScopedFileDialogService useDialogs_{&dialogs_};
    RecordingHooks log_;
    ScopedFileHooks useHooks_{log_.hooks()};
};

}  // namespace files_test
