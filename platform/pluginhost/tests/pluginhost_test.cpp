/*
 * Checks the record shared with plug-ins and runs PluginHost against real shared objects from
 * FAKE_PLUGIN_DIR. The fake plug-in that is accepted reports exaggerated numbers, so the tests can
 * tell the host's corrected values from the plug-in's own. A test that needs a plug-in first calls
 * OpenPlugin on its own host and then uses index 0, the only one that should exist.
 */
#include <gtest/gtest.h>
#include <pluginhost.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using ondrel::PluginHost;

// Host and plug-ins are built apart and share only this record: after the
// path pointer come the point count, a reserved 16-bit word, the 16-bit byte
// order, the data offset and a reserved 32-bit word, packed in that order.
TEST(PluginFileInfoRecord, FieldsFollowThePathInTheirFixedOrder) {
    struct Field {
        const char* name;
        size_t offset;
        size_t size;
    };
    // Offsets are taken relative to the end of the path pointer, so one table serves 4-byte and
    // 8-byte pointers.
    const size_t p = sizeof(const char*);
    const Field fields[] = {
        {"FileName", offsetof(PluginFileInfo, FileName), sizeof(PluginFileInfo::FileName)},
        {"PointCount", offsetof(PluginFileInfo, PointCount) - p, sizeof(PluginFileInfo::PointCount)},
        {"Reserved1", offsetof(PluginFileInfo, Reserved1) - p, sizeof(PluginFileInfo::Reserved1)},
        {"ByteOrder", offsetof(PluginFileInfo, ByteOrder) - p, sizeof(PluginFileInfo::ByteOrder)},
        {"DataOffset", offsetof(PluginFileInfo, DataOffset) - p, sizeof(PluginFileInfo::DataOffset)},
        {"Reserved2", offsetof(PluginFileInfo, Reserved2) - p, sizeof(PluginFileInfo::Reserved2)},
    };
    // Offsets after the pointer, as the 20-byte record with a 4-byte pointer has them less 4.
    const size_t expected[][2] = {{0, p}, {0, 4}, {4, 2}, {6, 2}, {8, 4}, {12, 4}};
    for (size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(fields[i].name);
        EXPECT_EQ(fields[i].offset, expected[i][0]);
        EXPECT_EQ(fields[i].size, expected[i][1]);
    }
    // The fields after the pointer add up to 4 + 2 + 2 + 4 + 4 = 16 bytes, so there is no padding
    // at the end; with 8-byte pointers the record has 24 bytes.
    EXPECT_EQ(sizeof(PluginFileInfo), p + 16);
}

TEST(PluginHost, KeepsOnlyPluginsThatAnswerTheIdentification) {
    PluginHost host;
    // Starts at a value the host cannot report, so a count left unwritten would show.
    int16_t count = -1;
    ASSERT_EQ(host.OpenPlugin(FAKE_PLUGIN_DIR, "*.so", "ONDR", 256, &count), 0);
    // Refused: the foreign one, the old version, the one without PluginEnd,
    // and the file that is no shared object.
    ASSERT_EQ(count, 1);
    char name[64];
    int16_t length = 0;
    ASSERT_EQ(host.GetPluginName(0, name, &length), 0);
    EXPECT_STREQ(name, "FAKE(*.FAK)");
    EXPECT_EQ(length, 11);
    char ext[4];
    int16_t kind = 0;
    ASSERT_EQ(host.GetPluginType(0, &kind, ext), 0);
    EXPECT_STREQ(ext, "FAK");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(host.ImportFilter(), "FAKE(*.FAK) |*.FAK|");
    char app[8];
    EXPECT_EQ(host.GetDllSprtAppName(app, sizeof app), 0);
    EXPECT_STREQ(app, "ONDR");
}

TEST(PluginHost, OpeningForAnotherApplicationOrOlderVersionFindsNone) {
    struct Case {
        const char* name;
        const char* folder;
        const char* pattern;
        const char* appId;
        int16_t version;
    };
    // The first two cases load the libraries and are turned down by PluginIdentify, which compares
    // the id and wants at least version 256. The other two never get as far as loading a file. In
    // all four the call itself succeeds with an empty list.
    const Case cases[] = {
        {"foreign application", FAKE_PLUGIN_DIR, "*.so", "XXXX", 256},
        {"version too old", FAKE_PLUGIN_DIR, "*.so", "ONDR", 255},
        {"pattern matches nothing", FAKE_PLUGIN_DIR, "*.dll", "ONDR", 256},
        {"missing folder", "/nonexistent/PlugIn/", "*.so", "ONDR", 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PluginHost host;
        int16_t count = -1;
        EXPECT_EQ(host.OpenPlugin(c.folder, c.pattern, c.appId, c.version, &count), 0);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(host.ImportFilter(), "");
    }
}

TEST(PluginHost, CallsWithAnIndexOutsideTheListAreRefused) {
    PluginHost host;
    int16_t count = 0;
    host.OpenPlugin(FAKE_PLUGIN_DIR, "*.so", "ONDR", 256, &count);
    char name[64] = "x";
    int16_t length = 5;
    // Only index 0 is valid here: -1 lies below the list, 1 is the first one past its end and 300
    // is far outside.
    for (int16_t index : {int16_t(-1), int16_t(1), int16_t(300)}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(host.GetPluginName(index, name, &length), ondrel::kHostNoSuchPlugin);
        PluginFileInfo info{};
        info.FileName = "/dev/null";
        intptr_t h = 0;
        EXPECT_EQ(host.BeginPlugin(index, &h, &info), ondrel::kHostNoSuchPlugin);
        int32_t n = 500;
        int16_t buf[500];
        EXPECT_EQ(host.ExecutePlugin(index, h, buf, &n, 0), ondrel::kHostNoSuchPlugin);
        EXPECT_EQ(host.EndPlugin(index, h), ondrel::kHostNoSuchPlugin);
    }
    // A refused call leaves its outputs alone, so the 5 set at the start is still there.
    EXPECT_EQ(length, 5);
    host.ClosePlugin();
    // Index 0 was valid until the close, which emptied the list.
    EXPECT_EQ(host.GetPluginName(0, name, &length), ondrel::kHostNoSuchPlugin);
}

TEST(PluginHost, BoundsWhatAPluginClaims) {
    const std::string path = (std::filesystem::temp_directory_path() / "pluginhost_fake.fak").string();
    // Gives the file a known size of 1000 bytes; the temporary stream closes it before the host
    // asks for that size.
    std::ofstream(path, std::ios::binary) << std::string(1000, 'x');
    PluginHost host;
    int16_t count = 0;
    host.OpenPlugin(FAKE_PLUGIN_DIR, "*.so", "ONDR", 256, &count);
    PluginFileInfo info{};
    info.FileName = path.c_str();
    intptr_t h = 0;
    ASSERT_EQ(host.BeginPlugin(0, &h, &info), 0);
    EXPECT_EQ(h, 77);
    // The plug-in claims an offset of 1 << 30, which is cut to the file's end. That leaves (1000 -
    // 1000) / 2 = 0 samples, whatever number it claims.
    EXPECT_EQ(info.DataOffset, 1000);             // within the file
    EXPECT_EQ(info.PointCount, 0);                // nothing after that offset
    EXPECT_EQ(info.ByteOrder, PLUGIN_LSB_FIRST);  // only 1 means most significant first
    int16_t buf[501];
    int32_t n = 500;
    host.ExecutePlugin(0, h, buf, &n, 0);
    // The plug-in fills the 500 samples asked for and reports 600. The host caps this by the
    // request alone, so 500 comes back even though PointCount is 0.
    EXPECT_EQ(n, 500);
    host.EndPlugin(0, h);
    std::remove(path.c_str());
}

// A FIFO named like a plug-in is passed over: loading it would wait for ever.
TEST(PluginHost, FifoNamedLikeAPluginIsPassedOver) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("pluginhost_fifo_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(FAKE_PLUGIN_DIR) / "fake_good.so", dir / "good.so");
    // "aa.so" sorts before "good.so", so a host that did not skip the FIFO would meet it first and
    // never get to the real plug-in.
    ASSERT_EQ(::mkfifo((dir / "aa.so").c_str(), 0600), 0);
    PluginHost host;
    int16_t count = -1;
    EXPECT_EQ(host.OpenPlugin(dir.string(), "*.so", "ONDR", 256, &count), 0);
    // The one plug-in counted is good.so, which shows that passing over the FIFO does not end the
    // search.
    EXPECT_EQ(count, 1);
    host.ClosePlugin();
    fs::remove_all(dir);
}

}  // namespace
