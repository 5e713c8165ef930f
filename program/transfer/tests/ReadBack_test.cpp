/*
 * Tests the way back from the generator: Recv_Wave fetches a reply into a file, and Read_RecvData
 * turns that file into samples of the current wave. Most tests write the reply file by hand and
 * call Read_RecvData alone; the last two also run Recv_Wave over fake interface libraries. The
 * tests share global state, namely DeviceInfo, the current wave buffer and the reply file, so each
 * one chooses a model and a reply before it reads.
 */
#include "transfer/ReadBack.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdlib>

#include "TransferRig.h"
#include "core/CtrlPointData.h"
#include "transfer/WaveBlock.h"
#include "transfer/WaveTransfer.h"

namespace {

class ReadBack : public TransferRig {
protected:
    // A fatal failure here keeps the test body from running, so no test reads or writes replies
    // without a folder of its own. The callback captures the fixture and must not be called after
    // it is gone.
    void SetUp() override {
        TransferRig::SetUp();
        ASSERT_TRUE(received_.isValid());
        Set_ReceivedFileFolder(received_.path());
        transferState().seams.storeSplinePoints = [this](const std::vector<double>& x,
                                                         const std::vector<double>& y) {
            tableX = x;
            tableY = y;
        };
    }
    // The folder setting is global and received_ is deleted with the fixture, so the setting is
    // emptied here before it can name a deleted folder.
    void TearDown() override {
        Set_ReceivedFileFolder(QString());
        TransferRig::TearDown();
    }
    // Truncation keeps the tail of a longer earlier reply out of a shorter one. The file closes on
    // return, so the bytes are on disk before the code under test opens it.
    static void writeReply(const QByteArray& bytes) {
        QFile f(Recv_FilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray be32(uint32_t v) {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    }
    // Two's complement, high byte first: -1000 becomes the bytes FC 18.
    static QByteArray be16(int16_t v) {
        QByteArray b(2, '\0');
        qToBigEndian(v, b.data());
        return b;
    }
    // Builds a block whose header gives first the number of length digits, then the length. For
    // 32776 bytes that is #532776. The closing newline is not counted in the length.
    static QByteArray reply(const QByteArray& block) {
        const QByteArray length = QByteArray::number(block.size());
        return "3,\"RAMP\",#" + QByteArray::number(length.size()) + length + block + "\n";
    }
    // Fills the whole buffer, not just the model's memory, so a write past the expected end shows
    // as well.
    static void setWave(int16_t value) {
        auto* w = static_cast<int16_t*>(GMem_Lock(WaveHandle[CurWave]));
        std::fill(w, w + kWaveBufferPoints, value);
        GMem_Unlock(WaveHandle[CurWave]);
    }

    // What the last storeSplinePoints call was given; both stay empty when no control points were
    // stored.
    std::vector<double> tableX, tableY;

private:
    QTemporaryDir received_;
};

TEST_F(ReadBack, SampleValuesIntoTheCurrentWave) {
    useModel(kQM5510, 5);
    DeviceInfo.MemorySize = 524288;
    // Form 0 carries plain samples after two 4-byte words: 8 + 16384 * 2 = 32776 bytes.
    QByteArray block = be32(0) + be32(16384);
    // Runs from -32768 to 32764, so nearly the full 16-bit range is covered and a wrong byte order
    // or sign cannot pass.
    for (int i = 0; i < 16384; ++i) block += be16(static_cast<int16_t>(i * 4 - 32768));
    ASSERT_EQ(block.size(), 32776);
    writeReply(reply(block));
    // 77 is no multiple of 4, so it cannot be mistaken for a sample of the block.
    setWave(77);
    EXPECT_EQ(Read_RecvData(4096), 0);
    const std::vector<int16_t> wave = currentWave(16390);
    for (int i = 0; i < 16384; ++i) ASSERT_EQ(wave[size_t(i)], i * 4 - 32768) << i;
    EXPECT_EQ(wave[16384], 77);  // the rest stays
    EXPECT_FALSE(UndoEmpty);
}

TEST_F(ReadBack, ControlPointsFilledByStraightLines) {
    useModel(kQM5510, 5);
    DeviceInfo.MemorySize = 524288;
    // Form 1 carries pairs of a 4-byte X and a 2-byte Y. X is a fraction of 2^31: 2^30 is one
    // half, which in a memory of 524288 points is 262144.
    writeReply(reply(be32(1) + be32(2) + be32(0) + be16(1000) + be32(1u << 30) + be16(-1000)));
    EXPECT_EQ(Read_RecvData(4096), 0);
    EXPECT_EQ(tableX, (std::vector<double>{0, 262144, 524288}));
    // The reply has two points; the third is added at the memory's end with the first Y, so the
    // wave closes on itself.
    EXPECT_EQ(tableY, (std::vector<double>{1000, -1000, 1000}));
    const std::vector<int16_t> wave = currentWave(524288);
    EXPECT_EQ(wave[0], 1000);
    // Halfway between 1000 at 0 and -1000 at 262144, a straight line passes through 0.
    EXPECT_EQ(wave[131072], 0);
    EXPECT_EQ(wave[262144], -1000);
    EXPECT_EQ(DeviceInfo.CtrlPointValid, 1);
    EXPECT_GE(DeviceInfo.CtrlPointCount, 3);
}

// Replies that hold no usable block leave the wave as it was.
TEST_F(ReadBack, BadReplies) {
    struct Case {
        const char* name;
        QByteArray file;  // empty: no file at all
        int16_t result;
        QStringList messages;
    };
    // X rises in steps of 4096 up to 40960000, well inside the 2^31 scale, so the number of points
    // is what gets this reply refused.
    const QByteArray tooMany = [] {
        QByteArray block = be32(1) + be32(10001);
        for (int k = 0; k < 10001; ++k) block += be32(uint32_t(k) * 4096) + be16(5);
        return block;
    }();
    // An unknown form returns 0 although nothing is stored, unlike the malformed replies. In the
    // row with 40 leading blanks the block itself is well formed (2 digits, 12 bytes); only its
    // place makes it unusable.
    const Case cases[] = {
        {"NoFile", {}, -1, {}},
        {"NoCommaHash", "3,\"RAMP\"\n", -1, {}},
        {"BlockOfNoStatedLength", "3,\"RAMP\",#0" + be32(0) + be32(1) + be16(5), -1, {}},
        {"DigitCountNotADigit", "3,\"RAMP\",#x12" + be32(0), -1, {}},
        {"BlockBeyondTheFirst32Bytes",
         QByteArray(40, ' ') + ",#212" + be32(0) + be32(2) + be16(1) + be16(2),
         -1,
         {}},
        {"UnknownFormChangesNothing", reply(be32(2) + be32(1) + be16(9)), 0, {}},
        {"MoreControlPointsThanTheTableHolds", reply(tooMany), -1, {Get_ErrMessage(241)}},
    };
    for (const Case& c : cases) {
        // Without this the first case could find a file, and a later one the reply of the case
        // before.
        QFile::remove(Recv_FilePath());
        if (!c.file.isEmpty()) writeReply(c.file);
        useModel(kQM5510, 5);
        setWave(123);
        boxes.clear();
        tableX.clear();
        EXPECT_EQ(Read_RecvData(4096), c.result) << c.name;
        EXPECT_EQ(boxes.shownTexts(), c.messages) << c.name;
        const std::vector<int16_t> wave = currentWave(kWaveBufferPoints);
        EXPECT_TRUE(std::all_of(wave.begin(), wave.end(), [](int16_t v) { return v == 123; })) << c.name;
        EXPECT_TRUE(tableX.empty()) << c.name;
    }
}

// A block longer than the memory, or shorter than it says: no write beyond
// either.
TEST_F(ReadBack, SampleCopyIsBounded) {
    useModel(kQM5510, 5);
    // The second word says 0 samples in both replies, yet samples are expected in the wave: the
    // bytes present and the buffer bound the copy, not this word.
    QByteArray block = be32(0) + be32(0);
    for (int i = 0; i < 524288 + 100; ++i) block += be16(7);
    writeReply(reply(block));
    setWave(1);
    EXPECT_EQ(Read_RecvData(4096), 0);
    EXPECT_EQ(currentWave(kWaveBufferPoints).back(), 7);
    // The header promises 1000 bytes but 12 follow: two words and two samples. Only those two may
    // be written.
    writeReply("3,\"RAMP\",#41000" + be32(0) + be32(0) + be16(9) + be16(9));
    setWave(1);
    EXPECT_EQ(Read_RecvData(4096), 0);
    const std::vector<int16_t> wave = currentWave(4);
    EXPECT_EQ(wave, (std::vector<int16_t>{9, 9, 1, 1}));
}

// Out to the generator and back over the fake VISA library, in both forms.
TEST_F(ReadBack, RoundTripOverVisa) {
    struct Case {
        const char* name;
        int16_t format;
    };
    for (const Case& c : {Case{"SampleValues", 0}, Case{"ControlPoints", 1}}) {
        // Clears the memory the first form left, so the second cannot pass on it.
        GeneratorModel::instance().reset();
        useModel(kQM5510, 5, 3, u"TRI");
        useFake(kIntfcUsbtmc, ONDREL_FAKE_VISA);
        GeneratorModel::instance().identity = "QUAMORA,QM5510,1234,1.00";
        const int32_t size = DeviceInfo.MemorySize;
        auto* w = static_cast<int16_t*>(GMem_Lock(WaveHandle[CurWave]));
        for (int32_t i = 0; i < size; ++i)
            w[i] = static_cast<int16_t>(i < size / 2 ? i * 8 - 16000 : (size - i) * 8 - 16000);
        GMem_Unlock(WaveHandle[CurWave]);
        // A copy taken before the transfer, as the buffer itself is overwritten below.
        const std::vector<int16_t> sent = currentWave(size);
        // Has to follow the filling of the wave, from which the control points are made.
        ASSERT_TRUE(Make_CtrlPointData()) << c.name;
        transferSelection().Format = c.format;
        Trans_Wave();
        ASSERT_TRUE(boxes.shown().empty()) << c.name << boxes.shownTexts().join("|").toStdString();
        ASSERT_EQ(GeneratorModel::instance().memories.count(3), 1u) << c.name;
        // Control points in the generator's memory show which form really went out.
        EXPECT_EQ(GeneratorModel::instance().memories[3].controlPoints.empty(), c.format == 0) << c.name;

        // Wipes the wave, so that a match can only come from what was read back.
        setWave(0);
        ASSERT_EQ(Recv_Wave(), 0) << c.name;
        ASSERT_EQ(Read_RecvData(), 0) << c.name;
        const std::vector<int16_t> back = currentWave(size);
        int worst = 0;
        for (int32_t i = 0; i < size; ++i)
            worst = std::max(worst, std::abs(back[size_t(i)] - sent[size_t(i)]));
        // Plain samples must return exactly. With control points the samples between them are
        // computed again, so a difference of up to 2 is allowed.
        EXPECT_LE(worst, c.format == 0 ? 0 : 2) << c.name;
        expectGivenBack(c.name);
    }
}

TEST_F(ReadBack, RefusalsOfTheTransfer) {
    struct Case {
        const char* name;
        int16_t kind;
        const char* library;
        QString message;
    };
    const Case cases[] = {
        {"EmptyMemory", kIntfcUsbtmc, ONDREL_FAKE_VISA, Get_ErrMessage(37)},
        {"NoBlockReadOverGpib", kIntfcNiGpib, ONDREL_FAKE_NI488, Get_ErrMessage(212)},
    };
    for (const Case& c : cases) {
        GeneratorModel::instance().reset();
        useModel(kQM5510, 5);
        useFake(c.kind, c.library);
        // Gives the memory content, so that this case is refused for the interface and not for an
        // empty memory.
        if (c.kind == kIntfcNiGpib) GeneratorModel::instance().memories[3].points = {1, 2};
        writeReply("stale");
        boxes.clear();
        dialogStates.clear();
        EXPECT_EQ(Recv_Wave(), -1) << c.name;
        EXPECT_EQ(boxes.shownTexts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(Read_RecvData(), -1) << c.name;  // the old reply is gone
        expectGivenBack(c.name);
    }
}

}  // namespace
