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
    for (const Case& c : cases) {
        model().receive(c.input, true);
        EXPECT_EQ(reply(), c.reply) << c.name;
    }
    EXPECT_EQ(model().settings["OUTP"], "ON");
}

TEST_F(Generator, DefiniteLengthBlocks) {
    // Header and data may come in separate writes; an LF inside the data is data.
    model().receive(":TRAC:DATA #15", false);
    model().receive(std::string("a\nb\0c", 5), true);
    ASSERT_EQ(model().blocks.size(), 1u);
    EXPECT_EQ(model().blocks[0], std::string("a\nb\0c", 5));
    EXPECT_EQ(model().commands.back(), ":TRAC:DATA #<5>");
    EXPECT_TRUE(model().blockErrors.empty());

    // END before the counted bytes is a length error.
    model().receive(":TRAC:DATA #210abc", true);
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
    bool end = true;
    EXPECT_EQ(model().respond(3, &end), "QM,");
    EXPECT_FALSE(end);
    model().deviceClear();
    EXPECT_FALSE(model().hasReply());
    EXPECT_EQ(model().respond(10, &end), "");
    EXPECT_FALSE(end);
}

}  // namespace
