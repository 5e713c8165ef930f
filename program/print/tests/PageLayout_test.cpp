/*
 * Checks where PageLayout puts its lines by printing on a RecordingPrinter and reading the
 * positions back in millimetres. Each test starts from reset(), which builds a new printer and
 * layout. A test that prints near the page end then sets RemainingHeight and the current y by
 * hand; they are separate values and must agree, the rest being what lies between y and the bottom
 * margin at 90 mm.
 */
#include "print/PageLayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PrintTestSupport.h"
#include "print/RecordingPrinter.h"

namespace {

// A page 200 mm wide and 100 mm high; the print font gives lines of 5 mm
// and characters 2 mm wide.
class PageLayoutTest : public ::testing::Test {
protected:
    // The recorder's 5 pixels per point at size 10 make 50 pixels, 5 mm at 10 pixels a millimetre.
    static constexpr double h = 5.0;

    void SetUp() override { reset(); }

    // The font and scale are set before the layout is made, and the layout starts its pages before
    // the position moves to the top margin. The default margins leave 100 - 10 - 10 = 80 mm for
    // lines.
    void reset(std::array<int16_t, 3> margins = {5, 10, 10}) {
        printer = std::make_unique<RecordingPrinter>(200, 100, 10);
        setup.margins = margins;
        setup.font.name = "Print Font";
        setup.font.size = 10;
        printer->setFont(setup.font);
        printer->setScaleMode(PrinterScale::Millimetres);
        layout = std::make_unique<PageLayout>(*printer, setup);
        layout->startPages();
        printer->setCurrentXY(0, setup.margins[1]);
    }
    double left() const { return setup.margins[0]; }

    // Lines as "page:line label | value", line counted from the top margin.
    QStringList placed() const {
        QStringList out;
        for (const PrintedLine& l : printer->lines()) {
            // With the top margin at 10, y = 10 is row 0 and y = 20 is row 2; a line off the grid
            // shows as a fraction.
            const double row = (l.y - setup.margins[1]) / h;
            out << QStringLiteral("%1:%2 %3").arg(l.page).arg(row).arg(l.joined());
        }
        return out;
    }

    PrintSetup setup;
    std::unique_ptr<RecordingPrinter> printer;
    std::unique_ptr<PageLayout> layout;
};

TEST_F(PageLayoutTest, CheckNewPageChargesOrBreaks) {
    struct Case {
        const char* name;
        double rest;
        bool newPage;
        double restAfter;
    };
    // The rest after a break is the new page's 80 mm less the 5 mm line just charged, so 75.
    const Case cases[] = {
        {"a rest of exactly one line fits", h, false, 0.0},
        {"a rest of three lines", 3 * h, false, 2 * h},
        {"a rest just short of a line breaks", h - 0.001, true, 80 - h},
        {"no rest at all breaks", 0.0, true, 80 - h},
    };
    for (const Case& c : cases) {
        reset();
        layout->RemainingHeight = c.rest;
        // An arbitrary height: without a break it must still be 42, after one it must be the top
        // margin.
        printer->setCurrentY(42);
        layout->Check_NewPage(h);
        EXPECT_EQ(printer->pages(), c.newPage ? 2 : 1) << c.name;
        EXPECT_DOUBLE_EQ(layout->RemainingHeight, c.restAfter) << c.name;
        EXPECT_DOUBLE_EQ(printer->currentY(), c.newPage ? 10.0 : 42.0) << c.name;
        EXPECT_DOUBLE_EQ(printer->currentX(), 0.0) << c.name;
        EXPECT_EQ(printer->scaleMode(), PrinterScale::Millimetres) << c.name;
    }
}

TEST_F(PageLayoutTest, ARestOfOneLineTakesItAndTheNextLineBreaks) {
    layout->RemainingHeight = h;
    // The last place on the page: 85 + 5 = 90, where the bottom margin begins.
    printer->setCurrentY(85);
    layout->Print_Data(left(), h, "Last", "fits");
    EXPECT_EQ(printer->pages(), 1);
    EXPECT_DOUBLE_EQ(layout->RemainingHeight, 0.0);
    layout->Print_Data(left(), h, "Next", "page");
    EXPECT_EQ(printer->lineTexts(), (QStringList{"Last | fits", "Next | page"}));
    const auto lines = printer->lines();
    EXPECT_EQ(lines[1].page, 1);
    EXPECT_DOUBLE_EQ(lines[1].y, 10.0);
}

TEST_F(PageLayoutTest, AFullPageContinuesAtTheTopMarginInThePrintFont) {
    // 80 mm between the margins hold 16 lines.
    for (int i = 1; i <= 17; ++i) {
        // The other font has the same size, so the lines stay 5 mm high and 16 still fit; a
        // different name is enough to see whether the new page brings back the print font.
        if (i == 3) printer->setFont({"Other", 10});  // a printout's own heading font
        layout->Print_Data(left(), h, QStringLiteral("L%1").arg(i), QStringLiteral("v%1").arg(i));
    }
    const auto lines = printer->lines();
    ASSERT_EQ(lines.size(), 17u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(lines[i].page, 0) << i;
        EXPECT_DOUBLE_EQ(lines[i].y, 10 + i * h) << i;
        EXPECT_LE(lines[i].y + h, 100 - 10) << "inside the bottom margin";
        EXPECT_DOUBLE_EQ(lines[i].x[0], left());
        EXPECT_DOUBLE_EQ(lines[i].x[1], left() + 60);
    }
    EXPECT_EQ(lines[16].page, 1);
    EXPECT_DOUBLE_EQ(lines[16].y, 10.0);
    EXPECT_DOUBLE_EQ(layout->RemainingHeight, 80 - h);
    // The new page is in the print font again.
    for (const PrintedOp& op : printer->ops)
        if (op.kind == PrintedOp::Text && op.page == 1) {
            EXPECT_EQ(op.font, setup.font) << op.text.toStdString();
        }
}

TEST_F(PageLayoutTest, PrintDataWithAnEmptyValuePrintsTheLabelAlone) {
    // The empty value adds no text, yet the label uses up its line, so Next lands on row 1.
    layout->Print_Data(left(), h, "Name", "");
    layout->Print_Data(left(), h, "Next", "x");
    EXPECT_EQ(placed(), (QStringList{"0:0 Name", "0:1 Next | x"}));
}

TEST_F(PageLayoutTest, ConstantsPrintOneLineEachInTheValueColumn) {
    struct Case {
        const char* name;
        QString text;
        QStringList expected;  // the lines, with an end marker line after them
    };
    // lines() leaves out blank texts, so an empty line shows only as a gap in the row numbers, as
    // from row 0 to row 2 for two breaks.
    const Case cases[] = {
        {"one break", "a=1;\r\nb=2;", {"0:0 Constant | a=1;", "0:1 b=2;", "0:2 End"}},
        {"a trailing break adds no line", "a=1;\r\n", {"0:0 Constant | a=1;", "0:1 End"}},
        {"two breaks leave an empty line", "a\r\n\r\nb", {"0:0 Constant | a", "0:2 b", "0:3 End"}},
        {"blanks only print as an empty value", "   ", {"0:0 Constant", "0:1 End"}},
        {"an empty text takes the label's line", "", {"0:0 Constant", "0:1 End"}},
        {"a lone line feed breaks too", "a\nb", {"0:0 Constant | a", "0:1 b", "0:2 End"}},
        {"pieces are trimmed of blanks", "  a = 1;  \r\n   b", {"0:0 Constant | a = 1;", "0:1 b", "0:2 End"}},
    };
    for (const Case& c : cases) {
        reset();
        layout->Print_Data_Const(left(), h, "Constant", c.text);
        // The marker shows where the next output begins; without it a line wrongly added after a
        // trailing break would go unseen.
        layout->Print_Data(left(), h, "End", "");
        EXPECT_EQ(placed(), c.expected) << c.name;
        for (const PrintedLine& l : printer->lines())
            if (l.texts[0] != "Constant" && l.texts[0] != "End") {
                EXPECT_DOUBLE_EQ(l.x[0], left() + 60) << c.name;
            }
    }
}

TEST_F(PageLayoutTest, ABreakInsideConstantsContinuesWithoutTheLabel) {
    // Room for a at 80 and b at 85, so c is the first to cross to the next page.
    layout->RemainingHeight = 2 * h;
    printer->setCurrentY(80);
    layout->Print_Data_Const(left(), h, "Constant", "a\r\nb\r\nc");
    const auto lines = printer->lines();
    ASSERT_EQ(printer->lineTexts(), (QStringList{"Constant | a", "b", "c"}));
    EXPECT_EQ(lines[1].page, 0);
    EXPECT_EQ(lines[2].page, 1);
    EXPECT_DOUBLE_EQ(lines[2].y, 10.0);
    EXPECT_DOUBLE_EQ(lines[2].x[0], left() + 60);
}

// Runs of an expression as printed: the value column's texts in order.
QStringList valueRuns(const RecordingPrinter& p, double valueX) {
    QStringList runs;
    for (const PrintedLine& l : p.lines())
        for (size_t i = 0; i < l.x.size(); ++i)
            if (std::abs(l.x[i] - valueX) < 1e-9) runs << l.texts[static_cast<qsizetype>(i)];
    return runs;
}

TEST_F(PageLayoutTest, ExpressionsWrapInTheShortestRunsThatReachTheLimit) {
    // Left margin 20 and x = 20 on 200 mm: limit 200 - 110 = 90 mm, that is
    // 45 characters of 2 mm.
    const QString zw = QString::fromUtf8("\u200B\u200B");
    const QString pair = QString::fromUtf8("\U0001D49C");
    // The alphabet repeats every 26 letters, out of step with runs of 45: the second run begins
    // with t, so a shifted or repeated run does not match.
    const auto letters = [](int n, char first = 'a') {
        QString s;
        for (int i = 0; i < n; ++i) s += QChar(first + i % 26);
        return s;
    };
    struct Case {
        const char* name;
        int16_t margin;
        QString text;
        QList<int> runLengths;  // UTF-16 units of each run
    };
    // Lengths count UTF-16 units while the limit counts width: two zero-width characters and 45
    // letters make a run of 47, and 44 letters with a pair make 45 characters in 46 units.
    const Case cases[] = {
        {"one character stays on the label's line", 20, "x", {1}},
        {"an empty text prints one empty line", 20, "", {0}},
        {"exactly two full runs", 20, letters(90), {45, 45}},
        {"a lone last character gets its own line", 20, letters(91), {45, 45, 1}},
        {"a run may pass the limit by less than its last character", 20, letters(100), {45, 45, 10}},
        {"leading zero-width characters do not end the text", 20, zw + letters(50), {47, 5}},
        {"a surrogate pair is never split", 20, letters(44) + pair + "b", {46, 1}},
        {"a large left margin wraps one character a line", 100, "abc", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        reset({c.margin, 10, 10});
        const double x = c.margin;
        // Three runs must lower this by four lines, 20 mm.
        const double restBefore = layout->RemainingHeight;
        layout->Print_Data_Expr(x, h, "Y=", c.text);
        QStringList expected;
        qsizetype p = 0;
        for (int n : c.runLengths) {
            expected << c.text.mid(p, n);
            p += n;
        }
        EXPECT_EQ(p, c.text.size()) << c.name << ": the case covers the text";
        QStringList runs = valueRuns(*printer, x + 60);
        while (runs.size() < expected.size() && expected.front().isEmpty()) runs.prepend(QString());
        EXPECT_EQ(runs, expected) << c.name;
        EXPECT_EQ(runs.join(QString()), c.text) << c.name << ": nothing lost";
        // One line more is charged than printed.
        EXPECT_DOUBLE_EQ(layout->RemainingHeight, restBefore - (c.runLengths.size() + 1) * h) << c.name;
        EXPECT_EQ(printer->lines().front().texts.front(), "Y=") << c.name;
    }
}

TEST_F(PageLayoutTest, ExpressionRunsContinueOnTheNextPageWithoutTheLabel) {
    reset({20, 10, 10});
    layout->RemainingHeight = 2 * h;
    printer->setCurrentY(80);
    QString text;
    // 135 letters are exactly three runs of 45, 90 mm each, and the rest set above holds two of
    // them.
    for (int i = 0; i < 135; ++i) text += QChar('a' + i % 26);
    layout->Print_Data_Expr(20, h, "Y=", text);
    const auto lines = printer->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].joined(), "Y= | " + text.left(45));
    EXPECT_EQ(lines[1].page, 0);
    EXPECT_EQ(lines[2].page, 1);
    EXPECT_DOUBLE_EQ(lines[2].y, 10.0);
    EXPECT_EQ(lines[2].joined(), text.mid(90));
    EXPECT_DOUBLE_EQ(lines[2].x[0], 80.0);
}

}  // namespace
