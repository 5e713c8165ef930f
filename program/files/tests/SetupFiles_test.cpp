// The system-setup file: exactly the 352-byte record, read back only when
// every check passes, and the model-name test of a wave file.
#include "files/SetupFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "FilesTestSupport.h"
#include "core/DeviceInfo.h"
#include "core/SystemFileRecord.h"
#include "core/state.h"

using namespace files_test;

namespace {

// Checks saving and reading of the setup file through its raw bytes: the expected image is packed
// with Pack_SystemRecord and compared with, or fed to, the functions under test. Save_SetupFile
// answers 0 or 7 and Read_SetupFile 0 or 8, and a failed read must leave the whole program
// snapshot alone. The image helper takes the back-end number separately, since it is kept in
// RC_IntfcType and not in the device record. The last test covers Is_KnownModelFile, which is far
// more lenient than a full read.
class SetupFiles : public FilesTest {
protected:
    std::string image(const DeviceRecord& record, int16_t intfc) const {
        std::string bytes(352, '\0');
        Pack_SystemRecord(record, intfc, reinterpret_cast<uint8_t*>(bytes.data()));
        return bytes;
    }
};

TEST_F(SetupFiles, SavedFileIsTheRecordAndNothingElse) {
    RC_IntfcType = 3;
    DeviceInfo.OutputState = 0;
    // The old file is longer than the record, so a save that only overwrote its beginning would
    // leave x characters behind and fail the comparison.
    writeBytes(path("s.ocb"), std::string(5000, 'x'));
    ASSERT_EQ(Save_SetupFile(path("s.ocb"), DeviceInfo), 0);
    const std::string bytes = fileBytes(path("s.ocb"));
    EXPECT_EQ(bytes, image(DeviceInfo, 3));
    // The length is given because the literal starts with a NUL. Byte 0 is the model index 0, byte
    // 1 is the back-end plus one (3 + 1 = 4), and the name is padded with blanks to 16 characters.
    EXPECT_EQ(bytes.substr(0, 18), std::string("\x00\x04QM5510          ", 18));
    EXPECT_EQ(bytes.substr(152, 2), std::string("\xFF\xFF", 2)) << "output ON is stored as -1";
}

TEST_F(SetupFiles, SaveThatFailsLeavesTheOldFile) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ocb"));
    // A folder already holds this name, so the file cannot be put in its place.
    EXPECT_EQ(Save_SetupFile(path("folder.ocb"), DeviceInfo), 7);
    EXPECT_EQ(Save_SetupFile(path("missing/s.ocb"), DeviceInfo), 7);
    // A save does not create the folder that its path lacks.
    EXPECT_FALSE(QFile::exists(path("missing")));
}

TEST_F(SetupFiles, ReadTakesEverySettingButTheControlPointState) {
    DeviceRecord source = DeviceInfo;
    source.Frequency = 777;
    source.XUnit = 2;
    // The X unit is the user unit here, so the two range ends must differ for the record to be
    // accepted.
    source.XUserMin = -3;
    source.XUserMax = 3;
    // The file claims 12 valid control points while the program has none. The setup file carries
    // no points, so taking these two fields over would describe points that are not there.
    source.CtrlPointValid = 1;
    source.CtrlPointCount = 12;
    writeBytes(path("s.ocb"), image(source, 4));
    DeviceInfo.CtrlPointValid = 0;
    DeviceInfo.CtrlPointCount = 0;
    ASSERT_EQ(Read_SetupFile(path("s.ocb"), DeviceInfo), 0);
    EXPECT_EQ(DeviceInfo.Frequency, 777);
    EXPECT_EQ(DeviceInfo.XUnit, 2);
    EXPECT_EQ(DeviceInfo.XUserMax, 3);
    EXPECT_EQ(RC_IntfcType, 4);
    EXPECT_EQ(DeviceInfo.CtrlPointValid, 0);
    EXPECT_EQ(DeviceInfo.CtrlPointCount, 0);
}

TEST_F(SetupFiles, BadFilesLeaveRecordAndBackEndAsTheyWere) {
    const std::string good = image(DeviceInfo, 2);
    // Starts from the current good record and changes one thing, so each refusal can be put down
    // to that one field.
    auto spoiled = [&](const std::function<void(DeviceRecord&)>& spoil) {
        DeviceRecord r = DeviceInfo;
        spoil(r);
        return image(r, 2);
    };
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"shorter than the record", good.substr(0, 351)},
        {"unknown model", spoiled([](DeviceRecord& r) { setModelName(r, "NOSUCH"); })},
        {"a model name with a NUL after it", spoiled([](DeviceRecord& r) { r.ModelName[6] = '\0'; })},
        {"channel past its list", spoiled([](DeviceRecord& r) { r.ChannelIndex = 40; })},
        {"range past its list", spoiled([](DeviceRecord& r) { r.RangeIndex = -1; })},
        {"too many control points", spoiled([](DeviceRecord& r) { r.CtrlPointCount = 10001; })},
        {"infinite frequency", spoiled([](DeviceRecord& r) { r.Frequency = HUGE_VAL; })},
        {"Y unit past the user unit", spoiled([](DeviceRecord& r) { r.YUnit = 7; })},
        {"equal user-range ends in the user unit", spoiled([](DeviceRecord& r) {
             // Equal ends count as an error only with the user unit selected, so the unit has to
             // be set along with them.
             r.YUnit = 2;
             r.YUserMin = r.YUserMax = 1;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes)
            writeBytes(path("bad.ocb"), *c.bytes);
        else
            QFile::remove(path("bad.ocb"));
        // Taken anew for each case, after the file is prepared and directly before the read.
        const ProgramSnapshot before = snapshot();
        EXPECT_EQ(Read_SetupFile(path("bad.ocb"), DeviceInfo), 8);
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(QFile::exists(path("bad.ocb")), c.bytes.has_value()) << "a missing file stays missing";
    }
}

// The name is compared without its outer blanks, and the beginning of a model name is enough. A
// blank name, a file cut after "QM" and an empty file therefore pass, while "QM5510X" fails
// because no model name begins with it. Word 0 plays no part in the answer.
TEST_F(SetupFiles, KnownModelFileLooksAtTheNameAfterWordZero) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
        bool known;
    } cases[] = {
        {"own model", std::string("\x00\x04QM5510          rest", 22), true},
        {"second own model", std::string("\x01\x04QM5520          ", 18), true},
        {"outer blanks", std::string("\x00\x04  QM5510        ", 18), true},
        {"beginning of a name", std::string("\x00\x04QM55            ", 18), true},
        {"blank name", std::string("\x00\x04                ", 18), true},
        {"file shorter than the name", std::string("\x00\x04QM", 4), true},
        {"empty file", std::string(), true},
        {"unknown", std::string("\x00\x04NOSUCH          ", 18), false},
        {"longer than any model", std::string("\x00\x04QM5510X         ", 18), false},
        {"missing", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes)
            writeBytes(path("k.wdb"), *c.bytes);
        else
            QFile::remove(path("k.wdb"));
        EXPECT_EQ(Is_KnownModelFile(path("k.wdb")), c.known);
    }
    // The missing case comes last in the table, so a file found here could only come from the
    // function under test.
    EXPECT_FALSE(QFile::exists(path("k.wdb"))) << "the test creates no file";
}

}  // namespace
