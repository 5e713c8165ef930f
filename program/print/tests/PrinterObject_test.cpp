/*
 * Checks the printer object in two forms: the recorder, which keeps its operations in pixels for
 * exact comparison, and the Qt printer, whose PDFs are read back with pdftotext. The recorder
 * tests pin down the scale, the text position and the line advance that the printouts build on.
 * The Qt tests follow a document's life: the output file name is set, the first printing opens the
 * document, and endDoc or abortDoc closes it. A PDF is read after endDoc, and one printer object
 * can then take the next file name.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include "PrintTestSupport.h"
#include "print/QtPrinterObject.h"
#include "print/RecordingPrinter.h"

namespace {

using printtest::PdfWord;

PrinterFont fontOf(const char* name, double size) {
    PrinterFont f;
    f.name = QString::fromUtf8(name);
    f.size = size;
    return f;
}

TEST(PrinterObject, PrintedLinesAdvanceByTheHeightOfABlank) {
    struct Case {
        const char* name;
        double size;
        PrinterScale scale;
        double expectedLine;  // in the scale
    };
    // The recorder makes a line half a millimetre high per point and has 10 pixels per millimetre:
    // 10 points are 5 mm or 50 pixels, 8 points are 4 mm.
    const Case cases[] = {
        {"10 points in millimetres", 10, PrinterScale::Millimetres, 5.0},
        {"8 points in millimetres", 8, PrinterScale::Millimetres, 4.0},
        {"10 points in pixels", 10, PrinterScale::Pixels, 50.0},
    };
    for (const Case& c : cases) {
        RecordingPrinter p;
        p.setFont(fontOf("Any", c.size));
        p.setScaleMode(c.scale);
        EXPECT_DOUBLE_EQ(p.textHeight(" "), c.expectedLine) << c.name;
        // Three lines across and two down, so 15 and 10 mm at 10 points; printing returns x to 0
        // and moves y on to 15.
        p.setCurrentXY(c.expectedLine * 3, c.expectedLine * 2);
        p.printLine("abc");
        EXPECT_DOUBLE_EQ(p.currentX(), 0.0) << c.name;
        EXPECT_DOUBLE_EQ(p.currentY(), c.expectedLine * 3) << c.name;
        ASSERT_EQ(p.ops.back().kind, PrintedOp::Text) << c.name;
        // Recorded positions are in pixels whatever the scale: 15 mm is recorded as 150, and 150
        // in the pixel scale is 150 as well.
        EXPECT_DOUBLE_EQ(p.ops.back().x1, p.pixelsPerMm() * (c.scale == PrinterScale::Millimetres
                                                                 ? c.expectedLine * 3
                                                                 : c.expectedLine * 3 / p.pixelsPerMm()))
            << c.name;
    }
}

TEST(PrinterObject, TheScaleChangesUnitsNotThePlace) {
    RecordingPrinter p(180, 250, 10);
    p.setScaleMode(PrinterScale::Millimetres);
    EXPECT_DOUBLE_EQ(p.scaleWidth(), 180);
    EXPECT_DOUBLE_EQ(p.scaleHeight(), 250);
    p.setCurrentXY(12.5, 40);
    p.setScaleMode(PrinterScale::Pixels);
    EXPECT_DOUBLE_EQ(p.scaleWidth(), 1800);
    EXPECT_DOUBLE_EQ(p.currentX(), 125);
    EXPECT_DOUBLE_EQ(p.currentY(), 400);
    p.drawLine(0, 0, 10, 20);
    p.setScaleMode(PrinterScale::Millimetres);
    p.drawRect(1, 2, 3, 4);
    ASSERT_EQ(p.ops.size(), 2u);
    EXPECT_DOUBLE_EQ(p.ops[0].x2, 10);
    EXPECT_DOUBLE_EQ(p.ops[0].y2, 20);
    EXPECT_DOUBLE_EQ(p.ops[1].x1, 10);
    // drawRect takes two corners: a y2 of 4 mm is 40 pixels. Were the 4 a height, the lower edge
    // would lie at 60.
    EXPECT_DOUBLE_EQ(p.ops[1].y2, 40);
    p.newPage();
    EXPECT_DOUBLE_EQ(p.currentX(), 0);
    EXPECT_DOUBLE_EQ(p.currentY(), 0);
    EXPECT_EQ(p.pages(), 2);
}

TEST(PrinterObject, RecorderWidthsCountCharactersNotUnits) {
    RecordingPrinter p;
    p.setScaleMode(PrinterScale::Millimetres);
    p.setFont(fontOf("Any", 10));
    // A counted character is 2 mm wide at 10 points, so four make 8. In the next check the two
    // zero-width characters add nothing to the one "a".
    EXPECT_DOUBLE_EQ(p.textWidth("abcd"), 8);
    EXPECT_DOUBLE_EQ(p.textWidth(QString::fromUtf8("\u200B\u200Ba")), 2) << "zero-width characters";
    EXPECT_DOUBLE_EQ(p.textWidth(QString::fromUtf8("\U0001D49C")), 2) << "a surrogate pair";
}

class QtPrinterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

// Where a millimetre position of the printer object lands on the sheet.
QPointF sheetMm(QtPrinterObject& p, double x, double y) {
    // The printer object counts from the corner of the printable area, pdftotext from the corner
    // of the sheet; the offset of pageRect links the two.
    const QRectF page = p.qprinter()->pageRect(QPrinter::Millimeter);
    return {page.left() + x, page.top() + y};
}

TEST_F(QtPrinterTest, TextStandsWithItsTopAtThePositionInAPdf) {
    if (!printtest::havePdfTools()) GTEST_SKIP() << "pdftotext missing";
    QtPrinterObject p;
    const QString path = dir.filePath("text.pdf");
    p.qprinter()->setOutputFileName(path);
    ASSERT_TRUE(p.hasDestination());
    p.setFont(fontOf("DejaVu Sans", 12));
    p.setScaleMode(PrinterScale::Millimetres);
    const double line = p.textHeight(" ");
    // The advance is the height of " " measured on the printer itself.
    EXPECT_NEAR(line * p.pixelsPerMm(),
                QFontMetricsF(QtPrinterObject::qfontOf(p.font()), p.qprinter()).height(), 1e-9);
    p.setCurrentXY(20, 30);
    p.printLine("Alpha");
    // printLine has put x back to 0 and moved down one line, so setting x alone places Beta one
    // line below Alpha.
    p.setCurrentX(80);
    p.printLine("Beta");
    p.endDoc();

    const auto words = printtest::pdfWords(path);
    const PdfWord* alpha = printtest::findWord(words, "Alpha");
    const PdfWord* beta = printtest::findWord(words, "Beta");
    ASSERT_TRUE(alpha && beta);
    const QPointF at = sheetMm(p, 20, 30);
    EXPECT_NEAR(alpha->x, at.x(), 0.6);
    EXPECT_NEAR(alpha->y, at.y(), 1.0);
    EXPECT_NEAR(beta->x, sheetMm(p, 80, 0).x(), 0.6);
    EXPECT_NEAR(beta->bottom - alpha->bottom, line, 0.3);
}

TEST_F(QtPrinterTest, AMixedJapaneseLineComesBackWhole) {
    if (!printtest::havePdfTools()) GTEST_SKIP() << "pdftotext missing";
    QtPrinterObject p;
    const QString path = dir.filePath("ja.pdf");
    p.qprinter()->setOutputFileName(path);
    p.setFont(fontOf("Noto Sans CJK JP", 10));
    p.setScaleMode(PrinterScale::Millimetres);
    const QString line = QString::fromUtf8("機種 QM5510 波形ﾒﾓﾘｻｲｽﾞ 524288 ｵﾌｾｯﾄON/OFF");
    p.setCurrentXY(10, 10);
    p.printLine(line);
    p.endDoc();
    const QString text = printtest::pdfLayoutText(path);
    // The words are looked up one by one, so the width of the gaps in the layout text does not
    // matter.
    for (const QString& word : line.split(' '))
        EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in " << text.toStdString();
}

// Without a destination the printer fails; a file that cannot be written
// fails as the file, named.
TEST_F(QtPrinterTest, OutputWithoutADestinationOrToAnUnwritableFileFails) {
    struct Case {
        const char* name;
        QString file;
        bool fileFails;
    };
    const Case cases[] = {
        {"no printer and no file", QString(), false},
        {"a folder that does not exist", QStringLiteral("/nonexistent-folder/out.pdf"), true},
    };
    for (const Case& c : cases) {
        QtPrinterObject p;
        p.qprinter()->setOutputFileName(c.file);
        EXPECT_THROW(p.printLine("x"), PrinterError) << c.name;
        // A second call on the same printer has to fail as well. The file handler stands first,
        // and fileFails tells which of the two handlers a case must reach.
        try {
            (void)p.deviceContext();
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const PrintFileError& e) {
            EXPECT_TRUE(c.fileFails) << c.name;
            EXPECT_EQ(e.path(), c.file) << c.name;
        } catch (const PrinterError&) {
            EXPECT_FALSE(c.fileFails) << c.name;
        }
        p.abortDoc();
    }
}

TEST_F(QtPrinterTest, AnAbandonedDocumentLeavesTheOldFileAndNoTrace) {
    const QString path = dir.filePath("kept.pdf");
    {
        // The enclosing scope closes the file, so its content is on disk before the printer starts
        // on the same path.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old printout");
    }
    QtPrinterObject p;
    p.qprinter()->setOutputFileName(path);
    p.printLine("half a page");
    EXPECT_NE(p.qprinter()->outputFileName(), path) << "written under another name meanwhile";
    p.abortDoc();
    EXPECT_EQ(p.qprinter()->outputFileName(), path) << "the user's choice stays";
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the old printout"));
    // Hidden entries are listed too, so a leftover working file with a leading dot would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});

    // A finished document replaces it, readable as before.
    p.printLine("whole page");
    // The output name was not set again: printing after abortDoc goes to the path that was
    // restored.
    p.endDoc();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.pdf"});
    QFile done(path);
    ASSERT_TRUE(done.open(QIODevice::ReadOnly));
    EXPECT_TRUE(done.read(5) == "%PDF-");
    EXPECT_TRUE(QFileInfo(path).permissions() & QFileDevice::ReadOwner);
}

TEST_F(QtPrinterTest, OnePrinterServesSeveralDocuments) {
    if (!printtest::havePdfTools()) GTEST_SKIP() << "pdftotext missing";
    QtPrinterObject p;
    p.setFont(fontOf("DejaVu Sans", 10));
    for (const char* word : {"First", "Second"}) {
        const QString path = dir.filePath(QString::fromLatin1(word) + ".pdf");
        p.qprinter()->setOutputFileName(path);
        p.printLine(QString::fromLatin1(word));
        p.newPage();
        p.printLine("next");
        p.endDoc();
        const auto words = printtest::pdfWords(path);
        const PdfWord* w = printtest::findWord(words, word);
        ASSERT_TRUE(w) << word;
        // Page numbers start afresh: the second document's word is on page 0 too, not behind the
        // two pages of the first.
        EXPECT_EQ(w->page, 0);
        const PdfWord* n = printtest::findWord(words, "next");
        ASSERT_TRUE(n);
        EXPECT_EQ(n->page, 1);
    }
}

}  // namespace
