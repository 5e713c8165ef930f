// The model files that ship with the program load and answer what the
// program, the transfers and the USB instrument list need of them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "model_lines.h"
#include "model_reader.h"
#include "numbers.h"
#include "queries.h"

using namespace dravik;
namespace fs = std::filesystem;

namespace {

// The tests read the models from the source tree; CopiedBesideTheProgram then ties the build's
// copies in the program folder to these same files.
const std::string kDataDir = std::string(ONDREL_SOURCE_DIR) + "/data";

// Loads the model files once for the whole suite and lets every test query that one catalogue
// through the const accessor c(), so no test can change what another sees. The load's result is
// kept in report_ and asserted by LoadWithoutErrorInCatalogueOrder, so look at that test first
// when several fail together.
class ShippedModels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        catalogue_ = new Catalogue;
        report_ = loadCatalogue(*catalogue_, {kDataDir});
    }
    static void TearDownTestSuite() {
        delete catalogue_;
        catalogue_ = nullptr;
    }
    const Catalogue& c() const { return *catalogue_; }

    // The rows of one script as key -> text without the quotes.
    std::map<std::string, std::string> rows(int32_t model, int kind) const {
        // The image holds 50 keys of 8 bytes, then 50 texts of 64 bytes: 8 * 50 = 400 is where the
        // texts begin, and 400 + 64 * 50 = 3600 is the whole size. Row 2, for example, has its key
        // at byte 16 and its text at 400 + 128 = 528.
        uint8_t image[3600] = {};
        const int32_t n = scriptImage(c(), model, kind, image);
        std::map<std::string, std::string> out;
        for (int32_t i = 0; i < n; ++i) {
            std::string key(reinterpret_cast<char*>(image) + 8 * i, 8);
            // A key that fills all 8 bytes has no terminating zero; find then gives npos and
            // substr keeps the whole slot. The same holds for a text of 64 bytes. Keys are lowered
            // so that the tests can look them up in one spelling.
            key = toLowerAscii(key.substr(0, key.find('\0')));
            std::string text(reinterpret_cast<char*>(image) + 400 + 64 * i, 64);
            text = text.substr(0, text.find('\0'));
            // Two quotes are the least a text can be; they stand for an empty value, which enters
            // the map as an empty string.
            EXPECT_GE(text.size(), 2u);
            EXPECT_EQ(text.front(), '"');
            EXPECT_EQ(text.back(), '"') << key << ": a text that fits its slot keeps its closing quote";
            // If a script repeats a key, the last row wins.
            out[key] = text.substr(1, text.size() - 2);
        }
        return out;
    }
    static inline Catalogue* catalogue_ = nullptr;
    static inline LoadReport report_;
};

TEST_F(ShippedModels, LoadWithoutErrorInCatalogueOrder) {
    ASSERT_EQ(report_.result, 0) << report_.errorFileName << " line " << report_.lineNumber;
    ASSERT_GE(c().models.size(), 3u);
    // Other tests address models by these positions: 0 and 1 in the channel counts, 0 in the
    // resolutions and 2 for the SCPI generator. A new model that sorts in front of one of them
    // shifts those tests too.
    const char* expected[] = {"QM5510", "QM5520", "SG4100"};
    for (int32_t i = 0; i < 3; ++i) {
        char name[32];
        deviceName(c(), i, name);
        EXPECT_STREQ(name, expected[i]) << "position " << i;
    }
}

TEST_F(ShippedModels, ListsFitTheProgramsTwentyCharacterEntries) {
    for (int32_t m = 0; m < static_cast<int32_t>(c().models.size()); ++m) {
        SCOPED_TRACE(c().models[m].shortName);
        EXPECT_LE(c().models[m].shortName.size(), 16u) << "the record's model name holds 16";
        EXPECT_EQ(interfaceInfo(c(), m), 15);
        ASSERT_GT(memorySizeCount(c(), m), 0);
        ASSERT_GT(channelCount(c(), m), 0);
        char buffer[32];
        for (int32_t i = 0; i < memorySizeCount(c(), m); ++i) {
            memorySizeName(c(), m, i, buffer);
            EXPECT_LE(std::strlen(buffer), 20u);
            EXPECT_LE(c().models[m].memorySizes[i].size, 524288);
            EXPECT_GT(c().models[m].memorySizes[i].size, 0);
        }
        for (int32_t ch = 0; ch < channelCount(c(), m); ++ch) {
            channelName(c(), m, ch, buffer);
            EXPECT_LE(std::strlen(buffer), 20u);
            // Without a range the loop below would check nothing and pass, so an empty list has to
            // stop the test here.
            ASSERT_GT(rangeCount(c(), m, ch), 0);
            for (int32_t r = 0; r < rangeCount(c(), m, ch); ++r) {
                rangeName(c(), m, ch, r, buffer);
                EXPECT_GT(std::strlen(buffer), 0u);
                EXPECT_LE(std::strlen(buffer), 20u);
            }
        }
    }
    EXPECT_EQ(channelCount(c(), 0), 1);
    EXPECT_EQ(channelCount(c(), 1), 2) << "QM5520 has two outputs";
}

TEST_F(ShippedModels, DefaultsLieWithinTheirLimitsOnEveryChannelAndRange) {
    for (int32_t m = 0; m < static_cast<int32_t>(c().models.size()); ++m) {
        for (int32_t ch = 0; ch < channelCount(c(), m); ++ch) {
            for (int32_t rg = 0; rg < rangeCount(c(), m, ch); ++rg) {
                SCOPED_TRACE(c().models[m].shortName + " channel " + std::to_string(ch) + " range " +
                             std::to_string(rg));
                DeviceRecord r;
                std::memset(&r, 0, sizeof r);
                // The order matters: the defaults fill the record, then the channel is chosen,
                // then a range of that channel. The limits read below are those left after all
                // three steps.
                ASSERT_EQ(initDeviceInfo(c(), m, r), 1);
                ASSERT_EQ(changeChannel(c(), m, ch, r), 1);
                ASSERT_EQ(changeRange(c(), m, ch, rg, r), 1);
                EXPECT_GT(r.MaxCode, 0);
                EXPECT_GE(r.MemoryNumber, r.MemoryNumberMin);
                EXPECT_LE(r.MemoryNumber, r.MemoryNumberMax);
                EXPECT_GT(r.FrequencyMax, r.FrequencyMin);
                EXPECT_GT(r.FrequencyMin, 0.0);
                EXPECT_GE(r.Frequency, r.FrequencyMin);
                EXPECT_LE(r.Frequency, r.FrequencyMax);
                EXPECT_GT(r.FrequencyReso, 0.0);
                EXPECT_GT(r.AmplitudeMax, r.AmplitudeMin);
                EXPECT_GT(r.AmplitudeReso, 0.0);
                EXPECT_GT(r.OffsetMax, r.OffsetMin);
                EXPECT_GT(r.OffsetReso, 0.0);
                // The limits themselves are allowed values: each change call returns 1 when it
                // accepts a value and 0 when it refuses it.
                EXPECT_EQ(changeAmplitude(c(), m, ch, rg, r.AmplitudeMax, r), 1);
                EXPECT_EQ(changeOffset(c(), m, ch, rg, r.OffsetMin, r), 1);
                EXPECT_EQ(changeFrequency(c(), m, ch, r.FrequencyMax, r), 1);
                // A tenth of a percent above the maximum must be refused; with a maximum of
                // 1000000 that is 1001000.
                EXPECT_EQ(changeFrequency(c(), m, ch, r.FrequencyMax * 1.001, r), 0);
            }
        }
    }
}

TEST_F(ShippedModels, ResolutionsFollowTheFrequency) {
    DeviceRecord r;
    std::memset(&r, 0, sizeof r);
    ASSERT_EQ(initDeviceInfo(c(), 0, r), 1);
    // The same record is used for both frequencies, so the second call has to replace the
    // resolution the first one left: 0.00001 at 1.5, then 1.0 at 2e6.
    ASSERT_EQ(changeFrequency(c(), 0, 0, 1.5, r), 1);
    EXPECT_EQ(r.FrequencyReso, 0.00001);
    ASSERT_EQ(changeFrequency(c(), 0, 0, 2e6, r), 1);
    EXPECT_EQ(r.FrequencyReso, 1.0);
}

TEST_F(ShippedModels, FrequencyWarningsInBothLanguages) {
    for (int32_t m = 0; m < static_cast<int32_t>(c().models.size()); ++m) {
        SCOPED_TRACE(c().models[m].shortName);
        DeviceRecord r;
        std::memset(&r, 0, sizeof r);
        ASSERT_EQ(initDeviceInfo(c(), m, r), 1);
        char en[512] = "", ja[512] = "";
        // The fourth argument picks the language, 1 for the English text and 0 for the Japanese
        // one. A return of 1 means there is a warning at this frequency, 0 that there is none, as
        // for 1000.0 below.
        EXPECT_EQ(checkFrequency(c(), m, 0, 1, r.FrequencyMax, en), 1);
        EXPECT_EQ(checkFrequency(c(), m, 0, 0, r.FrequencyMax, ja), 1);
        EXPECT_GT(std::strlen(en), 10u);
        EXPECT_GT(std::strlen(ja), 10u);
        EXPECT_STRNE(en, ja);
        char none[512] = "untouched";
        EXPECT_EQ(checkFrequency(c(), m, 0, 1, 1000.0, none), 0);
    }
}

// Every script the transfers build command objects from, with the rows they
// read: identification, status and error queries, the data mask and order.
TEST_F(ShippedModels, ScriptsHoldTheRowsTheTransfersUse) {
    for (int32_t m = 0; m < static_cast<int32_t>(c().models.size()); ++m) {
        const std::string name = c().models[m].shortName;
        SCOPED_TRACE(name);
        for (int kind = 0; kind < 4; ++kind)
            EXPECT_GT(scriptImage(c(), m, kind, nullptr), 0) << "kind " << kind;

        auto init = rows(m, 0);
        // The row is asserted before it is indexed, because operator[] on a map would quietly
        // insert an empty text for a missing key.
        ASSERT_TRUE(init.count("model"));
        // Query, 1-based start, length and the expected identification.
        std::stringstream fields(init["model"]);
        // A field missing from the row leaves its string empty, so the comparisons below report
        // it.
        std::string query, start, length, expected;
        std::getline(fields, query, ',');
        std::getline(fields, start, ',');
        std::getline(fields, length, ',');
        std::getline(fields, expected, ',');
        EXPECT_EQ(query, "*IDN?");
        EXPECT_EQ(expected, name);
        // The length covers the whole name, so for QM5510 it must be 6.
        EXPECT_EQ(parseDecimal(length), static_cast<int32_t>(name.size()));
        EXPECT_GT(parseDecimal(start), 0);
        EXPECT_TRUE(init.count("getsts"));
        EXPECT_TRUE(init.count("errmask"));
        EXPECT_TRUE(init.count("geterr"));

        auto wave = rows(m, 3);
        ASSERT_TRUE(wave.count("arbmask"));
        ASSERT_TRUE(wave.count("arbbswap"));
        // The flag may be written in any case here; the generator's row at the end of this test is
        // held to the exact lower-case word.
        EXPECT_TRUE(wave["arbbswap"].empty() || equalsNoCase(wave["arbbswap"], "true"))
            << "the command object accepts only an empty flag or true";
        EXPECT_EQ(wave["arbmask"].substr(0, 2), "0x");
        const uint32_t mask = parseHex(wave["arbmask"]);
        // 0xFFFC & 0x8000 gives 0x8000 and passes, while a mask such as 0x7FFC gives 0 and fails.
        EXPECT_EQ(mask & 0x8000u, 0x8000u) << "a mask keeps the sign bit, so the divisor stays below 32768";

        EXPECT_FALSE(rows(m, 2).empty());
        auto end = rows(m, 1);
        EXPECT_TRUE(end.count("outon"));
        EXPECT_TRUE(end.count("outoff"));
    }
    // The SCPI generator (position 2) builds its data command from its script.
    auto wave = rows(2, 3);
    EXPECT_TRUE(wave.count("arbsend"));
    EXPECT_EQ(wave["arbbswap"], "true");
    // This mask clears the two lowest bits and so keeps the upper 14 of 16. The comparison is on
    // the text, so its spelling counts as well.
    EXPECT_EQ(wave["arbmask"], "0xFFFC");
}

// A value runs up to the line end or the remark, blanks included, and
// flags and the selection kind must equal their word exactly: a remark after
// "true" with a blank before it would silently read as false, a name would
// keep trailing blanks and a reference label would find no global block.
// Every text, flag and label of the shipped files is therefore written
// without blanks at either end, and every flag and selection is a known word.
TEST_F(ShippedModels, ValuesHoldExactlyWhatTheReaderTakes) {
    for (const char* file : {"QM5510.SYS", "QM5520.SYS", "SG4100.SYS"}) {
        // Binary mode hands the line ends to splitModelLines just as they are stored.
        std::ifstream in(kDataDir + "/" + file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<std::string> lines = splitModelLines(bytes);
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::string_view text = cutComment(lines[n]);
            if (isBlankLine(text)) continue;
            const ModelLine l = parseModelLine(text);
            SCOPED_TRACE(std::string(file) + " line " + std::to_string(n + 1));
            ASSERT_NE(l.kind, LineKind::Malformed);
            // A key line is checked by its value, any other line by its label.
            const std::string& field = l.kind == LineKind::Key ? l.value : l.label;
            // Numbers end at their first other character, so blanks after them are harmless.
            const auto endsWith = [&](const char* tail) {
                // The length is compared first, since the subtraction on the next line would wrap
                // around for a key shorter than the tail.
                return l.key.size() >= std::strlen(tail) &&
                       l.key.compare(l.key.size() - std::strlen(tail), std::string::npos, tail) == 0;
            };
            const bool number = l.kind == LineKind::Key && (endsWith("_i") || endsWith("_d") || endsWith("_bit"));
            if (!field.empty() && !number) {
                EXPECT_NE(field.front(), ' ') << "'" << field << "'";
                EXPECT_NE(field.back(), ' ') << "'" << field << "'";
            }
            if (l.kind != LineKind::Key) continue;
            // A key ending in "_bit" does not match here, as its last two characters are "it"; it
            // counts as a number above.
            if (l.key.size() > 2 && l.key.substr(l.key.size() - 2) == "_b") {
                EXPECT_TRUE(equalsNoCase(l.value, "true") || equalsNoCase(l.value, "false")) << l.value;
            }
            if (l.key == "sel_s") {
                const std::string v = toLowerAscii(l.value);
                EXPECT_TRUE(v == "none" || v == "fix" || v == "select" || v == "variable") << l.value;
            }
        }
    }
}

TEST_F(ShippedModels, UsbIdentifiersForEveryModel) {
    std::ifstream in(kDataDir + "/USBTMC.ID", std::ios::binary);
    ASSERT_TRUE(in) << "USBTMC.ID ships with the models";
    std::map<std::string, std::string> ids;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode leaves a carriage return in the line, where it would become the end of the
        // identifier.
        EXPECT_EQ(line.find('\r'), std::string::npos);
        const size_t comma = line.find(',');
        ASSERT_NE(comma, std::string::npos) << line;
        // The line is split at its first comma, and of two lines with the same name the first is
        // kept.
        ids.emplace(line.substr(0, comma), line.substr(comma + 1));
    }
    for (const DeviceModel& m : c().models) {
        ASSERT_TRUE(ids.count(m.shortName)) << m.shortName;
        const std::string& id = ids[m.shortName];
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(id.rfind("USB", 0), 0u) << id;
        EXPECT_EQ(id.substr(id.size() - 2), "::") << "the serial number follows";
    }
}

TEST_F(ShippedModels, CopiedBesideTheProgram) {
    for (const char* file : {"QM5510.SYS", "QM5520.SYS", "SG4100.SYS", "USBTMC.ID"}) {
        const fs::path copy = fs::path(ONDREL_BIN_DIR) / file;
        // A missing copy must stop the test here, because file_size throws for a file that does
        // not exist.
        ASSERT_TRUE(fs::exists(copy)) << copy;
        EXPECT_EQ(fs::file_size(copy), fs::file_size(fs::path(kDataDir) / file)) << file;
    }
}

}  // namespace
