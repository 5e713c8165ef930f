// The setup dialog's arithmetic without a window.
#include "transfer/SystemSetupRules.h"

#include <gtest/gtest.h>

#include "core/UsbtmcIdTable.h"

namespace {

// A tie moves away from zero on both sides: 2.5 to 0 decimals gives 3, and -0.00005 to 4 decimals
// gives -0.0001.
TEST(SystemSetupRules, RoundingToDecimalsHalvesAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    for (const Case& c : {Case{1.23456, 3, 1.235}, Case{0.123456, 4, 0.1235}, Case{-0.00005, 4, -0.0001},
                          Case{2.5, 0, 3.0}, Case{0.0, 4, 0.0}, Case{123456.123456789, 8, 123456.12345679}})
        EXPECT_DOUBLE_EQ(roundToDecimals(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

TEST(SystemSetupRules, AmplitudeAndOffsetKeepTheOutputInsideTheOffsetLimits) {
    DeviceRecord r{};
    r.AmplitudeMin = 0.001;
    r.AmplitudeMax = 10;
    r.OffsetMin = -5;
    r.OffsetMax = 5;
    struct Case {
        const char* name;
        bool amplitude;  // else offset
        // 0 is double-sided, 1 and 2 are single-sided, and -1 means no mode, which skips the
        // window test.
        int mode;
        double amplitudeBefore, offsetBefore, value;
        std::optional<double> expected;
    };
    // Double-sided output swings half the amplitude either side of the offset, so 2 V at offset 4
    // peaks at exactly 5 and passes, while 3 V peaks at 5.5 and is refused. Single-sided output
    // adds the whole amplitude, so the same 2 V reaches 6 and is refused. An entry that rounds to
    // the present value also returns nothing: 2.0001 becomes 2.000.
    const Case cases[] = {
        {"amplitude rounded to 3 decimals", true, 0, 1, 0, 1.23456, 1.235},
        {"amplitude unchanged", true, 0, 2, 0, 2.0001, std::nullopt},
        {"amplitude above the maximum", true, 0, 1, 0, 10.5, std::nullopt},
        {"single-sided above half the maximum", true, 1, 1, 0, 5.5, std::nullopt},
        {"single-sided from 0.5 to 3 decimals", true, 2, 1, 0, 0.56789, 0.568},
        {"no mode: no window test", true, -1, 1, 4, 9, 9.0},
        {"double-sided window exceeded", true, 0, 1, 4, 3, std::nullopt},
        {"offset 4 with 2 V double-sided", false, 0, 2, 0, 4, 4.0},
        {"offset 4 with 2 V single-sided", false, 1, 2, 0, 4, std::nullopt},
        {"offset unchanged", false, 0, 2, 1, 1.00001, std::nullopt},
        {"offset below the minimum", false, 0, 0.001, 0, -5.1, std::nullopt},
        {"small offset to 4 decimals", false, 0, 2, 0, 0.123456, 0.1235},
    };
    for (const Case& c : cases) {
        // Both fields are set for every case because the record is shared, so no case depends on
        // the one before.
        r.Amplitude = c.amplitudeBefore;
        r.Offset = c.offsetBefore;
        const std::optional<double> got =
            c.amplitude ? acceptAmplitude(r, c.value, c.mode) : acceptOffset(r, c.value, c.mode);
        // This has to be an ASSERT: it leaves the test on a mismatch, so the dereference of
        // expected below never meets an empty optional.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.expected) << c.name;
        }
    }
}

TEST(SystemSetupRules, AddressArrowsWrapAndSkipTheController) {
    struct Case {
        int16_t from, min, max, controller;
        bool up;
        int16_t to;
    };
    // The skip and the wrap combine: 29 up with the controller at 30 passes over 30 and lands on
    // 1. In the last case the only address is also the controller's, and the step must still end,
    // returning 0.
    const Case cases[] = {
        {1, 1, 30, 0, false, 30}, {30, 1, 30, 0, true, 1},  {4, 1, 30, 5, true, 6}, {6, 1, 30, 5, false, 4},
        {29, 1, 30, 30, true, 1}, {2, 1, 30, 1, false, 30}, {0, 0, 0, 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepAddress(c.from, c.min, c.max, c.controller, c.up), c.to)
            << c.from << (c.up ? " up" : " down") << " controller " << c.controller;
    // Unlike addresses, memory numbers stop at the ends of their range instead of wrapping.
    EXPECT_EQ(stepMemoryNumber(4, 1, 4, true), 4);
    EXPECT_EQ(stepMemoryNumber(1, 1, 4, false), 1);
    EXPECT_EQ(stepMemoryNumber(2, 1, 4, true), 3);
}

TEST(SystemSetupRules, WholeNumberEntries) {
    EXPECT_EQ(wholeNumberEntry(""), 0);
    EXPECT_EQ(wholeNumberEntry("12"), 12);
    // Fractions go down, not toward zero, so 2.9 gives 2 but -0.5 gives -1.
    EXPECT_EQ(wholeNumberEntry("2.9"), 2);
    EXPECT_EQ(wholeNumberEntry("-0.5"), -1);
    EXPECT_EQ(wholeNumberEntry("abc"), std::nullopt);
    // Values too large for 32 bits are held at the maximum rather than rejected.
    EXPECT_EQ(wholeNumberEntry("1e99"), 2147483647);
}

TEST(SystemSetupRules, InterfaceListByMask) {
    const auto kinds = [](int32_t mask, bool simulated) {
        std::vector<int16_t> k;
        for (const InterfaceEntry& e : interfaceEntries(mask, simulated, QStringLiteral("Simulated")))
            k.push_back(e.kind);
        return k;
    };
    // Entries follow the mask from bit 8 down to bit 2, and bit 1 adds none. The simulated entry,
    // kind 4, comes last and does not depend on the mask.
    EXPECT_EQ(kinds(15, false), (std::vector<int16_t>{3, 0, 1}));
    EXPECT_EQ(kinds(8, false), (std::vector<int16_t>{3}));
    EXPECT_EQ(kinds(4, false), (std::vector<int16_t>{0}));
    EXPECT_EQ(kinds(2, true), (std::vector<int16_t>{1, 4}));
    EXPECT_EQ(kinds(0, false), (std::vector<int16_t>{}));
    EXPECT_EQ(interfaceEntries(0, true, QStringLiteral("Sim")).front().text, "Sim");
}

TEST(SystemSetupRules, MemorySizeRatioAndNames) {
    EXPECT_EQ(memorySizeRatio(524288, "65536"), 8);
    EXPECT_EQ(memorySizeRatio(49152, "32768"), 2);  // 1.5 to even
    // Text that is not a number yields ratio 0.
    EXPECT_EQ(memorySizeRatio(524288, "none"), 0);
    EXPECT_EQ(usbSelection({"A", "B", "B"}, "B"), 2);
    EXPECT_EQ(usbSelection({"A", "B"}, "Z"), 0);
}

TEST(SystemSetupRules, UsbIdentifierOfTheFirstMatchingLine) {
    UsbtmcIdTable = {{"SG4100", "X::"}, {"SG4100", "Y::"}, {"sg4100", "Z::"}, {"QM5510", ""}};
    // The whole name has to match, so SG410 does not find SG4100, and the earlier of two equal
    // names wins.
    EXPECT_EQ(Find_UsbtmcName("SG4100"), "X::");
    EXPECT_EQ(Find_UsbtmcName("SG410"), "");
    EXPECT_EQ(Find_UsbtmcName("QM5510"), "");
    // The table is global, so it is emptied to keep these rows out of other tests in the same
    // process.
    UsbtmcIdTable.clear();
}

}  // namespace
