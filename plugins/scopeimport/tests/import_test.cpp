// Imports of our own ISF and WFM files through the real host and the
// plug-ins as the build puts them beside the program.
#include <gtest/gtest.h>
#include <pluginhost.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "scope_fixtures.h"

using namespace scope_fixtures;
using ondrel::PluginHost;

namespace {

class ScopeImport : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on the plug-ins
    // being open.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("scopeimport-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        ASSERT_EQ(host_.OpenPlugin(PluginHost::PluginFolder(ONDREL_BIN_DIR), "*.so", "ONDR", 256, &count_),
                  0);
    }
    void TearDown() override {
        host_.ClosePlugin();
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // host opens it. A name used again overwrites the earlier file.
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path dir_;
    PluginHost host_;
    int16_t count_ = 0;
};

constexpr int16_t kIsf = 0;  // plug-ins in name order: Tamrel, Tamrex
constexpr int16_t kWfm = 1;

TEST_F(ScopeImport, HostListsBothPluginsForTheOpenDialog) {
    ASSERT_EQ(count_, 2);
    EXPECT_EQ(host_.ImportFilter(), "TEK TDS(*.ISF) |*.ISF|TEK TDS(*.WFM) |*.WFM|");
    // Three letters and the closing zero: PluginGetType always copies four bytes.
    char ext[4];
    int16_t kind = 0;
    ASSERT_EQ(host_.GetPluginType(kWfm, &kind, ext), 0);
    EXPECT_STREQ(ext, "WFM");
    EXPECT_EQ(kind, 1);
}

struct ImportCase {
    const char* name;
    int16_t plugin;
    std::string file;
    int32_t memorySize;
    std::vector<int16_t> expected;
};

TEST_F(ScopeImport, ReadsTheSamplesInTheMachinesOrder) {
    const std::vector<int16_t> r1234 = ramp(1234);
    const std::vector<int16_t> r100 = ramp(100, 311);
    // Both byte orders must give the same samples, as PluginExecute swaps only files marked most
    // significant first. Where 5000 points are announced but 100 samples are held, the parser
    // takes min(5000, 200 / 2) = 100.
    const ImportCase cases[] = {
        {"ISF most significant first, three blocks", kIsf, isfFile(1234, r1234, true), 16384, r1234},
        {"ISF least significant first", kIsf, isfFile(1234, r1234, false), 16384, r1234},
        {"ISF announcing more points than it holds", kIsf, isfFile(5000, r100, true), 16384, r100},
        {"WFM", kWfm, wfmFile(1234, r1234), 16384, r1234},
        {"WFM announcing more points than it holds", kWfm, wfmFile(70000, r100), 16384, r100},
        {"exactly the memory size", kWfm, wfmFile(500, ramp(500)), 500, ramp(500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ondrel::ImportedSamples got;
        ASSERT_EQ(host_.ImportSamples(c.plugin, file("f", c.file).c_str(), c.memorySize, got), 0);
        EXPECT_EQ(got.samples, c.expected);
    }
}

TEST_F(ScopeImport, ThinsAFileLongerThanTheMemory) {
    const std::vector<int16_t> r = ramp(10000, 3);
    ondrel::ImportedSamples got;
    ASSERT_EQ(host_.ImportSamples(kIsf, file("long.isf", isfFile(10000, r, true)).c_str(), 4096, got), 0);
    ASSERT_EQ(got.samples.size(), 10000u);  // the kept samples, then zeros
    // Worked out by hand for a ratio of 4096 / 10000 = 0.4096: file sample 2 gives 0.8192, still
    // position 0, and sample 3 gives 1.2288, so position 1 keeps sample 3.
    const size_t firstKept[] = {0, 3, 5, 8, 10, 13, 15, 18, 20, 22};
    for (size_t k = 0; k < std::size(firstKept); ++k)
        EXPECT_EQ(got.samples[k], r[firstKept[k]]) << "kept " << k;
    // Every output position k holds the first file sample whose p * r has whole part k.
    const double ratio = 4096.0 / 10000.0;
    size_t k = 0;
    // The ratio is below 1, so the whole part never skips a value and k moves on only at the first
    // sample of each position. The last sample gives 9999 * 0.4096 = 4095.59, hence 4096 kept
    // samples.
    for (size_t p = 0; p < r.size(); ++p)
        if (static_cast<size_t>(std::floor(p * ratio)) == k) {
            ASSERT_EQ(got.samples[k++], r[p]) << "position " << p;
        }
    EXPECT_EQ(k, 4096u);
    for (size_t i = 4096; i < got.samples.size(); ++i) ASSERT_EQ(got.samples[i], 0);
}

TEST_F(ScopeImport, RefusedFilesGiveThePluginsCode) {
    struct Case {
        const char* name;
        int16_t plugin;
        std::string file;
        int16_t result;
    };
    // The ten-byte file does open with LLWFM, but the parser checks for 16 bytes first, so it is
    // unreadable and not of another kind.
    const Case cases[] = {
        {"WFM file read as ISF", kIsf, wfmFile(10, ramp(10)), PLUGIN_NOT_THIS_KIND},
        {"ISF file read as WFM", kWfm, isfFile(10, ramp(10), true), PLUGIN_NOT_THIS_KIND},
        {"WFM of ten bytes", kWfm, std::string("LLWFM 1234"), PLUGIN_CANNOT_READ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ondrel::ImportedSamples got;
        // Filled beforehand to show that a refused import leaves no old samples behind.
        got.samples = {1, 2};
        EXPECT_EQ(host_.ImportSamples(c.plugin, file("bad", c.file).c_str(), 16384, got), c.result);
        EXPECT_TRUE(got.samples.empty());
    }
    ondrel::ImportedSamples got;
    EXPECT_EQ(host_.ImportSamples(kIsf, (dir_ / "missing.isf").c_str(), 16384, got), PLUGIN_CANNOT_READ);
    // A directory can be opened by path but holds no samples; it must give the same code as a
    // missing file.
    EXPECT_EQ(host_.ImportSamples(kIsf, dir_.c_str(), 16384, got), PLUGIN_CANNOT_READ);
}

TEST_F(ScopeImport, CallsStepByStepAsTheProgramMakesThem) {
    const std::vector<int16_t> r = ramp(700);
    const std::string path = file("steps.isf", isfFile(700, r, true));
    PluginFileInfo info{};
    info.FileName = path.c_str();
    intptr_t handle = 0;
    ASSERT_EQ(host_.BeginPlugin(kIsf, &handle, &info), 0);
    EXPECT_EQ(info.PointCount, 700);
    EXPECT_EQ(info.ByteOrder, 1);
    // Samples take 2 bytes, so this goes to sample 600 and leaves 700 - 600 = 100 to read.
    EXPECT_EQ(host_.SeekPlugin(kIsf, handle, info.DataOffset + 2 * 600), 0);
    int16_t block[501];
    // Carries the number wanted in and the number read out, so it must be set again before each
    // call.
    int32_t n = 500;
    host_.ExecutePlugin(kIsf, handle, block, &n, 0);
    ASSERT_EQ(n, 100);
    EXPECT_EQ(std::vector<int16_t>(block, block + 100), std::vector<int16_t>(r.begin() + 600, r.end()));
    // At the end of the file the call still succeeds, and a count of 0 is the only sign.
    n = 500;
    host_.ExecutePlugin(kIsf, handle, block, &n, 0);
    EXPECT_EQ(n, 0);
    // An offset past the end is refused by comparing it with the file size, since lseek alone
    // would accept it.
    EXPECT_EQ(host_.SeekPlugin(kIsf, handle, 1 << 30), PLUGIN_SEEK_FAILED);
    EXPECT_EQ(host_.SeekPlugin(kIsf, handle, -1), PLUGIN_SEEK_FAILED);
    EXPECT_EQ(host_.EndPlugin(kIsf, handle), 0);
    n = 500;
    host_.ExecutePlugin(kIsf, handle, block, &n, 0);
    EXPECT_EQ(n, 0);  // no file after the end
}

}  // namespace
