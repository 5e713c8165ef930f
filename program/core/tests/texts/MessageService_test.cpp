/*
 * Tests the message boxes at three levels: the conversion of line ends, the QMessageBox built from
 * a request, and the services that show it. The Qt service blocks until its dialog closes, so
 * those tests arm a timer beforehand that acts as the user from inside the dialog's event loop.
 * The scripted service answers from a queue without a window and records what it was asked. The
 * last test checks that installed services nest and give way to the previous one.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QApplication>
#include <QInputDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "QtPrinters.h"
#include "core/MessageService.h"
#include "core/ScriptedMessageService.h"

namespace {

// One conversion: the raw message text and the text the box must show. Both are read as UTF-8.
struct DisplayCase {
    const char* name;
    const char* raw;
    const char* shown;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class DisplayText : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayText, CarriageReturnsBecomeLineBreaks) {
    EXPECT_EQ(messageDisplayText(QString::fromUtf8(GetParam().raw)), QString::fromUtf8(GetParam().shown));
}

// A CR takes a directly following LF with it; otherwise each CR or LF is a break of its own. In
// "\r\r\n" the first CR gives one break and the CR LF pair the second, hence "\n\n". In "\n\r" the
// order is reversed, so nothing is joined and two breaks remain.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayText,
                         ::testing::Values(DisplayCase{"LoneCr", "a\rb", "a\nb"},
                                           DisplayCase{"CrLfIsOneBreak", "a\r\nb", "a\nb"},
                                           DisplayCase{"LfKept", "a\nb", "a\nb"},
                                           DisplayCase{"LfCrIsTwoBreaks", "a\n\rb", "a\n\nb"},
                                           DisplayCase{"TrailingCr", "text\r", "text\n"},
                                           DisplayCase{"CrThenCrLf", "\r\r\n", "\n\n"},
                                           DisplayCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BoxCase {
    const char* name;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class QtBox : public ::testing::TestWithParam<BoxCase> {};

// The tags in the message must come out as typed, so both the unchanged text and the plain text
// format are checked; with automatic detection Qt could take <b> for markup. The text mixes CR LF,
// a lone CR and a final CR, which become three breaks.
TEST_P(QtBox, ShowsPlainTextWithItsButtonsIconAndDefault) {
    const BoxCase& c = GetParam();
    const MessageBoxRequest request{QStringLiteral("Error Message"),
                                    QStringLiteral("<b>one</b>\r\ntwo\rthree\r"), c.icon, c.buttons,
                                    c.defaultButton};
    std::unique_ptr<QMessageBox> box(QtMessageService::buildBox(request, nullptr));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Error Message"));
    EXPECT_EQ(box->text(), QStringLiteral("<b>one</b>\ntwo\nthree\n"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_EQ(box->standardButtons(), c.buttons);
    // Stops here if the box has no default button, since the next line looks up which standard
    // button that pointer is.
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
}

// A one-line message still shows the whole title: the box is at least as
// wide as the title's text with the title bar's icon and buttons beside it.
TEST(QtBoxWidth, AShortMessageKeepsTheWholeTitle) {
    const MessageBoxRequest request{QStringLiteral("Error Message"), QStringLiteral("File Write error."),
                                    QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok};
    std::unique_ptr<QMessageBox> box(QtMessageService::buildBox(request, nullptr));
    // buildBox makes the box application modal. This must be changed before show(), as a new
    // modality has no effect on a window that is already visible.
    box->setWindowModality(Qt::NonModal);
    box->show();
    // Lets the pending show and layout events run, so that width() is the final one.
    QApplication::processEvents();
    QFont titleFont = box->font();
    titleFont.setBold(true);
    EXPECT_GE(box->width(), QFontMetrics(titleFont).horizontalAdvance(request.title) + 100);
    box->close();
}

INSTANTIATE_TEST_SUITE_P(Kinds, QtBox,
                         ::testing::Values(BoxCase{"Error", QMessageBox::NoIcon, QMessageBox::Ok,
                                                   QMessageBox::Ok},
                                           BoxCase{"Warning", QMessageBox::Critical,
                                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
                                           BoxCase{"Caution", QMessageBox::Question,
                                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes}),
                         [](const auto& info) { return std::string(info.param.name); });

// Acts on the modal dialog as soon as it is up.
void whenModalShows(std::function<void(QWidget*)> act) {
    // Call this before the blocking call that opens the dialog: the timer fires in the dialog's
    // own event loop, every 10 ms until a modal widget is there.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before act runs, so the action happens once even if it lets events through.
            // The timer is inside its own signal here, so it is released with deleteLater and not
            // deleted directly.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

TEST(QtMessageService, ReturnsTheButtonTheUserPressed) {
    for (auto pressed : {QMessageBox::No, QMessageBox::Yes}) {
        QString seenText;
        // Capturing by reference is fine here because showMessage returns only after the box has
        // closed, while seenText and pressed are still alive.
        whenModalShows([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            seenText = box->text();
            // A real click on the button closes the box, so the result takes the same way as a
            // user's choice. No is tried as well as Yes because Yes is the default and could come
            // back without any click being honoured.
            box->button(pressed)->click();
        });
        QtMessageService service;
        const auto result = service.showMessage({QStringLiteral("Caution Message"), QStringLiteral("Sure?\r"),
                                                 QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                                 QMessageBox::Yes});
        EXPECT_EQ(result, pressed);
        EXPECT_EQ(seenText, QStringLiteral("Sure?\n"));
    }
}

TEST(QtMessageService, InputBoxGivesTheTextOrNothingOnCancel) {
    QtMessageService service;
    whenModalShows([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue(QStringLiteral("typed"));
        dialog->accept();
    });
    EXPECT_EQ(service.askText({QStringLiteral("Title"), QStringLiteral("Prompt"), QStringLiteral("start")}),
              std::optional<QString>(QStringLiteral("typed")));
    // Cancel must give no value at all, which a caller can tell from an empty text that was
    // accepted.
    whenModalShows([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(service.askText({QStringLiteral("Title"), QStringLiteral("Prompt"), QString()}), std::nullopt);
}

// Traces the script by its counters. The queue holds No and Yes; the box with only Ok leaves it
// alone, the next two take one answer each, and the fourth finds it empty, returns the default Yes
// and raises unscripted() to 1. The recorded texts keep their CRs, unlike the text shown in a real
// box.
TEST(ScriptedMessages, AnswersChoicesInOrderAndRecordsRawTexts) {
    ScriptedMessageService boxes;
    boxes.answer(QMessageBox::No);
    boxes.answer(QMessageBox::Yes);
    const MessageBoxRequest ok{QStringLiteral("Error Message"), QStringLiteral("a\r\nb\r"),
                               QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok};
    const MessageBoxRequest yesNo{QStringLiteral("Caution Message"), QStringLiteral("q\r"),
                                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::Yes};
    EXPECT_EQ(boxes.showMessage(ok), QMessageBox::Ok);  // takes no answer from the script
    EXPECT_EQ(boxes.showMessage(yesNo), QMessageBox::No);
    EXPECT_EQ(boxes.showMessage(yesNo), QMessageBox::Yes);
    EXPECT_EQ(boxes.unscripted(), 0);
    EXPECT_EQ(boxes.showMessage(yesNo), QMessageBox::Yes);  // nothing left: the default, and counted
    EXPECT_EQ(boxes.unscripted(), 1);
    EXPECT_EQ(boxes.shownTexts(), (QStringList{"a\r\nb\r", "q\r", "q\r", "q\r"}));
    // Index 0 is the Ok box, so this is the first question, with the answer it was given.
    EXPECT_EQ(boxes.shown()[1].answer, QMessageBox::No);

    boxes.answerText(QStringLiteral("12"));
    // Scripts a cancel. It returns the same nullopt as an empty queue does, and only unscripted()
    // tells them apart: it stays at 1 for this one and goes to 2 for the third call.
    boxes.answerText(std::nullopt);
    EXPECT_EQ(boxes.askText({}), std::optional<QString>(QStringLiteral("12")));
    EXPECT_EQ(boxes.askText({}), std::nullopt);
    EXPECT_EQ(boxes.unscripted(), 1);
    EXPECT_EQ(boxes.askText({}), std::nullopt);
    EXPECT_EQ(boxes.unscripted(), 2);
    EXPECT_EQ(boxes.asked().size(), 3u);

    // Left unused on purpose, so that clear() has a pending answer to drop besides the records and
    // the counter.
    boxes.answer(QMessageBox::No);
    EXPECT_EQ(boxes.pendingAnswers(), 1u);
    boxes.clear();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
    EXPECT_EQ(boxes.unscripted(), 0);
}

TEST(ScriptedMessages, InstallationNestsAndRestores) {
    // The service in force before anything is installed, kept by address to prove that the very
    // same object is back at the end.
    MessageService* standard = &messageService();
    EXPECT_NE(dynamic_cast<QtMessageService*>(standard), nullptr);
    ScriptedMessageService outer;
    {
        ScopedMessageService useOuter(&outer);
        EXPECT_EQ(&messageService(), &outer);
        ScriptedMessageService inner;
        {
            // Each scope puts back the service it replaced, so scopes must end in the reverse
            // order of their start; the nested blocks ensure that here.
            ScopedMessageService useInner(&inner);
            EXPECT_EQ(&messageService(), &inner);
        }
        EXPECT_EQ(&messageService(), &outer);
    }
    EXPECT_EQ(&messageService(), standard);
}

}  // namespace
