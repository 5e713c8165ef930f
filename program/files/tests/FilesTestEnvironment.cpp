// The shipped model catalogue and the wave memories, loaded once for the
// whole test program (the programs that start the main window load their
// own and leave this file out).
#include <gtest/gtest.h>

#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/Messages.h"
#include "dravik.h"

namespace {

class ProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(SysInitDeviceInfoFrom(ONDREL_SOURCE_DIR "/data"), 0);
        Init_ErrMessage();
        DeviceName.clear();
        for (int32_t i = 0; i < Get_DeviceCount(); ++i) Get_DeviceName(i);
        int32_t size = 0;
        ASSERT_EQ(Alloc_WaveMemory(size), 0);
    }
    void TearDown() override { Free_WaveMemory(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

}  // namespace
