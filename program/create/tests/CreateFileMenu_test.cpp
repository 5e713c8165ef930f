// The create dialog's File > Save and Open as the program wires them: the
// file commands with their dialogs (scripted here), the expression-list
// writer and reader, and the messages of a wrong name, a file that cannot be
// read and a save that fails.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "RandomBytes.h"
#include "TestFiles.h"
#include "core/CreatePages.h"
#include "core/FileDialogService.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "create/CreateTool.h"
#include "window/tests/StartedMainWindow.h"

namespace {

// Runs the create dialog inside a started main window with scripted file dialogs and message
// boxes. withDialog() opens the dialog from the main menu and lends it to a test's function.
// trigger(), field() and type() find the dialog's children by object name and use the result
// unchecked, so each name must exist in the dialog.
class CreateFileMenuTest : public StartedMainWindow {
protected:
    // Opens the create dialog, runs `inside` on it, then closes it with Cancel.
    void withDialog(const std::function<void(CreateDialog&)>& inside) {
        // The handler and the timer function hold `inside` by reference. The call is only correct
        // because the menu trigger returns after the dialog has been closed.
        CreateTool* tool = windows_->createTool();
        tool->onOpened = [&](CreateDialog& dialog) {
            // A zero timer runs its function from the event loop, so `inside` starts after
            // onOpened has returned. With the dialog as context object, Qt drops the call if the
            // dialog is destroyed first.
            QTimer::singleShot(0, &dialog, [&dialog, &inside] {
                inside(dialog);
                // A failed ASSERT in `inside` returns from that function alone, so Cancel is still
                // clicked and the dialog doesn't stay open.
                dialog.findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
            });
        };
        control<QAction>("Menu_Create")->trigger();
        // Drops the handler with its references to this call's locals, so a later opening can't
        // run it.
        tool->onOpened = {};
    }
    static void trigger(CreateDialog& dialog, const char* action) {
        dialog.findChild<QAction*>(QString::fromLatin1(action))->trigger();
    }
    static QString field(CreateDialog& dialog, const char* name) {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }
    // Replaces a field's text by key events, as a user would. The final Tab takes the focus away,
    // which is what makes the dialog take over the entry.
    static void type(CreateDialog& dialog, const char* name, const char* text) {
        auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        edit->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        // Focus given with the mouse reason doesn't select the text, so the old content is
        // selected and deleted here. Otherwise typing 3 into a field showing 1 would leave both
        // digits.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }

    ScriptedFileDialogService dialogs_;
    // Declared after dialogs_, so it is destroyed before the service it points to.
    ScopedFileDialogService useDialogs_{&dialogs_};
    QTemporaryDir files_;
};

TEST_F(CreateFileMenuTest, SaveThenOpenGivesTheSamePages) {
    startWindow();
    EnglishMode = true;
    const QString list = files_.filePath(QStringLiteral("pages.wfn"));
    // One answer is queued for each file dialog, used in order: the first for the save, the second
    // for the open.
    dialogs_.choose(list);
    dialogs_.choose(list);
    withDialog([&](CreateDialog& d) {
        type(d, "Text(3)", "3");  // three cycles on page 1, which is then in effect
        trigger(d, "Menu_FileSave");
        ASSERT_TRUE(QFile::exists(list));
        // Clearing puts the cycle back to 1, so the 3 shown after the open can only come from the
        // file.
        trigger(d, "Menu_AllClear");
        EXPECT_EQ(field(d, "Text(3)"), QStringLiteral("1"));
        trigger(d, "Menu_FileOpen");
        EXPECT_EQ(field(d, "Text(3)"), QStringLiteral("3")) << "the page read is shown";
    });
    // These checks run after Cancel: the file name and the pages read stay in the globals when the
    // dialog is cancelled.
    EXPECT_EQ(ExprFileName, list);
    EXPECT_EQ(PageList[1].Param[kParamCycle], 3.0);
    ASSERT_EQ(dialogs_.requests().size(), 2u);
    EXPECT_EQ(dialogs_.requests()[0].filter, QStringLiteral("Expression files(*.wfn)|*.wfn"));
    EXPECT_TRUE(boxes_.shownTexts().isEmpty()) << boxes_.shownTexts().join(u'|').toStdString();
}

TEST_F(CreateFileMenuTest, WrongNamesUnreadableFilesAndFailedSavesSaySo) {
    startWindow();
    EnglishMode = true;
    const QString missingFolder = files_.filePath(QStringLiteral("gone/pages.wfn"));
    const QString unreadable = files_.filePath(QStringLiteral("folder.wfn"));
    // A folder with the right extension passes the name check but can't be read as a file.
    ASSERT_TRUE(QDir().mkpath(unreadable));
    dialogs_.choose(files_.filePath(QStringLiteral("pages.txt")));  // save under a wrong extension
    dialogs_.choose(missingFolder);                                 // save that cannot be written
    dialogs_.choose(unreadable);                                    // open a folder named .wfn
    withDialog([&](CreateDialog& d) {
        type(d, "Text(3)", "3");
        trigger(d, "Menu_FileSave");
        // The refused name used up the first answer, so this second save takes the next one and
        // fails at writing, because the folder "gone" is never made.
        trigger(d, "Menu_FileSave");
        trigger(d, "Menu_FileOpen");
        EXPECT_EQ(field(d, "Text(3)"), QStringLiteral("3")) << "the pages stay as they were";
    });
    const QStringList texts = boxes_.shownTexts();
    // One box for each of the three commands, in the order they were triggered.
    ASSERT_EQ(texts.size(), 3) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts[0], Get_ErrMessage(8));
    EXPECT_EQ(texts[1], u'[' + missingFolder + QStringLiteral("] ") + Get_ErrMessage(72));
    EXPECT_TRUE(texts[2].endsWith(Get_ErrMessage(71))) << texts[2].toStdString();
    // Neither the failed saves nor the failed open replace the current file name.
    EXPECT_EQ(ExprFileName, QStringLiteral("Untitled"));
    EXPECT_FALSE(QFile::exists(files_.filePath(QStringLiteral("pages.txt"))));
}

// Files that are no expression list, opened from the dialog: each says so
// once with its name, and the pages and the dialog stay as they were.
TEST_F(CreateFileMenuTest, FilesThatAreNoExpressionListChangeNoPage) {
    startWindow();
    EnglishMode = true;
    const QByteArray header = "'XX\t0,4096\r\n'YY\t-32767,32767\r\n";
    // A block for page 7. The case cut after 40 bytes of it keeps the first three lines (11 + 10 +
    // 10 bytes) and 9 bytes of the fourth, ending within the word 'Start.
    const QByteArray block =
        "StartPage\r\n7\t\t'Page\r\n2\t\t'Type\r\n10\t\t'Start\r\n20\t\t'End\r\n\t\t'Y=\r\nNone\r\n"
        "\t\t'Const\r\nNone\r\nEndPage\r\n";
    QByteArray outOfRange = header + block;
    // Only the page number changes, so the refusal is due to it: 250 lies above 200, the highest
    // page the dialog's page field takes.
    outOfRange.replace("7\t\t'Page", "250\t\t'Page");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"one byte", "S"},
        {"cut in its block", (header + block).left(header.size() + 40)},
        {"random bytes", randomBytes(1000)},
        {"page out of range", outOfRange},
    };
    // The files are written and their names queued before the dialog opens. The loop inside the
    // dialog goes through the cases in the same order, so each open gets its own file.
    for (const auto& c : cases) {
        const QString file = files_.filePath(QString::fromLatin1(c.name) + QStringLiteral(".wfn"));
        testfiles::writeBytes(file, c.bytes);
        dialogs_.choose(file);
    }
    withDialog([&](CreateDialog& d) {
        type(d, "Text(3)", "3");  // page 1 in effect with three cycles
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Emptied for each case, so the list compared below holds this file's box alone.
            boxes_.clear();
            trigger(d, "Menu_FileOpen");
            const QString path = files_.filePath(QString::fromLatin1(c.name) + QStringLiteral(".wfn"));
            EXPECT_EQ(boxes_.shownTexts(),
                      QStringList{u'[' + path + QStringLiteral("] ") + Get_ErrMessage(71)});
            EXPECT_EQ(field(d, "Text(3)"), QStringLiteral("3"));
            EXPECT_EQ(CurPage, 1);
            EXPECT_TRUE(PageList[1].Effect);
            EXPECT_EQ(PageList[1].Param[kParamCycle], 3.0);
            // The cut case names page 7 before it breaks off, so a reader that stored lines as it
            // went would leave traces there.
            EXPECT_FALSE(PageList[7].Effect);
        }
    });
    EXPECT_EQ(ExprFileName, QStringLiteral("Untitled"));
}

}  // namespace
