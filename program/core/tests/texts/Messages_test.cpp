/*
 * Checks the message table and the message boxes that take their text from it. The table tests
 * load rows into the global Msg array, and a parameterized test reads texts back by code in both
 * languages. The box tests call the Show_ functions against a scripted service, which records each
 * request and hands out answers queued beforehand, so nobody has to press a button. Msg and
 * EnglishMode outlive a single test, so the fixture reloads the table and restores the language,
 * and a test that loads other rows has to put the real ones back.
 */
#include <gtest/gtest.h>

#include <string>

#include "QtPrinters.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"
#include "core/TextTables.h"

namespace {

// Gives each test the real message table and a scripted message service, and undoes the test's
// language choice afterwards. Tests set EnglishMode themselves when the wording matters.
class MessagesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // EnglishMode is global. It is saved before the test body can change it, so that TearDown
        // can hand the next test the value this one found.
        englishBefore_ = EnglishMode;
        Init_ErrMessage();
    }
    void TearDown() override { EnglishMode = englishBefore_; }

    ScriptedMessageService boxes_;
    // Declared after boxes_ on purpose: members are destroyed in reverse order, so the scope
    // object goes first, while the service it points to still exists.
    ScopedMessageService use_{&boxes_};

private:
    bool englishBefore_ = false;
};

// Loads the shipped table itself instead of relying on the fixture, because it needs the error
// list. A row that fails to parse would show up there with its reason.
TEST(MessageTable, LoadsEveryRowAndHas78Texts) {
    QStringList errors;
    loadMessageTable(readTextResource(QStringLiteral("messages.tsv")), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    int withText = 0;
    for (int code = 0; code < kMsgCodeCount; ++code) {
        // A code must have a text in both languages or in neither. A half-translated row would
        // otherwise appear as an empty box in one language only.
        const bool english = !Msg[kMsgEnglish][code].isEmpty();
        const bool japanese = !Msg[kMsgJapanese][code].isEmpty();
        EXPECT_EQ(english, japanese) << "code " << code << " has a text in one language only";
        withText += english;
        // Index 2 of Msg is a further slot beside the two languages, and loading must leave it
        // empty.
        EXPECT_TRUE(Msg[2][code].isEmpty());
    }
    // Counts codes, not strings: a code with both its texts adds one. Adding or removing a message
    // in messages.tsv means changing this number too.
    EXPECT_EQ(withText, 78);
}

// Seven rows go in and five are refused: codes 251 and -1 are out of range, x is no number, the
// row for 5 has two cells instead of three, and the row for 7 holds an unknown escape. Codes 0 and
// 250, the two ends of the range, load, which also shows that a bad row does not stop those after
// it.
TEST(MessageTable, BadRowsAreRefusedAndLeaveTheirCodeEmpty) {
    QStringList errors;
    loadMessageTable(
        "0\tja\ten\n"
        "251\tja\ten\n"
        "-1\tja\ten\n"
        "x\tja\ten\n"
        "5\tonly two\n"
        "7\tja\\q\ten\n"
        "250\t\xe3\x81\x82\\r\\n\tlast\n",
        &errors);
    EXPECT_EQ(errors.size(), 5);
    EXPECT_EQ(Msg[kMsgEnglish][0], QStringLiteral("en"));
    // A refused row must not leave a partial text behind: the English cell for 7 is well formed,
    // yet it stays out because the Japanese cell beside it is bad.
    EXPECT_TRUE(Msg[kMsgEnglish][5].isEmpty());
    EXPECT_TRUE(Msg[kMsgEnglish][7].isEmpty());
    // The row spells the line end as backslash escapes, and the stored text must hold the real CR
    // and LF.
    EXPECT_EQ(Msg[kMsgJapanese][250].toUtf8(), QByteArray("\xe3\x81\x82\r\n"));
    Init_ErrMessage();  // the real table again for the other tests
}

// One expected lookup: the code and its text in both languages as UTF-8. The name becomes part of
// the test name, so it must be unique and contain only letters, digits and underscores.
struct MessageCase {
    const char* name;
    int code;
    const char* japanese;  // without the CR that Get_ErrMessage appends
    const char* english;
};

// GoogleTest finds this by argument type and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

// The rows are picked for their differences. 100 and 108 share both texts, while 112 and 113 share
// only the English one. 13 has a CR LF and 201 a lone CR inside the Japanese text, which must
// survive as they are. 70, 199 and 250 are valid codes without text, and -1, 251 and 32767 lie
// outside the table; all six must give an empty text, not a failure.
const MessageCase kMessages[] = {
    {"SystemExit", 0,
     "\xe3\x82\xb7\xe3\x82\xb9\xe3\x83\x86\xe3\x83\xa0\xe3\x82\x92\xe7\xb5\x82\xe4\xba\x86\xe3\x81\x97\xe3"
     "\x81\xbe"
     "\xe3\x81\x99\xe3\x80\x82",
     "System Exit."},
    {"NoModelFile", 2,
     "\xe6\xa9\x9f\xe7\xa8\xae\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x81\x8c\xe8\xa6\x8b"
     "\xe3\x81\xa4\xe3\x81\x8b\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93\xe3\x80\x82",
     "No System Setup file."},
    {"SiblingRunningCrLfInJapanese", 13,
     "Pelmar\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88\xe3\x82\xa6\xe3\x82\xa8\xe3\x82\xa2\xe3\x81\x8c\xe8\xb5\xb7"
     "\xe5\x8b"
     "\x95\xe4\xb8\xad\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82\r\nPelmar\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88\xe3"
     "\x82\xa6"
     "\xe3\x82\xa8\xe3\x82\xa2\xe3\x82\x92\xe7\xb5\x82\xe4\xba\x86\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x8b\xe3"
     "\x82\x89\xe5"
     "\x86\x8d\xe5\xba\xa6\xe8\xb5\xb7\xe5\x8b\x95\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x8f\xe3\x81\xa0\xe3\x81"
     "\x95\xe3\x81"
     "\x84\xe3\x80\x82",
     "The Pelmar Software is running. Terminate the Pelmar Software and restart."},
    {"AxisRangeThreeBlanks", 36,
     "\xe8\xbb\xb8\xe3\x81\xae\xe7\xaf\x84\xe5\x9b\xb2\xe3\x82\x92 X[0.0 - 1.0]\xe3\x80\x81Y[-1.0 - "
     "1.0]\xe3\x81\xab"
     "\xe8\xa8\xad\xe5\xae\x9a\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f\xe3\x80\x82",
     "The range of an axis   It was set as X [0.0-1.0] and Y [-1.0-1.0]."},
    {"ExitConfirmation", 98,
     "\xe3\x83\x97\xe3\x83\xad\xe3\x82\xb0\xe3\x83\xa9\xe3\x83\xa0\xe3\x82\x92\xe7\xb5\x82\xe4\xba\x86\xe3"
     "\x81\x97\xe3"
     "\x81\xbe\xe3\x81\x99\xe3\x80\x82\xe3\x82\x88\xe3\x82\x8d\xe3\x81\x97\xe3\x81\x84\xe3\x81\xa7\xe3\x81"
     "\x99\xe3\x81"
     "\x8b\xef\xbc\x9f",
     "Exit Program. Are you sure?"},
    {"RefusedPointValue23", 23,
     "\xe5\x85\xa5\xe5\x8a\x9b\xe5\x80\xa4\xe3\x81\x8c\xe4\xb8\x8d\xe6\xad\xa3\xe3\x81\xa7\xe3\x81\x99"
     "\xe3\x80\x82\xe6\x95\xb0\xe5\x80\xa4\xe3\x82\x92\xe5\x85\xa5\xe5\x8a\x9b\xe3\x81\x97\xe3\x81\xa6"
     "\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84\xef\xbc\x88X\xe3\x81\xaf\xe5\x89\x8d\xe5\xbe"
     "\x8c\xe3\x81\xae\xe7\x82\xb9\xe3\x81\xae\xe9\x96\x93\xe3\x80\x81Y\xe3\x81\xaf\xe8\xbb\xb8\xe3"
     "\x81\xae\xe7\xaf\x84\xe5\x9b\xb2\xe5\x86\x85\xef\xbc\x89\xe3\x80\x82",
     "Invalid value. Type a number: an X between the points before and after it, a Y within the range of the "
     "axis."},
    {"Syntax100", 100,
     "\xe6\xb3\xa2\xe5\xbd\xa2\xe9\x96\xa2\xe6\x95\xb0\xe3\x81\xae\xe6\x96\x87\xe6\xb3\x95\xe3\x82\xa8\xe3"
     "\x83\xa9\xe3"
     "\x83\xbc\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82",
     "Syntax error in equation."},
    {"Syntax108SameAs100", 108,
     "\xe6\xb3\xa2\xe5\xbd\xa2\xe9\x96\xa2\xe6\x95\xb0\xe3\x81\xae\xe6\x96\x87\xe6\xb3\x95\xe3\x82\xa8\xe3"
     "\x83\xa9\xe3"
     "\x83\xbc\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82",
     "Syntax error in equation."},
    {"Loop112", 112,
     "\xe7\xb9\xb0\xe3\x82\x8a\xe8\xbf\x94\xe3\x81\x97\xe3\x81\xae\xe7\xb5\x84\xe3\x81\xbf\xe5\x90\x88\xe3"
     "\x82\x8f\xe3"
     "\x81\x9b\xe3\x81\x8c\xe8\xa4\x87\xe9\x9b\x91\xe3\x81\x99\xe3\x81\x8e\xe3\x81\xbe\xe3\x81\x99\xe3\x80"
     "\x82",
     "Loop overflow."},
    {"Loop113DiffersInJapanese", 113,
     "\xe7\xb9\xb0\xe3\x82\x8a\xe8\xbf\x94\xe3\x81\x97\xe5\x9b\x9e\xe6\x95\xb0\xe3\x81\x8c\xe5\xa4\xa7\xe3"
     "\x81\x8d\xe3"
     "\x81\x99\xe3\x81\x8e\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82",
     "Loop overflow."},
    {"InterfaceLoneCr", 201,
     "Interface\xe3\x83\x9c\xe3\x83\xbc\xe3\x83\x89\xe3\x81\x8c\xe3\x82\xa2\xe3\x82\xaf\xe3\x83\x86\xe3\x82"
     "\xa3\xe3"
     "\x83\x96\xe3\x81\xaa\xe7\x8a\xb6\xe6\x85\x8b\xe3\x81\xab\r\xe3\x81\xaa\xe3\x81\xa3\xe3\x81\xa6\xe3\x81"
     "\x84\xe3"
     "\x81\xbe\xe3\x81\x9b\xe3\x82\x93\xe3\x80\x82",
     "Function requires interface board to be CIC"},
    {"InterfaceLowerCase", 202,
     "Interface "
     "\xe3\x81\xab\xe3\x80\x81\xe3\x83\x87\xe3\x83\x90\xe3\x82\xa4\xe3\x82\xb9\xe3\x81\x8c\xe6\x8e\xa5\xe7"
     "\xb6\x9a\xe3\x81\x95\xe3\x82\x8c\xe3\x81\xa6\xe3\x81\x84\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93\xe3\x80"
     "\x82",
     "No Listeners on the interface"},
    {"TransferInterrupted", 229,
     "\xe3\x82\xa8\xe3\x83\xa9\xe3\x83\xbc\xe3\x81\x8c\xe7\x99\xba\xe7\x94\x9f\xe3\x81\x97\xe3\x81\x9f\xe3"
     "\x81\x9f\xe3"
     "\x82\x81\xe8\xbb\xa2\xe9\x80\x81\xe3\x82\x92\xe4\xb8\xad\xe6\xad\xa2\xe3\x81\x97\xe3\x81\xbe\xe3\x81"
     "\x97\xe3\x81"
     "\x9f\xe3\x80\x82",
     "Transfer is interrupted because an error occurred."},
    {"LastCode241", 241,
     "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x83\x95\xe3\x82\xa9\xe3\x83\xbc\xe3\x83\x9e\xe3"
     "\x83\x83\xe3"
     "\x83\x88\xe3\x81\x8c\xe4\xb8\x8d\xe6\xad\xa3\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82",
     "Invalid file format."},
    {"EmptyCode70", 70, "", ""},
    {"EmptyCode199", 199, "", ""},
    {"EmptyCode250", 250, "", ""},
    {"BelowRange", -1, "", ""},
    {"AboveRange", 251, "", ""},
    {"FarAboveRange", 32767, "", ""},
};

class MessageByCode : public MessagesFixture, public ::testing::WithParamInterface<MessageCase> {};

// Switches the language between two lookups without reloading, so the text must be chosen at the
// time of the call. The CR is added even when the text is empty: code 70 gives just "\r".
TEST_P(MessageByCode, TextInEachLanguageEndsWithOneCarriageReturn) {
    const MessageCase& c = GetParam();
    EnglishMode = true;
    EXPECT_EQ(Get_ErrMessage(c.code).toUtf8(), QByteArray(c.english) + '\r');
    EnglishMode = false;
    EXPECT_EQ(Get_ErrMessage(c.code).toUtf8(), QByteArray(c.japanese) + '\r');
}

INSTANTIATE_TEST_SUITE_P(Codes, MessageByCode, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.name); });

// No answer is queued here. A box with only an OK button is answered with Ok by the service and
// does not count as unscripted.
TEST_F(MessagesFixture, ErrMessageBoxIsOkOnlyWithoutIcon) {
    EnglishMode = true;
    Show_ErrMessage(2);
    ASSERT_EQ(boxes_.shown().size(), 1u);
    const MessageBoxRequest& box = boxes_.shown()[0].request;
    EXPECT_EQ(box.title, QStringLiteral("Error Message"));
    EXPECT_EQ(box.text, QStringLiteral("No System Setup file.\r"));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(boxes_.shown()[0].answer, QMessageBox::Ok);
    EXPECT_EQ(boxes_.unscripted(), 0);
}

// The CR that ends each message is what separates them once they are joined. The service records
// the raw text with its CRs; messageDisplayText turns them into line feeds for display.
TEST_F(MessagesFixture, JoinedMessagesShowEachOnItsOwnLine) {
    EnglishMode = true;
    Show_ErrorText(Get_ErrMessage(2) + Get_ErrMessage(0));
    ASSERT_EQ(boxes_.shownTexts().size(), 1);
    EXPECT_EQ(boxes_.shownTexts()[0], QStringLiteral("No System Setup file.\rSystem Exit.\r"));
    EXPECT_EQ(messageDisplayText(boxes_.shownTexts()[0]),
              QStringLiteral("No System Setup file.\nSystem Exit.\n"));
    EXPECT_EQ(boxes_.shownTitles(), QStringList{QStringLiteral("Error Message")});
}

// Runs in Japanese mode and still expects the English titles. The two queued answers are for the
// warning and caution boxes, which ask Yes or No.
TEST_F(MessagesFixture, TitlesDoNotFollowTheLanguage) {
    EnglishMode = false;
    boxes_.answer(QMessageBox::Yes);
    boxes_.answer(QMessageBox::Yes);
    Show_ErrMessage(0);
    Show_WarningText(QStringLiteral("w"));
    Show_CautionMessage(98);
    EXPECT_EQ(boxes_.shownTitles(), (QStringList{"Error Message", "Warning Message", "Caution Message"}));
}

// One press of a Yes/No box: caution selects Show_CautionMessage, otherwise Show_WarningText is
// called, and answer is the button the service presses.
struct YesNoCase {
    const char* name;
    bool caution;
    QMessageBox::StandardButton answer;
};

void PrintTo(const YesNoCase& c, std::ostream* os) { *os << c.name; }

class YesNoBox : public MessagesFixture, public ::testing::WithParamInterface<YesNoCase> {};

// The No cases matter most: Yes is the default button, so a result of No proves that the pressed
// button is returned and not the default.
TEST_P(YesNoBox, ReturnsTheButtonPressedWithYesAsDefault) {
    const YesNoCase& c = GetParam();
    EnglishMode = true;
    boxes_.answer(c.answer);
    // The caution box looks its text up by code and gets the closing CR from the lookup. The
    // warning box takes a finished text, so the CR is part of the argument and must arrive
    // unchanged.
    const QMessageBox::StandardButton result =
        c.caution ? Show_CautionMessage(98) : Show_WarningText(QStringLiteral("Frequency warning\r"));
    EXPECT_EQ(result, c.answer);
    ASSERT_EQ(boxes_.shown().size(), 1u);
    const MessageBoxRequest& box = boxes_.shown()[0].request;
    EXPECT_EQ(box.title, c.caution ? QStringLiteral("Caution Message") : QStringLiteral("Warning Message"));
    EXPECT_EQ(box.text, c.caution ? QStringLiteral("Exit Program. Are you sure?\r")
                                  : QStringLiteral("Frequency warning\r"));
    EXPECT_EQ(box.icon, c.caution ? QMessageBox::Question : QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.defaultButton, QMessageBox::Yes);
    // The queued answer must have been used up; one left over would mean the box never asked the
    // service for it.
    EXPECT_EQ(boxes_.pendingAnswers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Boxes, YesNoBox,
                         ::testing::Values(YesNoCase{"CautionYes", true, QMessageBox::Yes},
                                           YesNoCase{"CautionNo", true, QMessageBox::No},
                                           YesNoCase{"WarningYes", false, QMessageBox::Yes},
                                           YesNoCase{"WarningNo", false, QMessageBox::No}),
                         [](const auto& info) { return std::string(info.param.name); });

// 199 is a valid code without text and -5 is out of range. Both still open a box, whose text is
// only the CR added by the lookup.
TEST_F(MessagesFixture, CodeWithoutTextShowsABoxWithNoWords) {
    EnglishMode = true;
    Show_ErrMessage(199);
    Show_ErrMessage(-5);
    EXPECT_EQ(boxes_.shownTexts(), (QStringList{"\r", "\r"}));
}

}  // namespace
