// The model-record service over the real catalogue, loaded once from the
// shipped model files plus one model of ours with a name of the longest
// length the catalogue writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/DeviceInfo.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"
#include "core/state.h"
#include "dravik.h"
#include "globalmem.h"

namespace {

// 31 characters: the most a 32-byte catalogue buffer holds.
const char* const kLongName = "LONGMODEL-ABCDEFGHIJKLMNOPQRSTU";

// Loads the catalogue once for the whole test program and keeps the wave memories allocated while
// the tests run. The model files are copied to a temporary folder, so the extra model can stand
// beside them without touching the source tree.
class Catalogue : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        const QDir data(QStringLiteral(ONDREL_SOURCE_DIR "/data"));
        for (const QString& name : data.entryList({"*.SYS"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(data.filePath(name), folder_.filePath(name)));
        QFile sg(data.filePath("SG4100.SYS"));
        ASSERT_TRUE(sg.open(QIODevice::ReadOnly));
        QByteArray text = sg.readAll();
        // The replaced text must match the shipped file to the letter. Without a match the copy
        // keeps the name SG4100, and the expected name list further down no longer holds.
        text.replace("sname_s  = \"SG4100\"", QByteArray("sname_s  = \"") + kLongName + "\"");
        QFile longModel(folder_.filePath("ZZLONG.SYS"));
        ASSERT_TRUE(longModel.open(QIODevice::WriteOnly));
        longModel.write(text);
        // Closed before the catalogue is read, so the buffered text is on disk by then.
        longModel.close();
        ASSERT_EQ(SysInitDeviceInfoFrom(QFile::encodeName(folder_.path()).constData()), 0);
        Init_ErrMessage();
        int32_t size = 0;
        ASSERT_EQ(Alloc_WaveMemory(size), 0);
    }
    void TearDown() override { Free_WaveMemory(); }

private:
    QTemporaryDir folder_;
};

// Registered while statics are initialised, before the tests are started. GoogleTest takes
// ownership of the object and deletes it; the variable only serves to make the call.
const auto* const kCatalogue = ::testing::AddGlobalTestEnvironment(new Catalogue);

// Positions in the loaded catalogue, as the name list test expects them: QM5510 is 0, QM5520 is 1
// and SG4100 is 2. A model file that loads ahead of these would shift them.
constexpr int kQM5510 = 0;
constexpr int kSG4100 = 2;

// Gives each test an empty record, English texts and a scripted message service in place of real
// boxes. Both the record and EnglishMode are globals, so they are set anew before every test.
class DeviceServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnglishMode = true;
        DeviceInfo_Clear(DeviceInfo);
    }
    void TearDown() override { EnglishMode = true; }

    // Starts from an empty record so nothing of the previous model remains, names the model in it
    // and then loads that model's defaults. Functions such as Get_MemorySizeCount take no model
    // argument, so this has to come first.
    void useModel(int model) {
        DeviceInfo_Clear(DeviceInfo);
        DeviceInfo.DeviceIndex = int16_t(model);
        Get_InitDeviceInfo(model);
    }

    ScriptedMessageService boxes_;
    // Must stay declared after boxes_: it is given the address of that member, is built after it
    // and destroyed before it.
    ScopedMessageService use_{&boxes_};
};

TEST_F(DeviceServiceTest, LoadErrorTexts) {
    struct Case {
        int32_t result;
        const char* text;
    };
    // The file name and line number appear only where they apply: -20 shows the name, -2 and -1
    // show both, while -30 and -10 leave an empty line in their place. Codes without a text, such
    // as -5, give an empty string.
    const Case cases[] = {
        {-30, "No System Setup file.\r\rSystem Exit.\r"},
        {-20, "System Setup file Read error.\r(A B.SYS)\rSystem Exit.\r"},
        {-10, "Memory Allocation Failed.\r\rSystem Exit.\r"},
        {-2, "System Setup file Format Error.\r(A B.SYS) Line[37]\rSystem Exit.\r"},
        {-1, "System Setup file Parameter Error.\r(A B.SYS) Line[37]\rSystem Exit.\r"},
        {-5, ""},
        {-100, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(deviceLoadErrorText(c.result, "A B.SYS", 37), QString::fromUtf8(c.text)) << c.result;
}

// Names come whole, also one of 31 characters (more than the 20 the lists
// were once cut at).
TEST_F(DeviceServiceTest, NameListsKeepWholeNames) {
    // The Get_...Name functions store their result in a global list at the given index, so each
    // list is emptied before it is filled from 0 upwards.
    DeviceName.clear();
    const int32_t count = Get_DeviceCount();
    // Three shipped models and the added one. Another .SYS file in the data folder would change
    // this count, and with it the list below.
    ASSERT_EQ(count, 4);
    for (int32_t i = 0; i < count; ++i) Get_DeviceName(i);
    EXPECT_EQ(DeviceName, QStringList({"QM5510", "QM5520", "SG4100", kLongName}));

    useModel(kSG4100);
    MemorySizeName.clear();
    for (int32_t i = 0, n = Get_MemorySizeCount(); i < n; ++i) Get_MemorySizeName(i);
    EXPECT_EQ(MemorySizeName.size(), 4);
    ChannelName.clear();
    for (int32_t i = 0, n = Get_ChannelCount(); i < n; ++i) Get_ChannelName(i);
    EXPECT_EQ(ChannelName, QStringList({"CH1", "CH2"}));
    RangeName.clear();
    for (int32_t i = 0, n = Get_RangeCount(); i < n; ++i) Get_RangeName(i);
    EXPECT_EQ(RangeName, QStringList({"10Vp-p"}));

    // An index the catalogue does not know leaves the entry empty.
    QStringList before = DeviceName;
    // One call past the four known entries. QStringList::value also gives an empty string for an
    // index outside the list, so the check holds whether or not the list has grown.
    Get_DeviceName(7);
    EXPECT_EQ(DeviceName.mid(0, 4), before);
    EXPECT_TRUE(DeviceName.value(7).isEmpty());
    // Nothing is checked after the negative index; the call only has to return.
    Get_DeviceName(-1);
}

TEST_F(DeviceServiceTest, ModelDefaultsSetTheScrollStep) {
    struct Case {
        int model;
        int32_t memory;
        int32_t blockCount;
    };
    for (const Case& c : {Case{kQM5510, 4096, 1}, Case{kSG4100, 4096, 1}}) {
        useModel(c.model);
        EXPECT_EQ(DeviceInfo.MemorySize, c.memory) << c.model;
        EXPECT_EQ(BlockCount, c.blockCount) << c.model;
        EXPECT_EQ(DeviceInfo.DeviceAddress, -1) << c.model;
    }
}

// A larger memory clears the newly used tail of all four buffers and shows
// the whole memory; the same size again clears and moves nothing.
TEST_F(DeviceServiceTest, MemorySizeChangeClearsTheNewTail) {
    useModel(kSG4100);
    ASSERT_EQ(DeviceInfo.MemorySize, 4096);
    // The handles are taken once and stay in use below: a size change works inside the buffers and
    // does not allocate new ones.
    const intptr_t buffers[] = {WaveHandle[0], WaveHandle[1], CreateBuffer, WorkBuffer};
    for (intptr_t handle : buffers) {
        GMemLock<int16_t> lock(handle);
        // Fills each buffer to its full length, so a cleared sample (0) can be told from an
        // untouched one (77), also beyond the new memory size.
        std::fill(lock.data(), lock.data() + lock.count(), int16_t(77));
    }
    // The order is XStart, YStart, XEnd, YEnd: the 300 is the top edge that has to survive the
    // change, the other three are replaced.
    ViewWindow = {100, 300, 200, 400};

    // The argument is an index into the model's list of sizes, not a size: for SG4100 entry 0 is
    // 4096 samples and entry 2 is 65536.
    ASSERT_TRUE(Change_MemorySize(2));  // 64k
    EXPECT_EQ(DeviceInfo.MemorySize, 65536);
    EXPECT_EQ(BlockCount, 2);
    for (intptr_t handle : buffers) {
        GMemLock<int16_t> lock(handle);
        EXPECT_EQ(lock.data()[4095], 77);
        EXPECT_EQ(lock.data()[4096], 0);
        EXPECT_EQ(lock.data()[65535], 0);
        EXPECT_EQ(lock.data()[65536], 77) << "beyond the new size nothing changes";
    }
    EXPECT_EQ(ViewWindow.XStart, 0);
    EXPECT_EQ(ViewWindow.XEnd, 65536);
    EXPECT_EQ(ViewWindow.YStart, 300) << "the Y start stays";
    EXPECT_EQ(ViewWindow.YEnd, 65534);

    {
        GMemLock<int16_t> lock(WaveHandle[0]);
        // Sample 5000 lies in the tail from 4096 that was just cleared, so a second clearing would
        // wipe the 5.
        lock.data()[5000] = 5;
    }
    ViewWindow = {10, 20, 30, 40};
    Change_MemorySize(2);
    EXPECT_EQ(GMemLock<int16_t>(WaveHandle[0]).data()[5000], 5);
    EXPECT_EQ(ViewWindow.XEnd, 30) << "the same size moves nothing";

    // A smaller memory clears nothing.
    Change_MemorySize(0);
    EXPECT_EQ(DeviceInfo.MemorySize, 4096);
    EXPECT_EQ(GMemLock<int16_t>(WaveHandle[0]).data()[5000], 5);
    EXPECT_FALSE(Change_MemorySize(9)) << "an index past the list is refused";
    EXPECT_EQ(DeviceInfo.MemorySize, 4096);
}

TEST_F(DeviceServiceTest, FrequencyWarningAsksInTheProgramsLanguage) {
    struct Case {
        const char* name;
        bool english;
        double frequency;
        std::optional<QMessageBox::StandardButton> answer;  // none: no box expected
        int32_t result;
        const char* warning;
    };
    // The box appears at 15 MHz but not at 5 MHz. The last row shows that a Yes does not lift the
    // model's limit: at 30 MHz the question is asked and answered, and the change is still refused
    // with 0.
    const Case cases[] = {
        {"below the warning", true, 5e6, std::nullopt, 1, ""},
        {"declined", true, 15e6, QMessageBox::No, 0,
         "Above 10 MHz the harmonics of an arbitrary waveform are attenuated. Continue?"},
        {"accepted", true, 15e6, QMessageBox::Yes, 1,
         "Above 10 MHz the harmonics of an arbitrary waveform are attenuated. Continue?"},
        {"Japanese", false, 15e6, QMessageBox::No, 0,
         "10MHzを超えると任意波形の高調波成分が減衰します。続行しますか？"},
        {"accepted beyond the limit", true, 30e6, QMessageBox::Yes, 0,
         "Above 10 MHz the harmonics of an arbitrary waveform are attenuated. Continue?"},
    };
    for (const Case& c : cases) {
        useModel(kSG4100);
        // Forgets the boxes of the previous row, so the count of one below belongs to this row
        // alone.
        boxes_.clear();
        EnglishMode = c.english;
        const double before = DeviceInfo.Frequency;
        // The answer is queued before the call, because the box is answered while Change_Frequency
        // runs.
        if (c.answer) boxes_.answer(*c.answer);
        EXPECT_EQ(Change_Frequency(c.frequency), c.result) << c.name;
        EXPECT_EQ(DeviceInfo.Frequency, c.result == 1 ? c.frequency : before) << c.name;
        if (c.answer) {
            ASSERT_EQ(boxes_.shown().size(), 1u) << c.name;
            // The title is English in every row, the Japanese one included; only the text follows
            // EnglishMode.
            EXPECT_EQ(boxes_.shown()[0].request.title, "Warning Message") << c.name;
            EXPECT_EQ(boxes_.shown()[0].request.text, QString::fromUtf8(c.warning)) << c.name;
        } else {
            EXPECT_TRUE(boxes_.shown().empty()) << c.name;
        }
    }
}

TEST_F(DeviceServiceTest, RefusedChangesKeepTheRecord) {
    useModel(kSG4100);
    // A copy of the whole record: comparing it byte by byte shows that a refused change leaves no
    // other member altered either. Channel 5 is refused because the model has only two, 0 and 1.
    const DeviceRecord before = DeviceInfo;
    EXPECT_EQ(Change_Amplitude(1000.0), 0);
    EXPECT_EQ(Change_Offset(1000.0), 0);
    EXPECT_FALSE(Change_Channel(5));
    EXPECT_EQ(std::memcmp(&before, &DeviceInfo, sizeof before), 0);
    EXPECT_EQ(Change_Amplitude(2.0), 1);
    EXPECT_EQ(DeviceInfo.Amplitude, 2.0);
    EXPECT_TRUE(Change_Channel(1));
    EXPECT_EQ(DeviceInfo.ChannelIndex, 1);
}

TEST_F(DeviceServiceTest, CommandTablesOfTheCurrentModel) {
    useModel(kSG4100);
    // Fills the four GpibScripts tables from the current model, so a model has to be chosen first.
    // The texts keep the double quotes they have in the model file.
    Get_GPIBInfo();
    EXPECT_EQ(GpibScripts[0].Count, 7);
    EXPECT_EQ(GpibScripts[0].Key(0), "preset");
    EXPECT_EQ(GpibScripts[0].Text(0), "\"*CLS\"");
    EXPECT_EQ(GpibScripts[1].Count, 2);
    EXPECT_EQ(GpibScripts[1].Key(1), "outoff");
    EXPECT_EQ(GpibScripts[2].Count, 6);
    EXPECT_EQ(GpibScripts[3].Count, 6);
    EXPECT_EQ(GpibScripts[3].Text(5), "\"TRAC:DATA $ARBNUM$$ARBNAME$\"");
    // The fourth table has six entries, so 6 is the first index past its end. Indexes past the end
    // or below 0 read as empty text.
    EXPECT_TRUE(GpibScripts[3].Key(6).isEmpty());
    EXPECT_TRUE(GpibScripts[3].Key(50).isEmpty());
    EXPECT_TRUE(GpibScripts[3].Text(-1).isEmpty());
}

TEST_F(DeviceServiceTest, LargestMemoryEntry) {
    // memorySizeIndexOf looks a size up in the current model's list and gives its position, or -1
    // for a size that is not listed, such as 1000. With eight entries, 7 is the last.
    useModel(kQM5510);
    // The own models put their whole memory at entry 7.
    EXPECT_EQ(memorySizeIndexOf(524288), 7);
    EXPECT_EQ(Get_MemorySizeCount(), 8);
    EXPECT_EQ(memorySizeIndexOf(1000), -1);
    EXPECT_EQ(DeviceInfo.MemorySize, 4096) << "the record is not changed";
}

}  // namespace
