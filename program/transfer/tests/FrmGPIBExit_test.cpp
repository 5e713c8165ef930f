/*
 * Runs transfers and loop tests against a simulated generator and checks what the busy window
 * shows, how a transfer ends when it is cancelled and who holds the bus lock. Trans_Wave and
 * Loop_Test return when their work is over, so whatever must happen in the middle is done from
 * onPump, a callback that runs while they work. The callbacks tell the moment by the phase text in
 * the window's label, then press a button or call Loop_Test again as the second press.
 * EnglishMode, the registry and the generator are shared between tests, so the fixture and the
 * tests set them up anew.
 */
#include "transfer/FrmGPIBExit.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "TransferRig.h"
#include "core/Language.h"
#include "transfer/WaveTransfer.h"

namespace {

class BusyWindow : public TransferRig {
protected:
    // The identity must name the same model as useModel does; with another model in it the
    // transfer fails, which LoopTestEndsAfterAFailedTransfer relies on.
    void SetUp() override {
        TransferRig::SetUp();
        useModel(kQM5510, 5);
        useFake(kIntfcNiGpib, ONDREL_FAKE_NI488);
        GeneratorModel::instance().identity = "QUAMORA,QM5510,1234,1.00";
        DeviceInfo.MemorySize = 16384;
        wave = fillWave();
    }
    // EnglishMode is a global, and the language tests end with their Japanese case, so without
    // this line later tests would run in Japanese.
    void TearDown() override {
        EnglishMode = true;
        TransferRig::TearDown();
    }
    // Looked up afresh at each call, because every load may bring a new window; null while none is
    // loaded.
    static QPushButton* cancelButton() {
        return busyWindow() ? busyWindow()->findChild<QPushButton*>(QStringLiteral("CmdGpibExit")) : nullptr;
    }
    // Empty while no window is loaded, so comparing it with a phase name is then simply false.
    static QString phase() {
        auto* label = busyWindow() ? busyWindow()->findChild<QLabel*>(QStringLiteral("LblMsg")) : nullptr;
        return label ? label->text() : QString();
    }
    // True once three writes of exactly 512 bytes have arrived; writes of other lengths do not
    // count. With sizes 20, 512, 512 the sum is 2 and the answer false; one more write of 512
    // makes it true. By then the wave block is under way, which a cancel in mid-block needs.
    static bool blockStarted() {
        int chunks = 0;
        for (const ReceivedWrite& w : GeneratorModel::instance().writes) chunks += w.bytes.size() == 512;
        return chunks >= 3;
    }

    // Kept to show after a cancel that the wave being edited has not changed.
    std::vector<int16_t> wave;
};

TEST_F(BusyWindow, CaptionsFontAndControls) {
    struct Case {
        const char* name;
        bool english;
        QString title;
        QString button;
    };
    const Case cases[] = {
        {"English", true, "Copy wave data", "Cancel"},
        {"Japanese", false, QString::fromUtf8("波形データ転送"), QString::fromUtf8("ｷｬﾝｾﾙ")},
    };
    for (const Case& c : cases) {
        EnglishMode = c.english;
        Show_BusyWindow(QStringLiteral("Send data"), 1000);
        FrmGPIBExit* window = busyWindow();
        ASSERT_NE(window, nullptr) << c.name;
        EXPECT_EQ(window->objectName(), "FrmGPIBExit");
        EXPECT_EQ(window->windowTitle(), c.title) << c.name;
        ASSERT_NE(cancelButton(), nullptr);
        EXPECT_EQ(cancelButton()->text(), c.button) << c.name;
        EXPECT_EQ(phase(), "Send data") << c.name;
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("PrgGPIB"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->maximum(), 1000);
        for (QWidget* w : {static_cast<QWidget*>(window), static_cast<QWidget*>(cancelButton()),
                           static_cast<QWidget*>(bar)})
            EXPECT_EQ(w->font().pointSizeF(), 10.0) << c.name;
        EXPECT_FALSE(window->isModal());
        // A small window of its own over the dialog, not Qt's stock
        // 640x480 with the bar lost in the middle.
        const QSize wanted = window->sizeHint().expandedTo(window->minimumSize());
        // The width must match exactly, while the height may be up to half as much again, in whole
        // pixels: a wanted height of 90 allows 135.
        EXPECT_EQ(window->width(), wanted.width()) << c.name;
        EXPECT_LE(window->height(), wanted.height() * 3 / 2) << c.name;
        Unload_BusyWindow();
        EXPECT_EQ(busyWindow(), nullptr);
    }
}

TEST_F(BusyWindow, PositionKeptForTheNextLoad) {
    // 1 << 20 is 1,048,576 twips each way, so the place the window is moved to lies far inside the
    // screen the registry knows.
    Registry()->setScreenSizeTwips(1 << 20, 1 << 20);
    Show_BusyWindow(QStringLiteral("Data convert"), 1000);
    busyWindow()->move(240, 180);
    const QPoint moved = busyWindow()->frameGeometry().topLeft();
    Unload_BusyWindow();
    QCoreApplication::processEvents();
    Show_BusyWindow(QStringLiteral("Data convert"), 1000);
    const QPoint again = busyWindow()->frameGeometry().topLeft();
    // One pixel of difference is allowed on each axis: an x of 240 may come back as 239 or 241.
    EXPECT_LE(std::abs(again.x() - moved.x()), 1);
    EXPECT_LE(std::abs(again.y() - moved.y()), 1);
    Unload_BusyWindow();
}

// Each way of cancelling ends as a failure does, without a message.
TEST_F(BusyWindow, CancelDuringTheTransfer) {
    struct Case {
        const char* name;
        std::function<bool()> when;  // the moment to cancel
        std::function<void()> cancel;
        bool reachedTheBlock;
    };
    // The cancelling actions find the window when they are called, since it does not exist yet
    // when the table is built.
    const auto click = [] { QTest::mouseClick(cancelButton(), Qt::LeftButton); };
    const auto closeBox = [] { busyWindow()->close(); };
    const auto converting = [] { return busyWindow() && phase() == "Data convert"; };
    const Case cases[] = {
        {"ButtonWhileConverting", converting, click, false},
        {"CloseBoxWhileConverting", converting, closeBox, false},
        {"EscapeWhileConverting", converting, [] { QTest::keyClick(busyWindow(), Qt::Key_Escape); }, false},
        {"ButtonWhileChunking", [] { return busyWindow() && phase() == "Send data" && blockStarted(); },
         click, true},
    };
    for (const Case& c : cases) {
        GeneratorModel& generator = GeneratorModel::instance();
        // The identity is set after the reset, so that nothing the reset clears can take it away
        // again. Boxes and dialog states are emptied too, as the checks below must see this case
        // alone.
        generator.reset();
        generator.identity = "QUAMORA,QM5510,1234,1.00";
        useInstrument(5);
        boxes.clear();
        dialogStates.clear();
        bool cancelled = false;
        onPump = [&] {
            if (!cancelled && c.when()) {
                // Set before the cancel, so that a pump running inside it does not cancel a second
                // time.
                cancelled = true;
                c.cancel();
            }
        };
        EXPECT_TRUE(Trans_Wave()) << c.name;  // a cancel is no failure
        // The callback refers to locals of this loop pass and must be gone before they are.
        onPump = nullptr;
        EXPECT_TRUE(cancelled) << c.name;
        EXPECT_TRUE(boxes.shown().empty()) << c.name;
        EXPECT_EQ(generator.memories.count(3), 0u) << c.name;
        if (!c.reachedTheBlock) {
            EXPECT_TRUE(generator.writes.empty()) << c.name;  // nothing sent
        } else {
            // The instrument drops the partial block on a device clear; then
            // the memory is selected and the transfer ends normally.
            const auto& commands = generator.commands;
            ASSERT_FALSE(commands.empty()) << c.name;
            EXPECT_GE(generator.deviceClears, 2) << c.name;
            EXPECT_NE(std::find(commands.begin(), commands.end(), ":SOUR1:FUNC:USER 3"), commands.end())
                << c.name;
            EXPECT_TRUE(generator.blocks.empty()) << c.name;
        }
        EXPECT_TRUE(currentWave(16384) == wave) << c.name;
        expectGivenBack(c.name);
    }
}

// A second transfer button press while the lock is held by another running
// copy: message 223, nothing sent, the busy window never shown.
TEST_F(BusyWindow, LockHeldByAnotherCopy) {
    // The other copy gets the fixture's own config folder, so that both contend for the same lock.
    OtherCopy other(configHome());
    ASSERT_TRUE(other.started());
    ASSERT_TRUE(other.take(3));

    bool windowSeen = false;
    // Once true it stays true; the check after the transfer alone would miss a window that had
    // opened and closed again.
    onPump = [&] { windowSeen = windowSeen || busyWindow() != nullptr; };
    EXPECT_FALSE(Trans_Wave());
    EXPECT_EQ(boxes.shownTexts(), QStringList{Get_ErrMessage(223)});
    EXPECT_TRUE(GeneratorModel::instance().writes.empty());
    EXPECT_FALSE(windowSeen);
    EXPECT_EQ(busyWindow(), nullptr);

    // The loop test waits for the lock with the windows alive instead, and
    // starts once the other copy gives it back; a second press ends it.
    boxes.clear();
    int waits = 0;
    int transfers = 0;
    onPump = [&] {
        // The left-hand tests come first, so waits counts just the pumps where the lock is taken
        // and not by this program. Pumps one and two leave it so, and the third makes the other
        // copy give it back.
        if (Registry()->GpibBusy() && !Registry()->GpibHost() && ++waits == 3) other.give();
        // The counter goes up before Loop_Test is called, so pumps that run inside that call, or
        // later in the same phase, find it above 0 and do not press again.
        if (Registry()->GpibHost() && busyWindow() && phase() == "load data" && transfers++ == 0) Loop_Test();
    };
    Loop_Test();
    onPump = nullptr;
    EXPECT_GE(waits, 3);
    EXPECT_EQ(boxes.shownTexts(), QStringList{"The test ends after the current transfer."});
    EXPECT_EQ(GeneratorModel::instance().memories.count(3), 1u);
    EXPECT_FALSE(Loop_TestRunning());
    EXPECT_TRUE(other.quit());
}

// The second press's box speaks the editor's language.
TEST_F(BusyWindow, LoopTestStopBoxInTheEditorsLanguage) {
    struct Case {
        const char* name;
        bool english;
        QString text;
    };
    const Case cases[] = {
        {"English", true, "The test ends after the current transfer."},
        {"Japanese", false, QString::fromUtf8("次の転送完了後テストを終了します")},
    };
    for (const Case& c : cases) {
        EnglishMode = c.english;
        boxes.clear();
        bool pressed = false;
        onPump = [&] {
            if (!pressed && busyWindow() && phase() == "load data") {
                // Set first, because the nested call can pump as well and would otherwise press
                // again.
                pressed = true;
                Loop_Test();
            }
        };
        Loop_Test();
        onPump = nullptr;
        EXPECT_EQ(boxes.shownTexts(), QStringList{c.text}) << c.name;
        EXPECT_EQ(boxes.shownTitles(), QStringList{"LoopTest"}) << c.name;
        EXPECT_FALSE(Loop_TestRunning()) << c.name;
    }
}

TEST_F(BusyWindow, LoopTestCountsInTheTitleUntilTheSecondPress) {
    std::vector<QString> titles;
    bool pressed = false;
    onPump = [&] {
        if (!busyWindow()) return;
        // A title is stored when it differs from the last one, so many pumps in one transfer give
        // one entry and the size of the list tells which transfer is running.
        if (phase() == "Data convert" && (titles.empty() || titles.back() != busyWindow()->windowTitle()))
            titles.push_back(busyWindow()->windowTitle());
        if (phase() == "load data" && titles.size() == 3 && !pressed) {  // during the third transfer
            pressed = true;
            Loop_Test();
        }
    };
    Loop_Test();
    onPump = nullptr;
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].request.title, "LoopTest");
    // The first transfer has the usual title, and the later ones show how many have gone before.
    // The press comes in the third, so the loop ends there and no "3" appears.
    EXPECT_EQ(titles, (std::vector<QString>{"Copy wave data", "1", "2"}));
    EXPECT_EQ(GeneratorModel::instance().settings["SOUR1:FUNC:USER"], "3");
    EXPECT_FALSE(Loop_TestRunning());
    QCoreApplication::processEvents();
    EXPECT_EQ(busyWindow(), nullptr);
    EXPECT_FALSE(Registry()->GpibBusy());
    // The next transfer has the usual title again.
    onPump = [&] {
        // Stored without comparing, so that the last entry surely comes from this transfer.
        if (busyWindow() && phase() == "Data convert") titles.push_back(busyWindow()->windowTitle());
    };
    Trans_Wave();
    onPump = nullptr;
    EXPECT_EQ(titles.back(), "Copy wave data");
}

}  // namespace

namespace {

// A transfer that fails shows its message once and ends the loop test: the
// same failure is not shown again and again.
TEST_F(BusyWindow, LoopTestEndsAfterAFailedTransfer) {
    // The generator now answers as a QM5520 while the program is still set to QM5510, so the
    // identification does not match.
    GeneratorModel::instance().identity = "QUAMORA,QM5520,1234,1.00";
    Loop_Test();
    EXPECT_EQ(boxes.shownTexts(), QStringList{Get_ErrMessage(230)});
    EXPECT_FALSE(Loop_TestRunning());
    EXPECT_FALSE(Registry()->GpibBusy());
    QCoreApplication::processEvents();
    EXPECT_EQ(busyWindow(), nullptr);
}

}  // namespace
