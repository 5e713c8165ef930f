// The exports of one plug-in, linked into the test directly.
#include <gtest/gtest.h>
#include <plugin_interface.h>

#include <cstring>

extern "C" {
int16_t GetDllVersion(void);
int16_t PluginIdentify(const char* appId, int16_t appVersion, char* name);
int16_t PluginGetType(int16_t* kind, char* ext);
}

namespace {

// The name is compared in the refused cases too, so PluginIdentify has to fill it whatever it
// returns.
TEST(PluginExports, IdentifyFillsTheNameAndChecksIdAndVersion) {
    struct Case {
        const char* name;
        const char* appId;
        int16_t version;
        int16_t result;
    };
    // 255 lies just below the accepted 256. The case -256 needs a signed comparison: read as
    // unsigned it would be 65280 and pass as newer.
    const Case cases[] = {
        {"own id, version 256", "ONDR", 256, 0},
        {"newer version", "ONDR", 0x7FFF, 0},
        {"version 255", "ONDR", 255, 2},
        {"negative version", "ONDR", -256, 2},
        {"other id", "WXYZ", 256, 1},
        {"id of other letter case", "ondr", 256, 1},
        {"longer id", "ONDRX", 256, 1},
        {"no id", nullptr, 256, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char name[16];
        // The text is 14 characters long, so its NUL belongs at index 14. Without the '?' filling,
        // a NUL that the call never wrote could go unnoticed.
        std::memset(name, '?', sizeof name);
        EXPECT_EQ(PluginIdentify(c.appId, c.version, name), c.result);
        EXPECT_EQ(std::string(name, 15), std::string("TEK TDS(*.ISF)\0", 15));
    }
    EXPECT_EQ(GetDllVersion(), 256);
    int16_t kind = 0;
    char ext[4];
    EXPECT_EQ(PluginGetType(&kind, ext), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(std::string(ext, 4), std::string("ISF\0", 4));
}

}  // namespace
