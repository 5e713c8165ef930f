/*
 * Checks the version dialog in two stages: first the bare layout arithmetic on made-up text sizes,
 * then real dialogs opened on a disabled owner window. The language has to be set before a dialog
 * is constructed, because its texts are read right after construction. The test on real labels
 * repeats the gaps of the arithmetic test, so a changed gap must be changed in both. The last test
 * closes the dialog by button, by window frame and by key, and expects the owner to be enabled
 * again each time.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/Captions.h"
#include "core/Language.h"
#include "window/VersionDialog.h"

namespace {

// The width is the widest label plus 20 and the height is the button's bottom plus 5. The gaps
// below the lines are 4, 8 and 8, so the first row gives 12+13+4=29, 29+13+8=50, 50+13+8=71 and a
// height of 71+23+5=99.
TEST(VersionLayout, FromTheTextSizes) {
    const struct {
        const char* name;
        QSize l1, l2, l3, button;
        int width, height;
        // A left edge is half of the spare width, rounded down: (260-75)/2 gives 92 for the first
        // button, and (121-100)/2 gives 10 in the last row.
        int left1, left2, left3, leftButton;
        int top2, top3, topButton;
    } cases[] = {
        {"SecondLineWidest", {180, 13}, {240, 13}, {200, 13}, {75, 23}, 260, 99, 40, 10, 30, 92, 29, 50, 71},
        {"FirstLineWidest",
         {300, 16},
         {100, 16},
         {100, 16},
         {80, 24},
         320,
         109,
         10,
         110,
         110,
         120,
         32,
         56,
         80},
        {"OddDifferenceRoundsDown",
         {101, 10},
         {100, 10},
         {100, 10},
         {50, 20},
         121,
         87,
         10,
         10,
         10,
         35,
         26,
         44,
         62},
    };
    for (const auto& c : cases) {
        const VersionLayout l = layoutVersionDialog(12, c.l1, c.l2, c.l3, c.button);
        EXPECT_EQ(l.client, QSize(c.width, c.height)) << c.name;
        EXPECT_EQ(l.label1.left(), c.left1) << c.name;
        EXPECT_EQ(l.label2.left(), c.left2) << c.name;
        EXPECT_EQ(l.label3.left(), c.left3) << c.name;
        EXPECT_EQ(l.button.left(), c.leftButton) << c.name;
        EXPECT_EQ(l.label1.top(), 12) << c.name;
        EXPECT_EQ(l.label2.top(), c.top2) << c.name;
        EXPECT_EQ(l.label3.top(), c.top3) << c.name;
        EXPECT_EQ(l.button.top(), c.topButton) << c.name;
        EXPECT_EQ(l.label2.size(), c.l2) << c.name;
    }
}

class VersionDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // EnglishMode is global. The value found here is put back in TearDown, or the language
        // chosen by one test would carry over to the next.
        savedEnglish_ = EnglishMode;
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        owner_.setGeometry(100, 120, 800, 600);
        owner_.show();
        owner_.setEnabled(false);  // as while a modal box is up
    }
    void TearDown() override { EnglishMode = savedEnglish_; }
    QWidget owner_;

private:
    bool savedEnglish_ = true;
};

TEST_F(VersionDialogTest, EnglishTextsFromTheBuild) {
    EnglishMode = true;
    VersionDialog dialog(&owner_);
    EXPECT_EQ(dialog.windowTitle(), "Version Information");
    auto* l1 = dialog.findChild<QLabel*>("Label1");
    auto* l2 = dialog.findChild<QLabel*>("Label2");
    auto* l3 = dialog.findChild<QLabel*>("Label3");
    auto* ok = dialog.findChild<QPushButton*>("Command1");
    // Stops the test here if a control was renamed, before a null pointer is read below.
    ASSERT_TRUE(l1 && l2 && l3 && ok);
    EXPECT_EQ(l1->text(), "Trevan Ondrel  Arbitrary Waveform Editor");
    const QString date = Format_FileDate(QCoreApplication::applicationFilePath());
    EXPECT_FALSE(date.isEmpty()) << "the program file has a date";
    // The three-part version from SetUp is shown with a fourth part of 0, then two spaces and the
    // date.
    EXPECT_EQ(l2->text(), "Version 1.2.3.0  " + date);
    EXPECT_EQ(l3->text(), "Copyright (C) Trevan Corporation. All rights reserved.");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(Check_CaptionRows(&dialog, "VersionDialog").isEmpty());
    for (QLabel* l : {l1, l2, l3}) EXPECT_FALSE(l->wordWrap()) << l->objectName().toStdString();
}

TEST_F(VersionDialogTest, LaidOutFromItsTextsAndCentredOnTheOwner) {
    // Text widths differ between the languages, so the expected numbers come from the labels
    // themselves and not from constants.
    for (bool english : {true, false}) {
        EnglishMode = english;
        VersionDialog dialog(&owner_);
        // The geometry is read after show, when the window has its final place and frame.
        dialog.show();
        auto* l1 = dialog.findChild<QLabel*>("Label1");
        auto* l2 = dialog.findChild<QLabel*>("Label2");
        auto* l3 = dialog.findChild<QLabel*>("Label3");
        auto* ok = dialog.findChild<QPushButton*>("Command1");
        EXPECT_TRUE(l3->isVisible());
        const int widest = std::max({l1->width(), l2->width(), l3->width()});
        EXPECT_EQ(dialog.width(), widest + 20) << "language " << english;
        for (QLabel* l : {l1, l2, l3}) {
            // No line is cut: each label is as wide as its text needs.
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
            EXPECT_EQ(l->x(), (dialog.width() - l->width()) / 2) << l->objectName().toStdString();
        }
        EXPECT_EQ(l2->y(), l1->y() + l1->height() + 4);
        EXPECT_EQ(l3->y(), l2->y() + l2->height() + 8);
        EXPECT_EQ(ok->y(), l3->y() + l3->height() + 8);
        EXPECT_EQ(dialog.height(), ok->y() + ok->height() + 5);
        const QRect outer = dialog.frameGeometry();
        const QRect owner = owner_.frameGeometry();
        // One pixel of tolerance, since halving an odd width or height can round the two centres
        // differently.
        EXPECT_NEAR(outer.center().x(), owner.center().x(), 1)
            << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height() << " in "
            << owner.x() << "," << owner.y() << " " << owner.width() << "x" << owner.height();
        EXPECT_NEAR(outer.center().y(), owner.center().y(), 1);
    }
}

TEST_F(VersionDialogTest, EveryWayOutEnablesTheOwner) {
    const struct {
        const char* name;
        void (*close)(VersionDialog&);
    } ways[] = {
        {"OkButton",
         [](VersionDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("Command1"), Qt::LeftButton); }},
        {"WindowFrame", [](VersionDialog& d) { d.close(); }},
        {"Escape", [](VersionDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        // The way tried before has enabled the owner, so it is disabled again; otherwise the last
        // check would pass without the dialog doing anything.
        owner_.setEnabled(false);
        VersionDialog dialog(&owner_);
        dialog.show();
        way.close(dialog);
        EXPECT_FALSE(dialog.isVisible()) << way.name;
        EXPECT_TRUE(owner_.isEnabled()) << way.name;
    }
}

}  // namespace
