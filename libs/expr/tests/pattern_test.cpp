// The digital bit-pattern language: words, counts, masks, loops and layers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using Words = std::vector<uint16_t>;

// Runs DigitalPattern on small blocks and compares the result code, the words and, in the tables
// of plain patterns and of errors, the position where reading ended. Constants are cleared around
// each test by the base class, and again per case where a table needs it. The later tests cover
// what a run does at its limits: the ends of the block, a full code area, and loops that would not
// finish.
class Pattern : public WithoutConstants {};

struct PatternCase {
    const char* name;
    const char* pattern;
    uint16_t initial;  // every word of the 6-word block before the run
    Words expected;
};

TEST_F(Pattern, WordsAndLoops) {
    // Letters in braces go from high bit to low: {hlnz} on 0101 sets, clears, inverts and keeps,
    // giving 1011, or $B. A # inside braces supplies the low bit of its value, so {#3 #2} gives
    // binary 10. Mask $FF #$1234 on $ABCD replaces only the low byte: $AB34. A colon goes back to
    // the first word but keeps the mask: after Mask $F0 0H the words are $00F0, and 0N turns them
    // back to 0, where a full mask would leave $FF0F.
    const PatternCase cases[] = {
        {"mask_clear_all", "Mask $FFFF 0L", 0x1234, Words(6, 0)},
        {"mask_set_bit0", "Mask $1 0H", 0x1234, Words(6, 0x1235)},
        {"mask_invert_bit15", "Mask $8000 0N", 0x1234, Words(6, 0x9234)},
        {"generated_low_byte_clear", "Mask $FF 0L", 0xABCD, Words(6, 0xAB00)},
        {"mask_word_any_case", "mASK $F 0H", 0, Words(6, 0x000F)},
        {"actions_one_per_word", "HLHL", 0x1234, {0xFFFF, 0, 0xFFFF, 0, 0x1234, 0x1234}},
        {"invert_and_skip", "NZN", 0x00FF, {0xFF00, 0x00FF, 0xFF00, 0x00FF, 0x00FF, 0x00FF}},
        {"more_than_eight_actions", "HHHHHHHHHL", 0x1111, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"counted_actions", "3H2L", 0x1234, {0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0x1234}},
        {"count_zero_means_all_left", "H0L", 0x1234, {0xFFFF, 0, 0, 0, 0, 0}},
        {"count_larger_than_range_is_cut", "100H", 0, Words(6, 0xFFFF)},
        {"negative_count_is_all", "-5H", 0, Words(6, 0xFFFF)},
        {"count_expression", "(1+1)H$1L", 0x5555, {0xFFFF, 0xFFFF, 0, 0x5555, 0x5555, 0x5555}},
        {"count_without_taker_has_no_effect", "3 Mask $F H", 0, {0x000F, 0, 0, 0, 0, 0}},
        {"counted_loop", "2[HL]", 0x1234, {0xFFFF, 0, 0xFFFF, 0, 0x1234, 0x1234}},
        {"loop_until_words_run_out", "0[HZ]", 0, {0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0}},
        {"nested_loops", "2[2[H]L]", 0, {0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0}},
        {"plain_brackets_group", "Z [H]L", 0x1234, {0x1234, 0xFFFF, 0, 0x1234, 0x1234, 0x1234}},
        {"bit_group", "{hhhhhhhhllllllll}", 0x1234, {0xFF00, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234}},
        {"bit_group_set_clear_invert_keep", "{hlnz}", 0x0005, {0x000B, 5, 5, 5, 5, 5}},
        {"bit_group_value_bits", "{#3 #2}", 0, {0x0002, 0, 0, 0, 0, 0}},
        {"bit_group_over_16_keeps_last", "{lhhhhhhhhhhhhhhhh}", 0, {0xFFFF, 0, 0, 0, 0, 0}},
        {"counted_bit_group", "4{hl}", 0, {2, 2, 2, 2, 0, 0}},
        {"assign", "#$1234", 0, {0x1234, 0, 0, 0, 0, 0}},
        {"counted_assign", "4#$1234", 0, {0x1234, 0x1234, 0x1234, 0x1234, 0, 0}},
        {"assign_under_mask", "Mask $FF #$1234", 0xABCD, {0xAB34, 0xABCD, 0xABCD, 0xABCD, 0xABCD, 0xABCD}},
        {"assign_low_16_bits", "#$12345", 0, {0x2345, 0, 0, 0, 0, 0}},
        {"assign_negative", "#-1", 0, {0xFFFF, 0, 0, 0, 0, 0}},
        {"layer", "0#0 : Mask 1 0H", 0x1234, Words(6, 1)},
        {"layer_keeps_mask", "Mask $F0 0H : 0N", 0, Words(6, 0)},
        {"mask_limits_one_word", "Mask $F0 H", 0, {0x00F0, 0, 0, 0, 0, 0}},
        {"constants_in_counts", "[n=2;] n H n L", 0x1234, {0xFFFF, 0xFFFF, 0, 0, 0x1234, 0x1234}},
        {"lowercase_h_is_a_constant_count", "h H", 0, Words(6, 0xFFFF)},
        {"empty_pattern", "", 0x1234, Words(6, 0x1234)},
        {"blanks_only", "  \t ", 0x1234, Words(6, 0x1234)},
    };
    for (const auto& c : cases) {
        // The fixture clears constants once per test, not per case; n from "[n=2;]" would
        // otherwise reach the cases after it.
        ClearConstant();
        Block block(6, int16_t(c.initial));
        int16_t end = -1;
        EXPECT_EQ(DigitalPattern(c.pattern, 0, block.handle(), 6, &end), 0) << c.name;
        EXPECT_EQ(block.words(), c.expected) << c.name;
        // Success reports the whole length even when the words run out first: "HHHHHHHHHL" fills
        // six words and still ends at 10.
        EXPECT_EQ(end, int16_t(std::string(c.pattern).size())) << c.name;
    }
}

// Running out of words skips forward past the ends of the loops still open:
// a counted loop starts its count afresh, and a loop "until the words run
// out" starts afresh too, so when a layer brings the run back to it, it runs
// again instead of being taken for an endless loop.
TEST_F(Pattern, LoopsCutShortByTheRangeEndStartAfresh) {
    struct Case {
        const char* name;
        const char* pattern;
        Words initial;
        Words expected;
    };
    // In "2[0[H]:L]" the first pass sets all three words, the colon returns to word 0 and L clears
    // it. The second pass sets words 1 and 2, then the colon and L clear word 0 again: 0, $FFFF,
    // $FFFF. In "2[4[N]:]" three words cut the inner loop short with one turn left; the second
    // pass must again invert all three to restore them.
    const Case cases[] = {
        {"until_the_end_again_from_the_first_word", "2[0[N]:]", {0x1234, 0x1234}, {0x1234, 0x1234}},
        {"until_the_end_again_from_the_second_word", "2[0[H]:L]", {0x1234, 0x1234, 0x1234},
         {0, 0xFFFF, 0xFFFF}},
        {"counted_loop_counts_afresh", "2[4[N]:]", {0x1234, 0x1234, 0x1234}, {0x1234, 0x1234, 0x1234}},
    };
    for (const auto& c : cases) {
        ClearConstant();
        Block block(c.initial.size());
        for (size_t i = 0; i < c.initial.size(); ++i) block.at(i) = int16_t(c.initial[i]);
        int16_t end = -1;
        EXPECT_EQ(DigitalPattern(c.pattern, 0, block.handle(), int32_t(c.initial.size()), &end), 0) << c.name;
        EXPECT_EQ(block.words(), c.expected) << c.name;
    }
}

TEST_F(Pattern, RangeWithinTheBlock) {
    Block block(8, 0);
    int16_t end;
    // The range is words 2 to 5; three actions use three of them, so word 5 keeps its 0.
    EXPECT_EQ(DigitalPattern("HLH", 2, block.handle(), 4, &end), 0);
    EXPECT_EQ(block.words(), Words({0, 0, 0xFFFF, 0, 0xFFFF, 0, 0, 0}));
    // Only words 6 and 7 of the requested hundred exist.
    EXPECT_EQ(DigitalPattern("0H", 6, block.handle(), 100, &end), 0) << "cut to the block";
    // The range covers positions -5 to 0, so only word 0 is inverted. Cutting the front does not
    // move the range along to later words.
    EXPECT_EQ(DigitalPattern("0N", -5, block.handle(), 6, &end), 0) << "cut to the block";
    EXPECT_EQ(block.words(), Words({0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0xFFFF}));
    // A range of no words runs nothing and succeeds.
    Block untouched(2, 7);
    EXPECT_EQ(DigitalPattern("0H : 0[H] : 3[H:]", 0, untouched.handle(), 0, &end), 0);
    EXPECT_EQ(untouched.words(), Words(2, 7));
    EXPECT_EQ(DigitalPattern("0H", 0, 0, 10, &end), 0) << "no block";
}

struct ErrorCase {
    const char* name;
    const char* pattern;
    int16_t err;
    // Zero-based position in the pattern; 99 is the value set before the call, which error -1
    // leaves alone.
    int16_t end;
};

TEST_F(Pattern, ErrorsLeaveTheWordsUntouched) {
    // A bracket at the very start opens a constant block, so "[HL]" fails as one, while a bracket
    // after another statement or a count groups actions. An unknown letter gives 117 at the top
    // level but 118 inside brackets.
    const ErrorCase cases[] = {
        {"bracket_first_is_a_constant_block", "[HL]", -1, 99},
        {"stray_close_bracket", "3H]", 117, 2},
        {"unknown_letter", "HQ", 117, 1},
        {"m_alone_is_no_mask", "M 1", 117, 0},
        {"open_bracket_without_close", "2[HL", 118, 4},
        {"statement_error_inside_brackets", "2[HQ]", 118, 3},
        {"brace_without_close", "{hl", 114, 3},
        {"unknown_bit_letter", "{hx}", 115, 2},
        {"upper_case_bit_letter", "{hH}", 115, 2},
        {"count_too_large", "40000H", 113, 5},
        {"count_infinite", "1e999H", 113, 5},
        {"expression_fails_after_first_char", "(1+H", 118, 3},
        {"assign_expression_fails", "#foo", 118, 1},
        {"mask_expression_fails", "Mask (", 118, 6},
        {"bit_value_fails", "{#}", 118, 2},
        {"division_by_zero_in_count", "1/0 H", 118, 4},
    };
    for (const auto& c : cases) {
        Block block(4, 0x1234);
        int16_t end = 99;
        EXPECT_EQ(DigitalPattern(c.pattern, 0, block.handle(), 4, &end), c.err) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
        // "3H]" holds a valid 3H before its stray bracket, yet nothing is written: the whole
        // pattern must be accepted before the first word changes.
        EXPECT_EQ(block.words(), Words(4, 0x1234)) << c.name;
    }
}

TEST_F(Pattern, CodeAreaLimit) {
    Block block(4, 0);
    int16_t end;
    // Start and end word plus 1022 statements fit; one more does not.
    std::string fits;
    for (int i = 0; i < 1022; ++i) fits += "#1";
    // The limit counts statements, not words: four words are enough for the run to succeed.
    EXPECT_EQ(DigitalPattern(fits.c_str(), 0, block.handle(), 4, &end), 0);
    EXPECT_EQ(DigitalPattern((fits + "#1").c_str(), 0, block.handle(), 4, &end), VELLIX_ERR_PAT_FULL);
    // Bracket nesting without code is bounded too.
    const std::string deep = std::string(100000, '[');
    // The leading H makes the brackets group; at the start of the pattern they would open a
    // constant block.
    EXPECT_EQ(DigitalPattern(("H" + deep).c_str(), 0, block.handle(), 4, &end), VELLIX_ERR_PAT_FULL);
}

TEST_F(Pattern, LoopsThatMakeNoProgressEnd) {
    struct Case {
        const char* name;
        const char* pattern;
        int16_t err;
    };
    // "0[H:]" writes a word on every pass, but the colon takes it back to the start, so the words
    // never run out. The counted cases are finite, yet three nested counts of 32767 make about
    // 3.5e13 passes, so they are stopped with 118 as well.
    const Case cases[] = {
        {"endless_loop_without_words", "0[Mask 1]", 118},
        {"endless_loop_after_a_word", "H 0[Mask 1]", 118},
        {"endless_loop_with_layer", "0[H:]", 118},
        {"counted_loops_around_a_layer", "32767[32767[32767[N:]]]", 118},
        {"counted_loops_without_words", "32767[32767[32767[Mask 1]]]", 118},
    };
    for (const auto& c : cases) {
        Block block(4, 0);
        int16_t end;
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(DigitalPattern(c.pattern, 0, block.handle(), 4, &end), c.err) << c.name;
        // The limit is generous for slow machines; it is checked once the call has returned.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20)) << c.name;
    }
    // A counted loop around a layer that ends in time runs its count.
    Block block(2, 0);
    int16_t end;
    // Each pass inverts word 0 and the colon returns to it: 0, $FFFF, 0, $FFFF. Word 1 is never
    // reached.
    EXPECT_EQ(DigitalPattern("3[N:]", 0, block.handle(), 2, &end), 0);
    EXPECT_EQ(block.words(), Words({0xFFFF, 0}));
}

}  // namespace
