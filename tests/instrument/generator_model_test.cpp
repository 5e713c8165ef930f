/*
 * Checks the generator model directly, without a driver in between. Each test feeds bytes to
 * receive() with or without END, then looks at the reply or at what the model recorded: commands,
 * blocks, errors, settings and waveform memories. The model is a single shared instance, so the
 * fixture resets it around each test. Within a test the state carries over from one message to the
 * next, and several expectations depend on that order.
 */
#include "generator_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Generator : public ::testing::Test {
protected:
    void SetUp() override { model().reset(); }
    void TearDown() override { model().reset(); }
    static GeneratorModel& model() { return GeneratorModel::instance(); }
    // Takes the whole reply in one go. Silence is allowed, but a reply that does come must finish
    // with END within 1000 bytes.
    static std::string reply() {
        bool end = false;
        std::string text = model().respond(1000, &end);
        EXPECT_TRUE(text.empty() || end);
        return text;
    }
};

TEST_F(Generator, AnswersQueriesOfACommandLine) {
    struct Case {
        const char* name;
        std::string input;
        std::string reply;
    } cases[] = {
        {"Identification", "*IDN?\n", "QM,QM5520,0,1.00\n"},
        {"SettingThenQuery", ":FREQ 1.5E+3;:freq?\n", "1.5E+3\n"},
        {"TwoQueriesOneReply", "*STB?;*OPC?\n", "0;1\n"},
        {"NoQueryNoReply", "OUTP ON\n", ""},
        {"EndWithoutLf", "*ESR?", "0\n"},
        {"UnknownQueryQueuesAnError", "BOGUS?\n", ""},
        {"ErrorQueueRead", "SYST:ERR?\n", "-113,\"Undefined header\"\n"},
        {"EmptyErrorQueue", "SYST:ERR?\n", "0,\"No error\"\n"},
    };
    // The order of the cases matters: "BOGUS?" queues the error that the next case reads, and only
    // then does the last case find the queue empty.
    for (const Case& c : cases) {
        model().receive(c.input, true);
        EXPECT_EQ(reply(), c.reply) << c.name;
    }
    EXPECT_EQ(model().settings["OUTP"], "ON");
}

TEST_F(Generator, DefiniteLengthBlocks) {
    // Header and data may come in separate writes; an LF inside the data is data.
    model().receive(":TRAC:DATA #15", false);
    // In "#15" the 1 says that one length digit follows and the 5 is the length. The size is given
    // to std::string because the literal alone would stop at the NUL, after "a\nb".
    model().receive(std::string("a\nb\0c", 5), true);
    ASSERT_EQ(model().blocks.size(), 1u);
    EXPECT_EQ(model().blocks[0], std::string("a\nb\0c", 5));
    EXPECT_EQ(model().commands.back(), ":TRAC:DATA #<5>");
    EXPECT_TRUE(model().blockErrors.empty());

    // END before the counted bytes is a length error.
    model().receive(":TRAC:DATA #210abc", true);
    // "#210" announces 10 bytes and only 3 came, so the block is not stored and the count stays at
    // 1.
    EXPECT_EQ(model().blocks.size(), 1u);
    ASSERT_EQ(model().blockErrors.size(), 1u);

    // A message after a block is parsed on its own.
    model().receive("#12xy;*OPC?\n", true);
    EXPECT_EQ(model().blocks.back(), "xy");
    EXPECT_EQ(reply(), "1\n");
}

TEST_F(Generator, RecordsEveryWriteWithItsEndFlag) {
    model().receive("FREQ ", false);
    model().receive("10\n", true);
    ASSERT_EQ(model().writes.size(), 2u);
    EXPECT_FALSE(model().writes[0].end);
    EXPECT_TRUE(model().writes[1].end);
    EXPECT_EQ(model().receivedBytes(), "FREQ 10\n");
    EXPECT_EQ(model().commands, std::vector<std::string>{"FREQ 10"});
}

TEST_F(Generator, ReplyInPiecesAndDeviceClear) {
    model().receive("*IDN?\n", true);
    // Starts as true so that the check below proves respond() clears it.
    bool end = true;
    EXPECT_EQ(model().respond(3, &end), "QM,");
    EXPECT_FALSE(end);
    model().deviceClear();
    EXPECT_FALSE(model().hasReply());
    EXPECT_EQ(model().respond(10, &end), "");
    EXPECT_FALSE(end);
}

}  // namespace

namespace {

TEST_F(Generator, WaveformMemoriesByNumber) {
    // An own model's block: header with the count, values most significant
    // byte first.
    model().receive(
        std::string(":TRAC:DATA 2,\"UP\",#212") + std::string("\0\0\0\0\0\0\0\x02\x7f\xff\x80\x00", 12),
        true);
    // Another model's bare points after its command, little-endian after
    // FORM:BORD SWAP, up to END.
    model().receive("FORM:BORD SWAP;TRAC:DATA 4,DOWN,\n", true);
    model().receive(std::string("\x01\x00", 2), false);
    model().receive(std::string("\xff\xff", 2), true);
    // Checked with count() before the index operator is used, because operator[] would create an
    // empty memory and hide a lost one.
    ASSERT_EQ(model().memories.count(2), 1u);
    EXPECT_EQ(model().memories[2].name, "UP");
    EXPECT_EQ(model().memories[2].headerCount, 2);
    // The 12 bytes are an 8-byte header ending in the count 2, then 7F FF = 32767 and 80 00 =
    // -32768.
    EXPECT_EQ(model().memories[2].points, (std::vector<int16_t>{32767, -32768}));
    ASSERT_EQ(model().memories.count(4), 1u);
    EXPECT_EQ(model().memories[4].name, "DOWN");
    // Bare points bring no header, which the model shows as -1.
    EXPECT_EQ(model().memories[4].headerCount, -1);
    // Swapped order puts the low byte first: 01 00 is 1. FF FF is -1 either way, so the first
    // point is the one that proves the order.
    EXPECT_EQ(model().memories[4].points, (std::vector<int16_t>{1, -1}));

    // Read back: information and data of a memory, most significant first.
    model().receive(":TRAC:INF? 4\n", true);
    EXPECT_EQ(reply(), "4,\"DOWN\",2\n");
    model().receive(":TRAC:INF? 9\n", true);
    EXPECT_EQ(reply(), "9,\"\",0\n");
    model().receive(":TRAC:DATA? 4\n", true);
    EXPECT_EQ(reply(),
              std::string("4,\"DOWN\",#212") + std::string("\0\0\0\0\0\0\0\x02\x00\x01\xff\xff", 12) + "\n");
}

TEST_F(Generator, ControlPointBlocksAndTransferQueries) {
    model().receive(std::string(":TRAC:DATA 1,\"CP\",#220") +
                        std::string("\0\0\0\0\0\0\0\x02\0\0\0\0\0\x05\x40\0\0\0\xff\xfb", 20),
                    true);
    ASSERT_EQ(model().memories[1].controlPoints.size(), 2u);
    // Each control point takes 6 bytes, a 4-byte position and a 2-byte value, so two points and
    // the 8-byte header make 20. The second is 40 00 00 00 with FF FB = -5.
    EXPECT_EQ(model().memories[1].controlPoints[1], (std::pair<uint32_t, int16_t>{0x40000000u, -5}));
    model().receive(":TRAC:DATA? 1\n", true);
    // The header read back has 1 in its fourth byte, where the block sent had 0; the points are
    // unchanged.
    EXPECT_EQ(reply(), std::string("1,\"CP\",#220") +
                           std::string("\0\0\0\x01\0\0\0\x02\0\0\0\0\0\x05\x40\0\0\0\xff\xfb", 20) + "\n");

    struct Case {
        const char* name;
        std::string input;
        std::string reply;
    } cases[] = {
        {"SequenceIdle", ":SOUR1:SEQ:STAT?\n", "0\n"},
        {"ShapeAskedByItsLongHeader", ":SOUR1:FUNC:SHAP SQU;:SOUR1:FUNC:SHAPE?\n", "SQU\n"},
        {"FourthModeAnswersAnotherWord", ":Mode ACDC-ADD;MODE?\n", "ACDC-EXT\n"},
        {"RangeDefault", ":VOLT:RANG?\n", "100\n"},
    };
    for (const Case& c : cases) {
        model().receive(c.input, true);
        EXPECT_EQ(reply(), c.reply) << c.name;
    }
    // The header is listed without its question mark; the query then leaves no reply pending.
    model().silent = {"*IDN"};
    model().receive("*IDN?\n", true);
    EXPECT_EQ(reply(), "");
}

}  // namespace
