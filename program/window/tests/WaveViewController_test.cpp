// The wave view on the real main window after a real start: the zoom lists
// and scroll bars, the marker read-outs in each unit, the markers on the
// picture, and the Edit menu with its undo caption and the clipboard, all
// driven through the controls found by name.
#include "window/WaveViewController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <vector>

#include "ScreenshotFolder.h"
#include "StartedMainWindow.h"
#include "UserInput.h"
#include "brontal.h"
#include "core/EditorState.h"
#include "core/Language.h"
#include "core/ScriptedMessageService.h"
#include "core/TextBoxHelpers.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "globalmem.h"
#include "window/EditCommands.h"
#include "window/MainWindow.h"

namespace {

using Samples = std::vector<int16_t>;

// Drives the started main window through its named controls and checks the global state behind
// them: ViewWindow, EditRanges, DeviceInfo and the samples of the current wave.
class MainViewTest : public StartedMainWindow {
protected:
    void SetUp() override {
        // A fatal failure inside startWindow returns from that function alone; the wrapper ends
        // SetUp as well, so that nothing below runs on a window that did not start.
        ASSERT_NO_FATAL_FAILURE(startWindow(QSize(1000, 700)));
        // The scroll numbers in these tests rest on these two values: 524288/16 gives 32768 scroll
        // units of 16 samples.
        ASSERT_EQ(DeviceInfo.MemorySize, 524288);
        ASSERT_EQ(BlockCount, 16);
    }

    // Looks for a text box first and then for a label of that name. An unknown name adds a failure
    // and returns an empty text, so the test goes on to its other checks.
    QString text(const char* name) {
        const QString n = QString::fromLatin1(name);
        if (auto* edit = window_->control<QLineEdit>(n)) return edit->text();
        if (auto* label = window_->control<QLabel>(n)) return label->text();
        ADD_FAILURE() << name << " not found";
        return {};
    }
    // Fires the action directly, without key or mouse events, so the keyboard focus stays where
    // the test put it.
    void trigger(const char* action) { control<QAction>(QString::fromLatin1(action))->trigger(); }

    // A small wave: MemorySize shrinks to the samples given; the buffers
    // keep their size.
    static void smallWave(const Samples& s) {
        // The edit commands now see just these samples: what a delete pulls in at the end is
        // zeros, not old content of the larger buffer.
        DeviceInfo.MemorySize = static_cast<int32_t>(s.size());
        GMemLock<int16_t> lock(WaveHandle[CurWave]);
        for (size_t i = 0; i < s.size(); ++i) lock[i] = s[i];
    }
    // Returns a copy, so the result stays valid after the lock is released and after later edits.
    // n must not exceed the size of the wave buffer.
    static Samples current(size_t n) {
        GMemLock<int16_t> lock(WaveHandle[CurWave]);
        return Samples(lock.data(), lock.data() + n);
    }
    // Returns a reference to the image held by the picture box, not a snapshot. Take a copy to
    // compare the states before and after a redraw.
    const QImage& wavePicture() { return control<PictureBox>("Pict_Wave")->image(); }

};

// The rows alternate between the lists of the two views, and after each choice both lists and both
// scroll bars must agree. At 1:8 the page is 32768/8=4096 units, the maximum 32768-4096=28672 and
// the right edge 524288/8=65536.
TEST_F(MainViewTest, XZoomListsGiveTheViewWindowAndScrollBars) {
    struct Case {
        const char* name;
        const char* combo;
        int item;
        int32_t zoom, xEnd, maximum, page;
    } cases[] = {
        {"wave_frame_1_2", "Comb_XZoom(1)", 1, 2, 262144, 16384, 16384},
        {"digital_frame_1_8", "Comb_XZoom(0)", 3, 8, 65536, 28672, 4096},
        {"wave_frame_1_128", "Comb_XZoom(1)", 7, 128, 4096, 32512, 256},
        {"back_to_1_1", "Comb_XZoom(0)", 0, 1, 524288, -1, -1},
    };
    for (const Case& c : cases) {
        control<QComboBox>(QString::fromLatin1(c.combo))->setCurrentIndex(c.item);
        EXPECT_EQ(window_->ZoomX(), c.zoom) << c.name;
        EXPECT_EQ(ViewWindow.XStart, 0) << c.name;
        EXPECT_EQ(ViewWindow.XEnd, c.xEnd) << c.name;
        // Index 0 belongs to the digital view and index 1 to the wave view.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(control<QComboBox>(QStringLiteral("Comb_XZoom(%1)").arg(i))->currentIndex(), c.item)
                << c.name;
            auto* bar = control<QScrollBar>(QStringLiteral("HScroll(%1)").arg(i));
            EXPECT_EQ(bar->isEnabled(), c.zoom != 1) << c.name;
            EXPECT_EQ(bar->value(), 0) << c.name;
            // The -1 entries of the 1:1 row are placeholders: a disabled bar's range is not
            // compared.
            if (c.zoom != 1) {
                EXPECT_EQ(bar->maximum(), c.maximum) << c.name;
                EXPECT_EQ(bar->pageStep(), c.page) << c.name;
            }
        }
    }
}

// The steps build on one another: each zoom or scroll starts from the window the step before it
// left behind, so their order matters.
TEST_F(MainViewTest, ScrollingMovesBothViewsAndTheLabels) {
    DeviceInfo.XUnit = 0;
    control<QComboBox>("Comb_XZoom(1)")->setCurrentIndex(7);  // 1:128, page 4096 samples
    // Position 100 is 100*16=1600 samples, and the page of 4096 samples ends at 5696. The other
    // view's bar must follow without being touched.
    control<QScrollBar>("HScroll(1)")->setValue(100);
    EXPECT_EQ(ViewWindow.XStart, 1600);
    EXPECT_EQ(ViewWindow.XEnd, 5696);
    EXPECT_EQ(control<QScrollBar>("HScroll(0)")->value(), 100);
    EXPECT_EQ(text("Label_Start(0)"), "1600.000Word");
    EXPECT_EQ(text("Label_End(1)"), "5696.000Word");
    // Now the digital view's bar leads. 32512 is the maximum at 1:128, so the window ends exactly
    // at the end of the memory.
    control<QScrollBar>("HScroll(0)")->setValue(32512);
    EXPECT_EQ(ViewWindow.XStart, 520192);
    EXPECT_EQ(ViewWindow.XEnd, 524288);
    EXPECT_EQ(control<QScrollBar>("HScroll(1)")->value(), 32512);
    // Zooming out keeps the left edge where the new maximum allows.
    control<QComboBox>("Comb_XZoom(1)")->setCurrentIndex(1);
    // The old position 32512 is above the maximum of 16384 at 1:2, so the window starts at
    // 16384*16=262144.
    EXPECT_EQ(ViewWindow.XStart, 262144);
    EXPECT_EQ(ViewWindow.XEnd, 524288);

    DeviceInfo.YUnit = 0;
    control<QComboBox>("Comb_YZoom")->setCurrentIndex(1);
    auto* vscroll = control<QScrollBar>("VScroll");
    EXPECT_TRUE(vscroll->isEnabled());
    // Zooming in from the whole range keeps its centre, so the bar starts at 8192 and not at 0.
    EXPECT_EQ(vscroll->value(), 8192);
    EXPECT_EQ(ViewWindow.YStart, 16384);
    EXPECT_EQ(ViewWindow.YEnd, 49151);
    EXPECT_EQ(text("Label_W_Offs"), "0.000000");
    // The top of the range is position 0. Its 32768 codes reach from 32767 down to 0, as the two
    // labels show.
    vscroll->setValue(0);
    EXPECT_EQ(ViewWindow.YStart, 0);
    EXPECT_EQ(ViewWindow.YEnd, 32767);
    EXPECT_EQ(text("Label_W_Max"), "32767.00");
    EXPECT_EQ(text("Label_W_Min"), "0.000000");
    control<QComboBox>("Comb_YZoom")->setCurrentIndex(0);
    EXPECT_FALSE(vscroll->isEnabled());
    // The whole range ends at 65534 and not 65535, which keeps it symmetrical: 32767 down to
    // -32767.
    EXPECT_EQ(ViewWindow.YStart, 0);
    EXPECT_EQ(ViewWindow.YEnd, 65534);

    // After a file is opened: the whole memory at 1:1 on every list.
    control<QComboBox>("Comb_YZoom")->setCurrentIndex(3);
    // X still stands at 1:2 and Y at item 3, so the reset has to act on both directions.
    window_->waveView()->resetZoom();
    for (const char* name : {"Comb_XZoom(0)", "Comb_XZoom(1)", "Comb_YZoom"})
        EXPECT_EQ(control<QComboBox>(QString::fromLatin1(name))->currentIndex(), 0) << name;
    EXPECT_FALSE(control<QScrollBar>("HScroll(1)")->isEnabled());
    EXPECT_FALSE(vscroll->isEnabled());
    EXPECT_EQ(window_->ZoomX(), 1);
    EXPECT_EQ(window_->ZoomY(), 1);
    EXPECT_EQ(ViewWindow.XStart, 0);
    EXPECT_EQ(ViewWindow.XEnd, 524288);
    EXPECT_EQ(ViewWindow.YStart, 0);
    EXPECT_EQ(ViewWindow.YEnd, 65534);
    EXPECT_EQ(text("Label_End(0)"), "524288.0Word");
}

// The same two markers are read in three unit modes. Marker A stands on sample 1000 and marker B
// on 524288, one past the last sample.
TEST_F(MainViewTest, MarkerReadoutsInEachUnitMode) {
    DeviceInfo.Period = 0.524288;  // one microsecond a sample
    DeviceInfo.Amplitude = 2;
    DeviceInfo.Offset = 0;
    DeviceInfo.XUserMin = 10;
    DeviceInfo.XUserMax = 20;
    DeviceInfo.YUserMin = -1;
    DeviceInfo.YUserMax = 1;
    // Each of these calls sets a single sample: 1000 for marker A's level, and 0 because marker
    // B's level wraps around to it.
    W_MakeDC(WaveHandle[CurWave], 1000, 1, 16384);
    W_MakeDC(WaveHandle[CurWave], 0, 1, -32767);
    EditRanges[CurWave] = {1000, 524288};
    struct Case {
        // With an amplitude of 2, code 16384 reads 16384/32767=0.500015 V. In user units sample
        // 1000 is 10+1000/524288*10=10.01907. The distance is scaled without adding the minimum of
        // 10, so 523288 samples read 9.980926.
        const char* name;
        int16_t xUnit, yUnit;
        const char *startX, *startY, *endX, *endY, *scope;
    } cases[] = {
        {"index_and_code", 0, 0, "1000.000", "16384.00", "524288.0", "-32767.0", "523288.0"},
        {"time_and_volts", 1, 1, "1.00000m", "500.015m", "524.288m", "-1.00000", "523.288m"},
        {"user_units_span_without_minimum", 2, 2, "10.01907", "500.015m", "20.00000", "-1.00000", "9.980926"},
    };
    for (const Case& c : cases) {
        DeviceInfo.XUnit = c.xUnit;
        DeviceInfo.YUnit = c.yUnit;
        // The globals were changed directly, which alone does not update the text boxes.
        window_->Refresh_MainWindow();
        EXPECT_EQ(text("Txt_Start_X"), c.startX) << c.name;
        EXPECT_EQ(text("Txt_Start_Y"), c.startY) << c.name;
        EXPECT_EQ(text("Txt_End_X"), c.endX) << c.name;
        EXPECT_EQ(text("Txt_End_Y"), c.endY) << c.name << ": the end reads sample 0";
        EXPECT_EQ(text("Txt_Scope"), c.scope) << c.name;
    }
}

// A marker is drawn by inverting a column of the picture, so drawing it twice restores the pixels.
// The test counts inverted pixels instead of looking for a colour, which makes it independent of
// the curve beneath.
TEST_F(MainViewTest, MarkersOnThePictureFollowZoomAndMove) {
    // This reference follows later redraws; the checks below depend on that.
    const QImage& image = wavePicture();
    const int w = image.width();
    const int h = image.height();
    ASSERT_GT(w, 100);
    WavePicture& picture = window_->waveView()->wavePicture();
    // Rows of column x that the markers turned into their complement.
    auto columnInverted = [&](int x) {
        // Keeps the picture with its markers. Erasing them then changes the referenced image,
        // which leaves both versions for comparison.
        const QImage marked = image.copy();
        const std::vector<QLine> lines = picture.markerLines();
        picture.eraseMarkers();
        int n = 0;
        // Only the colour bits are inverted, the alpha bits stay. A pixel cannot equal its own
        // complement, so an unmarked column counts 0 and a complete marker counts h.
        for (int y = 0; y < h; ++y) n += marked.pixel(x, y) == (image.pixel(x, y) ^ 0x00FFFFFFu);
        // Puts the markers back where they were, so the helper can be called repeatedly without
        // changing what the test sees.
        picture.moveMarkers(EditRanges[CurWave], ViewWindow);
        EXPECT_EQ(picture.markerLines(), lines);
        return n;
    };
    EditRanges[CurWave] = {131072, 262144};  // a quarter and a half of the memory
    window_->Draw_Wave();
    const int a = window_->waveView()->wavePicture().markAPixel();
    const int b = window_->waveView()->wavePicture().markBPixel();
    // The column is the marker's share of the width, rounded up: a width of 1001 would give 251
    // for the quarter and 501 for the half.
    EXPECT_EQ(a, (w + 3) / 4);
    EXPECT_EQ(b, (w + 1) / 2);
    EXPECT_EQ(columnInverted(a), h);
    EXPECT_EQ(columnInverted(b), h);
    // At 1:4 from the start only marker A shows, on the last column.
    control<QComboBox>("Comb_XZoom(1)")->setCurrentIndex(2);
    // The view is now 0 to 131072 and marker A stands exactly on its right end. That position
    // still counts as visible and is drawn on the last column, not one beyond it.
    EXPECT_EQ(window_->waveView()->wavePicture().markAPixel(), w - 1);
    EXPECT_EQ(columnInverted(w - 1), h);
    EXPECT_EQ(columnInverted(b), 0) << "marker B lies outside the view";
    // Moving a marker redraws only the markers: the picture equals a full
    // redraw.
    EditRanges[CurWave] = {65536, 262144};
    // Only the markers are redrawn here. Leftovers of the old marker lines would make the copy
    // taken next differ from the full redraw after it.
    window_->waveView()->Move_Marker(control<QWidget>("Pict_Wave"));
    const QImage moved = image.copy();
    window_->Draw_Wave();
    EXPECT_EQ(moved, image);
    EXPECT_EQ(columnInverted(window_->waveView()->wavePicture().markAPixel()), h);
}

// One sequence of edits on ten samples in which each step starts from the result of the last. The
// undo level, the markers and the clipboard carry over, so a step cannot be moved or removed
// without changing the numbers after it.
TEST_F(MainViewTest, EditMenuOnASmallWave) {
    EnglishMode = true;
    DeviceInfo.XUnit = 0;
    DeviceInfo.YUnit = 0;
    auto* undo = control<QAction>("Menu_Undo");
    EXPECT_FALSE(undo->isEnabled()) << "no undo copy after the start";
    const Samples start = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    smallWave(start);
    EditRanges[CurWave] = {2, 5};

    trigger("Menu_Delete");
    // The range 2 to 5 excludes its end: samples 2, 3 and 4 go, the rest moves down and three
    // zeros fill the end.
    EXPECT_EQ(current(10), (Samples{10, 11, 15, 16, 17, 18, 19, 0, 0, 0}));
    // The markers stay at 2 and 5 but now stand on other samples, so their levels change to 15 and
    // 18.
    EXPECT_EQ(text("Txt_Start_Y"), "15.00000");
    EXPECT_EQ(text("Txt_End_Y"), "18.00000");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo");

    trigger("Menu_Undo");
    EXPECT_EQ(current(10), start);
    // Undo exchanges the wave with the single saved copy, so the same menu item now takes the step
    // forward again and changes its caption.
    EXPECT_EQ(undo->text(), "&Redo");
    EXPECT_EQ(text("Txt_Start_X"), "2.000000");
    EXPECT_EQ(text("Txt_Scope"), "3.000000");
    EXPECT_EQ(text("Txt_Start_Y"), "12.00000") << "levels follow the restored wave";
    EXPECT_EQ(text("Txt_End_Y"), "15.00000");
    // A second Undo brings the deletion back. The caption is still Redo, as it becomes Undo again
    // with a new edit, not with each exchange.
    trigger("Menu_Undo");
    EXPECT_EQ(current(10), (Samples{10, 11, 15, 16, 17, 18, 19, 0, 0, 0}));
    EXPECT_EQ(undo->text(), "&Redo");

    // Cut of samples 11..20 style fractions: 2.5..4.5 takes samples 3 and 4.
    EditRanges[CurWave] = {2.5, 4.5};
    trigger("Menu_Cut");
    // Both ends are rounded up to whole samples, 3 and 5, so the values 16 and 17 are taken. The
    // clipboard holds one number per line.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "16\n17\n");
    EXPECT_EQ(current(10), (Samples{10, 11, 15, 18, 19, 0, 0, 0, 0, 0}));
    EXPECT_EQ(undo->text(), "&Undo");

    // Paste of three numbers over one sample: the tail moves up.
    EditRanges[CurWave] = {1, 2};
    QGuiApplication::clipboard()->setText("65535\n7\n8\n");
    trigger("Menu_Paste");
    // 65535 does not fit a signed 16-bit sample and is stored as -1. Three values replace the
    // single sample 1, so the tail moves up by two and two of the closing zeros drop out.
    EXPECT_EQ(current(10), (Samples{10, -1, 7, 8, 15, 18, 19, 0, 0, 0}));
    EXPECT_EQ(EditRanges[CurWave].MarkA, 1);
    // Marker B moves to the end of the pasted samples: 1+3=4.
    EXPECT_EQ(EditRanges[CurWave].MarkB, 4);
    EXPECT_EQ(text("Txt_End_X"), "4.000000");
    EXPECT_EQ(text("Txt_Start_Y"), "-1.00000");

    // Copy takes no undo copy: Undo still takes the paste back.
    trigger("Menu_Copy");
    // Samples are written as unsigned numbers, so -1 goes out as 65535 and the copied text equals
    // the pasted one.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "65535\n7\n8\n");
    EXPECT_EQ(undo->text(), "&Undo");
    trigger("Menu_Undo");
    EXPECT_EQ(current(10), (Samples{10, 11, 15, 18, 19, 0, 0, 0, 0, 0})) << "copy, undo: the paste undone";
    EXPECT_EQ(undo->text(), "&Redo");
    trigger("Menu_Undo");
    EXPECT_EQ(current(10), (Samples{10, -1, 7, 8, 15, 18, 19, 0, 0, 0}));

    // A clipboard without text: message 81, nothing changes.
    QGuiApplication::clipboard()->clear();
    trigger("Menu_Paste");
    // Exactly one box in the list also shows that none of the edits before this one raised a
    // message.
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].request.title, "Error Message");
    EXPECT_EQ(current(10), (Samples{10, -1, 7, 8, 15, 18, 19, 0, 0, 0}));
}

// Edit > Paste of a clipboard that holds no number (no text at all, words,
// signs alone): message 81 in an error box, the wave, the markers and their
// read-outs as they were.
TEST_F(MainViewTest, PasteOfNoNumberShowsTheClipboardErrorAndChangesNothing) {
    EnglishMode = true;
    DeviceInfo.XUnit = 0;
    DeviceInfo.YUnit = 0;
    const Samples start = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    struct Case {
        const char* name;
        const char* text;  // nullptr: no text on the clipboard
    } cases[] = {{"NoText", nullptr}, {"Words", "hello world"}, {"SignsAlone", "- + -\n"}};
    for (const Case& c : cases) {
        // Wave and markers are set up afresh for each row, so a row that did change something
        // cannot disturb the next.
        smallWave(start);
        EditRanges[CurWave] = {2, 5};
        // Brings the read-outs in line with the new markers; the check of Txt_End_X below would
        // otherwise compare text from before the setup.
        window_->Refresh_MainWindow();
        if (c.text)
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.text));
        else
            QGuiApplication::clipboard()->clear();
        // Empties the list of recorded boxes, so that the count and entry 0 belong to this row.
        boxes_.clear();
        trigger("Menu_Paste");
        ASSERT_EQ(boxes_.shown().size(), 1u) << c.name;
        EXPECT_EQ(boxes_.shown()[0].request.title, "Error Message") << c.name;
        EXPECT_EQ(boxes_.shown()[0].request.text, "ClipBoard Read error.\r") << c.name;
        EXPECT_EQ(current(10), start) << c.name;
        EXPECT_EQ(EditRanges[CurWave].MarkA, 2) << c.name;
        EXPECT_EQ(EditRanges[CurWave].MarkB, 5) << c.name;
        EXPECT_EQ(text("Txt_End_X"), "5.000000") << c.name;
    }
}

// The user deletes, copies something else and wants the deleted samples
// back: the copy must not use up the one undo level.
TEST_F(MainViewTest, DeleteCopyUndoBringsTheDeletedSamplesBack) {
    EnglishMode = true;
    DeviceInfo.XUnit = 0;
    DeviceInfo.YUnit = 0;
    const Samples start = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    smallWave(start);
    EditRanges[CurWave] = {2, 5};
    window_->Refresh_MainWindow();
    trigger("Menu_Delete");
    EXPECT_EQ(current(10), (Samples{10, 11, 15, 16, 17, 18, 19, 0, 0, 0}));
    // The markers differ from those of the deletion, so the checks after Undo can tell whether the
    // saved pair or the present pair comes back.
    EditRanges[CurWave] = {0, 2};
    trigger("Menu_Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "10\n11\n");
    auto* undo = control<QAction>("Menu_Undo");
    EXPECT_EQ(undo->text(), "&Undo");
    trigger("Menu_Undo");
    EXPECT_EQ(current(10), start) << "the deleted samples are back";
    // The undo copy holds the markers along with the samples: 2 and 5 return, although 0 and 2
    // were set for the copy.
    EXPECT_EQ(EditRanges[CurWave].MarkA, 2) << "with the markers of the deletion";
    EXPECT_EQ(EditRanges[CurWave].MarkB, 5);
    EXPECT_EQ(text("Txt_Start_Y"), "12.00000");
    EXPECT_EQ(undo->text(), "&Redo");
}

// A focused text box has its own use for keys such as Ctrl+C, so the keys are sent to the box
// itself rather than to the window.
TEST_F(MainViewTest, MenuShortcutsWinOverATextBox) {
    smallWave({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EditRanges[CurWave] = {0, 2};
    auto* box = control<QLineEdit>("Txt_Start_X");
    window_->activateWindow();
    box->setFocus();
    QApplication::processEvents();
    // Without the focus in the box the keys below would prove nothing about a conflict.
    ASSERT_EQ(window_->focusWidget(), box);
    QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(current(10), (Samples{3, 4, 5, 6, 7, 8, 9, 10, 0, 0})) << "Ctrl+D deleted from the wave";
    // Markers 0 and 2 now stand on the samples that moved up, 3 and 4, so the clipboard shows the
    // wave after the deletion.
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "3\n4\n")
        << "Ctrl+C copied the samples, not the box text";
}

// A position typed into MrkA, MrkB or dX without Enter is what the next
// command uses, however it starts: a shortcut, the Edit menu by the mouse, a
// tool button. Each row types into a field, starts a command
// and reads what it acted on: the wave, the clipboard, or the range the
// compress tool opened with. A position refused (beyond the memory) stops
// the command; the field shows the stored position again and keeps the focus.
TEST_F(MainViewTest, TypedMarkerIsWhatEveryWayOfStartingACommandUses) {
    EnglishMode = true;
    DeviceInfo.XUnit = 0;  // positions in samples
    const Samples start = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Each value picks a branch of the switch below. The ways differ in focus handling: a shortcut
    // leaves the focus in the field, whereas the mouse goes to another control.
    enum class Start { CtrlD, CtrlC, CtrlX, CtrlV, DeleteByMouse, CopyByMouse, CompressButton };
    struct Case {
        const char* name;
        const char* field;
        const char* typed;
        Start start;
        Samples wave;          // the wave afterwards
        QString clipboard;     // afterwards; the text put there first is "100"
        double compressStart;  // the compress tool's start, or -1
        bool refused = false;
    };
    const Samples whole = start;
    // The wave after samples 5 to 9 are deleted or cut, as happens when a typed 5 is taken over as
    // marker A while marker B stays at 10.
    const Samples tailFrom5 = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
    const Case cases[] = {
        {"MrkA, Ctrl+D", "Txt_Start_X", "5", Start::CtrlD, tailFrom5, "100", -1},
        {"MrkA, Ctrl+C", "Txt_Start_X", "5", Start::CtrlC, whole, "6\n7\n8\n9\n10\n", -1},
        {"MrkA, Ctrl+X", "Txt_Start_X", "5", Start::CtrlX, tailFrom5, "6\n7\n8\n9\n10\n", -1},
        {"MrkA, Ctrl+V", "Txt_Start_X", "9", Start::CtrlV, {1, 2, 3, 4, 5, 6, 7, 8, 9, 100}, "100", -1},
        {"MrkB, Ctrl+C", "Txt_End_X", "3", Start::CtrlC, whole, "1\n2\n3\n", -1},
        {"dX, Ctrl+C", "Txt_Scope", "2", Start::CtrlC, whole, "1\n2\n", -1},
        {"MrkA, Edit > Delete by the mouse", "Txt_Start_X", "5", Start::DeleteByMouse, tailFrom5, "100", -1},
        {"MrkB, Edit > Copy by the mouse", "Txt_End_X", "3", Start::CopyByMouse, whole, "1\n2\n3\n", -1},
        {"MrkA, the compress tool button", "Txt_Start_X", "2", Start::CompressButton, whole, "100", 2},
        {"MrkA beyond the memory refused: Ctrl+D deletes nothing", "Txt_Start_X", "20", Start::CtrlD, whole,
         "100", -1, true},
    };
    auto* editMenu = window_->findChild<QMenu*>(QStringLiteral("Menu_Edit_popup"));
    ASSERT_NE(editMenu, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        smallWave(start);
        EditRanges[CurWave] = {0, 10};
        // Matches the span of the markers just set, so that no value from the row before affects
        // how the typed position is taken.
        window_->LockedSpan = 10;
        window_->Refresh_MainWindow();
        QGuiApplication::clipboard()->setText(QStringLiteral("100"));
        window_->activateWindow();
        // Key events and focus checks need an active window, and activation may arrive with a
        // delay.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        auto* field = control<QLineEdit>(c.field);
        // Read before typing, so that a refused entry can be compared with what the field showed.
        const QString stored = field->text();
        // Types without Enter: nothing has confirmed the entry when the command starts, and taking
        // it over is left to the command.
        ASSERT_TRUE(user_input::typeOver(field, QString::fromLatin1(c.typed)));
        double compressStart = -1;
        switch (c.start) {
            case Start::CtrlD:
                QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier);
                break;
            case Start::CtrlC:
                QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
                break;
            case Start::CtrlX:
                QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
                break;
            case Start::CtrlV:
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
                break;
            case Start::DeleteByMouse:
            case Start::CopyByMouse: {
                const char* item = c.start == Start::DeleteByMouse ? "Menu_Delete" : "Menu_Copy";
                ASSERT_TRUE(user_input::chooseByMouse(window_->menuBar(), editMenu, control<QAction>(item)));
                break;
            }
            case Start::CompressButton:
                // The tool is modal: read it once it shows, then cancel it.
                QTimer::singleShot(0, [&] {
                    auto* tool = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    // With no tool open compressStart stays at -1, so the comparison after the
                    // switch fails instead of the test reading a null pointer.
                    if (tool == nullptr) return;
                    compressStart = EditRanges[CurWave].MarkA;
                    tool->reject();
                });
                // The click does not return until the tool is closed, which is why the timer is
                // set up first: it fires inside the tool's own event loop and rejects it.
                QTest::mouseClick(control<QToolButton>("Opt_DlgSel(1)"), Qt::LeftButton);
                break;
        }
        QApplication::processEvents();
        EXPECT_EQ(current(10), c.wave);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
        // Rows that do not open the tool expect -1, so this also shows that no other row ran the
        // timer callback.
        EXPECT_EQ(compressStart, c.compressStart);
        // Position 20 lies beyond the ten samples. The wave and clipboard checks above have
        // already shown that the deletion did not run.
        if (c.refused) {
            EXPECT_EQ(field->text(), stored) << "the stored position shows again";
            EXPECT_EQ(QApplication::focusWidget(), field) << "a refused entry keeps the focus";
        }
    }
}

// While the pattern box has the focus, Cut and Paste act on its text and keep it in TextClipboard.
// The wave, the system clipboard and the undo copy must stay untouched.
TEST_F(MainViewTest, PatternBoxEditsItsTextOnly) {
    smallWave({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EditRanges[CurWave] = {0, 2};
    // Brings up the digital view, where the pattern box can take the focus.
    control<QToolButton>("Opt_DspSel(1)")->click();
    auto* pattern = control<QLineEdit>("Txt_Pattern");
    pattern->setText("0101");
    pattern->selectAll();
    window_->activateWindow();
    pattern->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(window_->focusWidget(), pattern);
    // A marker text that would be overwritten if Cut went to the system clipboard.
    QGuiApplication::clipboard()->setText("keep");
    trigger("Menu_Cut");
    EXPECT_EQ(pattern->text(), "");
    EXPECT_EQ(TextClipboard, "0101");
    trigger("Menu_Paste");
    EXPECT_EQ(pattern->text(), "0101");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "keep");
    EXPECT_EQ(current(10), (Samples{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Undo belongs to the wave; editing the pattern text must not fill its saved copy.
    EXPECT_FALSE(control<QAction>("Menu_Undo")->isEnabled());
}

TEST_F(MainViewTest, DigitalViewDrawsItsLanesWhenShownAndSharesTheXZoom) {
    W_MakeSquare(WaveHandle[CurWave], 0, 524288, 0, 65534, 64, 0, 50, 0);
    EditRanges[CurWave] = {0, 262144};
    // The zoom is chosen in the wave view's list before the digital view is shown, so the digital
    // picture has to take up a zoom set while it was out of sight.
    control<QComboBox>("Comb_XZoom(1)")->setCurrentIndex(1);
    control<QToolButton>("Opt_DspSel(1)")->click();
    QApplication::processEvents();
    const QImage& image = control<PictureBox>("Pict_Digital")->image();
    ASSERT_FALSE(image.isNull());
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != qRgb(0, 0, 0);
    // More coloured pixels than one full row has, so a single horizontal line would not be enough
    // to pass.
    EXPECT_GT(drawn, image.width()) << "the lanes are drawn when the view is shown";
    WavePicture& picture = window_->waveView()->digitalPicture();
    // At 1:2 the view ends at 262144, where marker B stands; a marker on the right end is drawn on
    // the last column.
    EXPECT_EQ(picture.markBPixel(), image.width() - 1) << "marker B at the right edge of the half view";
    EXPECT_EQ(control<QComboBox>("Comb_XZoom(0)")->currentIndex(), 1);
    control<QScrollBar>("HScroll(0)")->setValue(100);
    EXPECT_EQ(control<QScrollBar>("HScroll(1)")->value(), 100);
    // Position 100 times 16 samples a unit, the same window as when the wave view's bar is moved.
    EXPECT_EQ(ViewWindow.XStart, 1600);
}

// The picture of a zoomed sine with both markers, saved where the
// documentation pictures go.
TEST_F(MainViewTest, ZoomedSineScreenshot) {
    W_MakeSin(WaveHandle[CurWave], 0, 524288, 0, 30000, 16, 0);  // fits the view at 1:2
    EditRanges[CurWave] = {20000, 52000};
    control<QComboBox>("Comb_XZoom(1)")->setCurrentIndex(3);
    // At 1:8 the window holds 65536 samples and starts at 1000*16=16000, so it ends at 81536 and
    // both markers, 20000 and 52000, are in the picture.
    control<QScrollBar>("HScroll(1)")->setValue(1000);
    control<QComboBox>("Comb_YZoom")->setCurrentIndex(1);
    window_->Refresh_MainWindow();
    QApplication::processEvents();
    EXPECT_EQ(ViewWindow.XStart, 16000);
    // Fails if the file cannot be written; the content of the picture is not compared with
    // anything.
    ASSERT_TRUE(window_->grab().save(screenshotPath(QStringLiteral("wave-view-zoomed-sine.png"))));
}

}  // namespace
