// Mouse editing, typed markers, the digital view's edits and the about box on
// the real main window after a real start in this process (shipped model
// files in a private working folder, a private config folder), driven by
// synthetic mouse and key events on the controls found by objectName.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <vector>

#include "core/Captions.h"
#include "core/EditorState.h"
#include "core/Messages.h"
#include "core/ScriptedMessageService.h"
#include "core/UnitConv.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "globalmem.h"
#include "window/DigitalView.h"
#include "window/EditCommands.h"
#include "window/MainEditing.h"
#include "window/MainWindow.h"
#include "window/VersionDialog.h"
#include "window/WaveViewController.h"
#include "StartedMainWindow.h"

namespace {

// Samples a pixel of the pictures in these tests.
constexpr int kScale = 100;

// Sets up the window so that a picture column converts to a sample by a factor of 100: A at 10000
// stands on column 100 and B at 30000 on column 300. The tests use these columns as plain numbers.
// Markers, view and device settings are globals, so SetUp gives them known values before the
// events are sent.
class MainEditingTest : public StartedMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startWindow());
        window_->activateWindow();
        // Keyboard focus belongs to the active window; without this wait the checks on
        // QApplication::focusWidget() could run before there is any focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        editing_ = window_->editing();
        ASSERT_NE(editing_, nullptr);
        // Marker positions as plain sample indexes, 100 samples a pixel.
        DeviceInfo.XUnit = 0;
        // The expected positions below are written out for this memory size, so any other size
        // ends the setup here.
        ASSERT_EQ(DeviceInfo.MemorySize, 524288);
        wave_ = control<QWidget>("Pict_Wave");
        digital_ = control<QWidget>("Pict_Digital");
        // The width of the view follows the width of the picture, which keeps 100 samples a column
        // whatever size the window got.
        ViewWindow = {0, 0, wave_->width() * kScale, 65534};
        setRange(10000, 30000);
    }


    // Places the markers directly, past the checks that a drag or a typed entry goes through. The
    // span is set along with them because a locked edit works from LockedSpan, not from the
    // distance between the markers. The read-outs are refreshed last, from the new values and in
    // the unit set at that time.
    void setRange(double a, double b) {
        EditRanges[CurWave] = {a, b};
        window_->LockedSpan = b - a;
        window_->SetText_MarkA();
        window_->SetText_MarkB();
    }

    // A mouse event as the window system delivers it to the picture.
    static void send(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                     Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // sendEvent delivers the event before it returns, so a test can check the result on the
        // next line. The position is not limited to the widget, which lets a drag go to column
        // -20.
        QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, mods);
        QApplication::sendEvent(w, &event);
    }
    static void hover(QWidget* w, QPointF pos) {
        send(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
    }
    static void press(QWidget* w, QPointF pos, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        send(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, mods);
    }
    static void dragTo(QWidget* w, QPointF pos) {
        // A move is caused by no button, so the left button appears only among those held down.
        // That is what sets a drag apart from a hover.
        send(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
    }
    static void release(QWidget* w, QPointF pos) {
        // The released button is named as the cause and is no longer among the held ones.
        send(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }

    // The marker drag the user makes: the pointer over a column, the press,
    // moves one pixel at a time, the release.
    void drag(QWidget* picture, double fromX, double toX, double y = 100) {
        // The hover has to come first, since it is what picks the marker and sets the pointer, as
        // HoverPointers checks. If no marker is there, the ASSERT leaves this helper before the
        // press, but the calling test goes on.
        hover(picture, {fromX, y});
        ASSERT_EQ(picture->cursor().shape(), Qt::SizeHorCursor) << "no marker under column " << fromX;
        press(picture, {fromX, y});
        const double step = toX >= fromX ? 1 : -1;
        // Multiplying by step lets one condition serve both directions: 300 to 400 sends 301..399
        // and 300 to 200 sends 299..201. The end column is sent after the loop, so a drag with
        // equal ends still makes one move.
        for (double x = fromX + step; step * (toX - x) > 0; x += step) dragTo(picture, {x, y});
        dragTo(picture, {toX, y});
        release(picture, {toX, y});
    }

    void typeInto(const char* name, const QString& text, Qt::Key key) {
        auto* edit = control<QLineEdit>(name);
        edit->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        // Selecting the old text makes the typed text replace it. An empty text types nothing, so
        // the old text then stays and the key confirms it unchanged.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, key);
        QApplication::processEvents();
    }

    QString text(const char* name) { return control<QLineEdit>(name)->text(); }

    // Returns a copy, looked up through CurWave at the time of the call.
    EditRange range() const { return EditRanges[CurWave]; }

    MainEditing* editing_ = nullptr;
    QWidget* wave_ = nullptr;
    QWidget* digital_ = nullptr;
};

// ---- marker drag ----------------------------------------------------------------

TEST_F(MainEditingTest, HoverPointers) {
    // B stands on column 300 and A on 100. In row 4, at the height of the flags, a marker is also
    // caught beside its line: column 308 is 8 to the right of B, and 95 is 5 to the left of A.
    // Column 200 is far from both.
    hover(wave_, {300, 100});
    EXPECT_EQ(wave_->cursor().shape(), Qt::SizeHorCursor) << "over B";
    EXPECT_EQ(editing_->DraggedMarker, kMarkerB);
    hover(wave_, {100, 100});
    EXPECT_EQ(wave_->cursor().shape(), Qt::SizeHorCursor) << "over A";
    EXPECT_EQ(editing_->DraggedMarker, kMarkerA);
    hover(wave_, {200, 100});
    EXPECT_EQ(wave_->cursor().shape(), Qt::ArrowCursor);
    hover(wave_, {308, 4});
    EXPECT_EQ(wave_->cursor().shape(), Qt::SizeHorCursor) << "B's flag zone";
    EXPECT_EQ(editing_->DraggedMarker, kMarkerB);
    hover(wave_, {95, 4});
    EXPECT_EQ(editing_->DraggedMarker, kMarkerA) << "A's flag zone";
    // The pointer read-outs follow the mouse.
    hover(wave_, {123, 50});
    // Column 123 times 100 samples.
    EXPECT_EQ(text("Txt_Cur_X(0)"), Text_XValue(12300));
}

TEST_F(MainEditingTest, FreeDragOfB) {
    drag(wave_, 300, 400);
    EXPECT_EQ(range().MarkA, 10000);
    EXPECT_EQ(range().MarkB, 40000);
    EXPECT_EQ(window_->LockedSpan, 30000) << "an unlocked drag records the span";
    EXPECT_EQ(text("Txt_End_X"), Text_XValue(40000));
    EXPECT_EQ(text("Txt_Scope"), Text_XSpan(30000));
    EXPECT_FALSE(editing_->MarkerDragging) << "the release ends the drag";
    EXPECT_EQ(wave_->cursor().shape(), Qt::ArrowCursor);

    // B cannot pass A: the move is refused and B stays where it was last.
    hover(wave_, {400, 100});
    press(wave_, {400, 100});
    // Column 250.4 gives 25000 and not 25040: the part of a column does not count in a drag.
    dragTo(wave_, {250.4, 100});
    EXPECT_EQ(range().MarkB, 25000) << "whole samples";
    // Column 50 is sample 5000, below A at 10000. B is not pushed against A but keeps the last
    // accepted position, 25000.
    dragTo(wave_, {50, 100});
    EXPECT_EQ(range().MarkB, 25000);
    EXPECT_EQ(range().MarkA, 10000);
    dragTo(wave_, {-20, 100});
    EXPECT_EQ(range().MarkB, 25000) << "outside the picture nothing changes";
    release(wave_, {50, 100});
}

TEST_F(MainEditingTest, FreeDragOfAStopsAtB) {
    drag(wave_, 100, 299);
    EXPECT_EQ(range().MarkA, 29900);
    EXPECT_EQ(text("Txt_Start_X"), Text_XValue(29900));
    EXPECT_EQ(text("Txt_Scope"), Text_XSpan(100));
    // A is now on column 299, right beside B on 300, and the hover must still pick A. The drag
    // passes column 300 on its way, so A reaches 30000 exactly, and the columns beyond change
    // nothing more.
    drag(wave_, 299, 500);
    EXPECT_EQ(range().MarkA, 30000) << "A stops at B";
    EXPECT_EQ(range().MarkB, 30000);
    EXPECT_EQ(window_->LockedSpan, 0);
}

TEST_F(MainEditingTest, LockedDragKeepsTheSpan) {
    QTest::mouseClick(control<QAbstractButton>("Opt_Scope(1)"), Qt::LeftButton);
    ASSERT_TRUE(window_->SpanLock);
    // With the span locked at 20000, B on column 450 is sample 45000 and takes A along to 25000.
    drag(wave_, 300, 450);
    EXPECT_EQ(range().MarkA, 25000);
    EXPECT_EQ(range().MarkB, 45000);
    EXPECT_EQ(text("Txt_Start_X"), Text_XValue(25000)) << "both read-outs follow";
    // Near the start A stops at 0 and B at the span.
    drag(wave_, 450, 260);
    EXPECT_EQ(range().MarkA, 6000);
    EXPECT_EQ(range().MarkB, 26000);
    // B on column 100 would be 10000 and put A at -10000. Both are held back together: A at 0 and
    // B at 20000, so the limit does not shorten the span.
    drag(wave_, 260, 100);
    EXPECT_EQ(range().MarkA, 0);
    EXPECT_EQ(range().MarkB, 20000);
    EXPECT_EQ(window_->LockedSpan, 20000);
}

TEST_F(MainEditingTest, LockedDragOfAStopsBAtTheMemoryEnd) {
    const int w = wave_->width();
    // The view is moved to the end of the memory, so its last column borders on sample 524288 and
    // B can be driven against that limit.
    ViewWindow = {524288 - w * kScale, 0, 524288, 65534};
    const double x0 = ViewWindow.XStart;
    setRange(x0 + 5000, x0 + 25000);  // A at column 50, B at 250
    QTest::mouseClick(control<QAbstractButton>("Opt_Scope(1)"), Qt::LeftButton);
    // Column w - 10 is sample 523288 for A, which would put B at 543288. B is held at 524288 and A
    // falls back to 504288.
    drag(wave_, 50, w - 10);
    EXPECT_EQ(range().MarkB, 524288);
    EXPECT_EQ(range().MarkA, 524288 - 20000);
}

TEST_F(MainEditingTest, LockedSpanLongerThanTheMemoryIsCut) {
    // A span kept from before the memory shrank is longer than the memory:
    // a locked drag still keeps both markers inside it.
    ViewWindow = {0, 0, 524288, 65534};
    setRange(0, 524288);
    // This has to follow setRange, which would overwrite it with the distance between the markers.
    window_->LockedSpan = 600000;
    QTest::mouseClick(control<QAbstractButton>("Opt_Scope(1)"), Qt::LeftButton);
    const int w = wave_->width();
    // B at the memory end shows on the last column. A drag that ends where it began is enough,
    // because its one move already applies the span: 600000 is cut to 524288, which leaves A only
    // position 0.
    drag(wave_, w - 1, w - 1);
    EXPECT_EQ(range().MarkA, 0);
    EXPECT_EQ(range().MarkB, 524288);
    EXPECT_EQ(window_->LockedSpan, 524288);
}

// ---- typed entries ---------------------------------------------------------------

TEST_F(MainEditingTest, TypedMarkersAndTheirFocusOrder) {
    // With the lock off, moving A to 20000 leaves B at 30000 and makes 10000 the new span.
    typeInto("Txt_Start_X", "20000", Qt::Key_Tab);
    EXPECT_EQ(range().MarkA, 20000);
    EXPECT_EQ(window_->LockedSpan, 10000);
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("Txt_End_X")) << "Tab goes on to B";
    EXPECT_EQ(control<QLineEdit>("Txt_End_X")->selectedText(), text("Txt_End_X")) << "which selects its text";
    EXPECT_EQ(text("Txt_Start_X"), Text_XValue(20000));

    // 12.5k is 12500, which lies below A at 20000. A refused entry is not moved to the nearest
    // allowed position; the marker keeps its value and the text returns to it.
    typeInto("Txt_End_X", "12.5k", Qt::Key_Return);
    EXPECT_EQ(range().MarkB, 30000) << "B before A is refused";
    EXPECT_EQ(text("Txt_End_X"), Text_XValue(30000)) << "the stored value comes back";
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("Comb_YZoom"))
        << "Enter in B goes to the zoom in the wave view";

    typeInto("Txt_End_X", "30000.25", Qt::Key_Return);
    EXPECT_EQ(range().MarkB, 30000.25) << "typed positions are not rounded";

    typeInto("Txt_Start_X", "-5", Qt::Key_Return);
    EXPECT_EQ(range().MarkA, 20000) << "a negative position is refused";
    EXPECT_EQ(text("Txt_Start_X"), Text_XValue(20000));
    typeInto("Txt_Start_X", "600000", Qt::Key_Return);
    EXPECT_EQ(range().MarkA, 20000) << "a position beyond the memory is refused";
    EXPECT_EQ(text("Txt_Start_X"), Text_XValue(20000));
    // B is at 30000.25 by now, so 40000 is inside the memory and is refused only because of the
    // order of the markers.
    typeInto("Txt_Start_X", "40000", Qt::Key_Return);
    EXPECT_EQ(range().MarkA, 20000) << "A beyond B is refused";
    EXPECT_EQ(text("Txt_Start_X"), Text_XValue(20000));
}

// A position typed and left by a click on a picture is taken: the click moves
// the focus out of the entry as any other click does, and the read-outs
// never keep showing a position the marker does not have.
TEST_F(MainEditingTest, TypedMarkerIsTakenWhenThePictureIsClicked) {
    // markA and markB are the expected result. The test starts from 10000 and 30000, so the one
    // that differs from its start is the value to type.
    struct Case {
        const char* name;
        bool digital;
        const char* entry;
        double markA, markB;
    };
    const Case cases[] = {
        {"A, wave picture", false, "Txt_Start_X", 20000, 30000},
        {"B, wave picture", false, "Txt_End_X", 10000, 25000},
        {"A, digital picture", true, "Txt_Start_X", 20000, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(control<QAbstractButton>(c.digital ? "Opt_DspSel(1)" : "Opt_DspSel(0)"), Qt::LeftButton);
        QApplication::processEvents();
        // The cases share one window, so the markers are put back before each of them.
        setRange(10000, 30000);
        auto* edit = control<QLineEdit>(c.entry);
        edit->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        edit->selectAll();
        // An expected A of 10000 means that A was left alone and B is the one typed.
        // QString::number writes a double with six significant digits, which is enough for these
        // values; longer ones would be rounded.
        QTest::keyClicks(edit, QString::number(c.markA == 10000 ? c.markB : c.markA));
        QWidget* picture = c.digital ? digital_ : wave_;
        // Far from both markers and below the digital lanes' flags.
        QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, QPoint(picture->width() - 5, 60));
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), edit) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        EXPECT_EQ(range().MarkA, c.markA);
        EXPECT_EQ(range().MarkB, c.markB);
        EXPECT_EQ(text(c.entry), Text_XValue(c.markA == 10000 ? c.markB : c.markA));
    }
}

// Marker A, the span and a refused entry typed in each X unit: the sample
// positions they land on, and the read-outs written back in the same unit
// (the span as a length, without the unit's start).
TEST_F(MainEditingTest, TypedMarkersInEveryXUnit) {
    // A typed position is taken as a fraction of the unit's range and scaled to 524288 samples.
    // 250u of a 1m period is a quarter, 131072, and so is 12.5 in 10..20 or -2 in -4..4. A span
    // leaves out the minimum: 1.25 of a range of 10 is an eighth, 65536. The refused texts lie
    // just outside, such as 524289 or 9.
    struct Case {
        const char* name;
        int16_t unit;
        double period, frequency, userMin, userMax;
        const char* typedA;
        double expectA;
        const char* typedSpan;
        double expectSpan;
        const char* refused;  // outside the unit's range: A stays
        const char* spanText;
    };
    const Case cases[] = {
        {"index", 0, 1e-3, 1e3, 0, 1, "131072", 131072, "1000", 1000, "524289", "1000.000"},
        {"time", 1, 1e-3, 1e3, 0, 1, "250u", 131072, "125u", 65536, "1.5m", "125.000u"},
        {"user", 2, 1e-3, 1e3, 10, 20, "12.5", 131072, "1.25", 65536, "9", "1.250000"},
        {"user, negative start", 2, 1e-3, 1e3, -4, 4, "-2", 131072, "2", 131072, "4.5", "2.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All the scale fields are set in every case, so none inherits a value from the case
        // before.
        DeviceInfo.XUnit = c.unit;
        DeviceInfo.Period = c.period;
        DeviceInfo.Frequency = c.frequency;
        DeviceInfo.XUserMin = c.userMin;
        DeviceInfo.XUserMax = c.userMax;
        // The read-outs are written in the current unit, so this comes after the unit is set. B at
        // the memory end leaves room for any A and span in the table.
        setRange(0, 524288);
        typeInto("Txt_Start_X", c.typedA, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(range().MarkA, c.expectA);
        EXPECT_DOUBLE_EQ(range().MarkB, 524288) << "B stays";
        EXPECT_EQ(text("Txt_Start_X"), Text_XValue(c.expectA));
        typeInto("Txt_Scope", c.typedSpan, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(range().MarkA, c.expectA) << "A never moves with the span";
        EXPECT_DOUBLE_EQ(range().MarkB, c.expectA + c.expectSpan);
        EXPECT_EQ(text("Txt_Scope"), QString::fromLatin1(c.spanText));
        typeInto("Txt_Start_X", c.refused, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(range().MarkA, c.expectA) << "refused";
        EXPECT_EQ(text("Txt_Start_X"), Text_XValue(c.expectA));
    }
}

// Whatever is typed, in whichever unit and with or without the lock, the
// markers stay within the memory and in order, and every read-out shows a
// number again.
TEST_F(MainEditingTest, OddEntriesKeepTheMarkersInOrder) {
    // Among these are texts without a number, a hex prefix without digits, values too large or too
    // small for a double, a negative zero and unfinished exponents. The last one, 0.5, is an
    // ordinary number.
    const char* const typed[] = {"", "   ", "abc", "&H", "&HFFFFFFFFFFFF", "1e400", "-1e400", "1e-400",
                                 "nan", "-0", "5e", "1.2.3", "99999999999999999999k", "1T",
                                 "-3a", "0.5"};
    for (int16_t unit : {int16_t(0), int16_t(1), int16_t(2)}) {
        for (bool lock : {false, true}) {
            SCOPED_TRACE(testing::Message() << "unit " << unit << (lock ? ", locked" : ""));
            DeviceInfo.XUnit = unit;
            DeviceInfo.Period = 1e-3;
            DeviceInfo.Frequency = 1e3;
            DeviceInfo.XUserMin = 0;
            DeviceInfo.XUserMax = 1;
            // The choice is clicked in both cases because the lock of the previous round is still
            // on when the next unit starts.
            QTest::mouseClick(control<QAbstractButton>(lock ? "Opt_Scope(1)" : "Opt_Scope(0)"), Qt::LeftButton);
            // The markers are reset only here, not before each text. An entry therefore starts
            // from whatever the earlier ones left behind, which tries many more states than the
            // start range.
            setRange(10000, 30000);
            for (const char* input : typed) {
                for (const char* entry : {"Txt_Start_X", "Txt_End_X", "Txt_Scope"}) {
                    typeInto(entry, QString::fromUtf8(input), Qt::Key_Return);
                    const EditRange r = range();
                    // These comparisons are false for a NaN, so they also fail if one gets into a
                    // marker or the span.
                    EXPECT_GE(r.MarkA, 0) << entry << " " << input;
                    EXPECT_LE(r.MarkA, r.MarkB) << entry << " " << input;
                    EXPECT_LE(r.MarkB, 524288) << entry << " " << input;
                    EXPECT_GE(window_->LockedSpan, 0) << entry << " " << input;
                    EXPECT_LE(window_->LockedSpan, 524288) << entry << " " << input;
                    for (const char* shown : {"Txt_Start_X", "Txt_End_X", "Txt_Scope"})
                        EXPECT_FALSE(text(shown).contains(QLatin1String("nan"), Qt::CaseInsensitive) ||
                                     text(shown).contains(QLatin1String("inf"), Qt::CaseInsensitive))
                            << shown;
                }
            }
        }
    }
}

TEST_F(MainEditingTest, TypedSpan) {
    typeInto("Txt_Scope", "5000", Qt::Key_Tab);
    EXPECT_EQ(range().MarkA, 10000) << "A never moves";
    EXPECT_EQ(range().MarkB, 15000);
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("Txt_Start_X"));
    // 1M is far more than the 514288 samples left after A at 10000. Unlike a marker position, a
    // span that is too long is cut instead of refused, and the stored span and the read-out take
    // the cut value.
    typeInto("Txt_Scope", "1M", Qt::Key_Return);
    EXPECT_EQ(range().MarkB, 524288) << "cut to what fits after A";
    EXPECT_EQ(window_->LockedSpan, 524288 - 10000);
    EXPECT_EQ(text("Txt_Scope"), Text_XSpan(524288 - 10000));
}

TEST_F(MainEditingTest, TypedMarkerWithTheLock) {
    QTest::mouseClick(control<QAbstractButton>("Opt_Scope(1)"), Qt::LeftButton);
    // A at 510000 would need B at 530000. B is held at 524288, so A lands on 504288 and not where
    // it was typed.
    typeInto("Txt_Start_X", "510000", Qt::Key_Return);
    EXPECT_EQ(range().MarkA, 524288 - 20000) << "B stops at the memory end, the span kept";
    EXPECT_EQ(range().MarkB, 524288);
    EXPECT_EQ(text("Txt_End_X"), Text_XValue(524288));
    // B at 5000 would put A at -15000. A is held at 0 and B at 20000.
    typeInto("Txt_End_X", "5000", Qt::Key_Return);
    EXPECT_EQ(range().MarkA, 0);
    EXPECT_EQ(range().MarkB, 20000);
}

TEST_F(MainEditingTest, PassingThroughAnEntryKeepsTheExactMarker) {
    DeviceInfo.XUnit = 2;  // the read-out shows 7 digits of 0 .. 1
    // 12346 / 524288 does not fit in the digits shown, so reading the text back would move the
    // marker slightly. The markers are also 17655 apart while the locked span is set to 5000, so
    // applying the lock on the way through would move one of them visibly.
    setRange(12346, 30001);
    QTest::mouseClick(control<QAbstractButton>("Opt_Scope(1)"), Qt::LeftButton);
    window_->LockedSpan = 5000;  // the lock was switched on after a tool moved the markers
    auto* start = control<QLineEdit>("Txt_Start_X");
    start->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(start, Qt::Key_Tab);
    QTest::keyClick(control<QLineEdit>("Txt_End_X"), Qt::Key_Tab);
    EXPECT_EQ(range().MarkA, 12346);
    EXPECT_EQ(range().MarkB, 30001);
    EXPECT_EQ(window_->LockedSpan, 5000);
}

TEST_F(MainEditingTest, TypedMarkerInTheUserUnit) {
    DeviceInfo.XUnit = 2;  // 0 .. 1 over the memory
    // Half of the range is half of the memory: 0.5 * 524288 = 262144.
    typeInto("Txt_End_X", "0.5", Qt::Key_Return);
    EXPECT_EQ(range().MarkB, 262144);
    typeInto("Txt_End_X", "1.5", Qt::Key_Return);
    EXPECT_EQ(range().MarkB, 262144) << "beyond the unit's range";
}

// ---- digital view ------------------------------------------------------------------

class DigitalViewTest : public MainEditingTest {
protected:
    void SetUp() override {
        MainEditingTest::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, so the failure
        // has to be checked here before its pointers are used.
        if (HasFatalFailure()) return;
        QTest::mouseClick(control<QAbstractButton>("Opt_DspSel(1)"), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(digital_->isVisible());
        // The view is set again from the width of the digital picture, so that a column is 100
        // samples here too.
        ViewWindow = {0, 0, digital_->width() * kScale, 65534};
        // Sample i: bit 15 set for every third sample, bit 0 for every other.
        GMemLock<uint16_t> w(WaveHandle[CurWave]);
        // Bits 15 and 0 change with different periods, so a copied bit can be told from the one it
        // replaces: sample 10001 is 0x0101 and 10002 is 0x8100. Bit 8 is set throughout and shows
        // whether an edit touches other bits.
        for (int i = 0; i < 60000; ++i) w.data()[i] = uint16_t((i % 3 == 0 ? 0x8000 : 0) | (i % 2) | 0x0100);
        before_.assign(w.data(), w.data() + 60000);
    }
    // The middle of a row on the picture.
    double rowY(int r) const {
        const double h = digital_->height();
        // The height is divided into 49 parts: one above the rows and three for each of the 16
        // rows. At a height of 490, row 0 gives 10 + 0 + 1 = 11 and row 3 gives 10 + 90 + 1 = 101.
        return std::ceil(h / 49) + r * std::floor(3 * h / 49) + 1;
    }
    std::vector<uint16_t> samples() const {
        GMemLock<uint16_t> w(WaveHandle[CurWave]);
        return std::vector<uint16_t>(w.data(), w.data() + 60000);
    }
    std::vector<uint16_t> undoCopy() const {
        // The undo copy is in the other of the two wave slots. Both slots are looked up through
        // CurWave at the time of the call.
        GMemLock<uint16_t> w(WaveHandle[1 - CurWave]);
        return std::vector<uint16_t>(w.data(), w.data() + 60000);
    }
    // The expected wave: f applied to samples 10000 .. 29999 (markers at 10000 and 30000).
    template <class F>
    std::vector<uint16_t> edited(const std::vector<uint16_t>& from, F f) const {
        std::vector<uint16_t> out = from;
        // The sample at B itself is not part of the range, so the edit ends at 29999. f gets the
        // old word, and words outside the range are copied as they are.
        for (int i = 10000; i < 30000; ++i) out[i] = f(from[i]);
        return out;
    }
    void click(const char* button) { QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton); }
    std::vector<uint16_t> before_;
};

TEST_F(DigitalViewTest, RowHitTestOnThePicture) {
    // Column 200 lies between the markers. SelectedRows() has one bit for a row, counted from the
    // top, so row 0 is bit 0 there although it shows bit 15 of the samples. A press without Ctrl
    // replaces the selection, which is why only one bit is set each time.
    for (int r = 0; r < 16; ++r) {
        press(digital_, {200, rowY(r)});
        release(digital_, {200, rowY(r)});
        EXPECT_EQ(editing_->SelectedRows(), 1u << r) << "row " << r;
        EXPECT_EQ(digitalRowAt(rowY(r), digital_->height()), r);
    }
    press(digital_, {200, 1});
    EXPECT_EQ(editing_->SelectedRows(), 0u) << "above the lanes the selection is cleared";
    release(digital_, {200, 1});
    press(digital_, {200, rowY(3)});
    EXPECT_EQ(digital_->cursor().shape(), Qt::BitmapCursor) << "a picked row shows the drag pointer";
    release(digital_, {200, rowY(3)});
    // B is on column 300, so 310 is the last column that still selects a row and 311 the first
    // that clears the selection.
    press(digital_, {311, rowY(3)});
    EXPECT_EQ(editing_->SelectedRows(), 0u) << "more than 10 pixels right of B";
    release(digital_, {311, rowY(3)});
    press(digital_, {310, rowY(3)});
    EXPECT_EQ(editing_->SelectedRows(), 1u << 3) << "within 10 pixels of B";
    release(digital_, {310, rowY(3)});
    EXPECT_EQ(samples(), before_) << "selecting changes no sample";

    // Leaving the picture for the frame around it gives the arrow back.
    press(digital_, {200, rowY(3)});
    release(digital_, {200, rowY(3)});
    ASSERT_EQ(digital_->cursor().shape(), Qt::BitmapCursor);
    QWidget* frame = control<QWidget>("Frm_Digital");
    // The event goes to the frame, but it is the picture's pointer that must change.
    send(frame, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(digital_->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DigitalViewTest, SelectedRowIsDrawnInTheMarkedColours) {
    press(digital_, {200, rowY(0)});
    release(digital_, {200, rowY(0)});
    WaveViewController* view = window_->waveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->selectedRows(), 1);
    // Bit 15 changes within every column, so each column of its lane is a
    // vertical edge through the lane: cyan between the markers, blue outside.
    const QImage& image = view->digitalPicture().image();
    // This is two of the 49 parts of the height. At a height of 490 it is 20, which puts y at 14 +
    // 1 = 15, inside the top lane.
    const double unit = image.height() * 2.0 / 49.0;
    const int y = int(std::ceil(unit * 2.0 / 3.0)) + 1;
    EXPECT_EQ(image.pixelColor(200, y), QColor(0, 255, 255)) << "inside the range";
    EXPECT_EQ(image.pixelColor(50, y), QColor(0, 0, 255)) << "outside the range";
    // Column 500 is far beyond B on 300, so this press clears the selection; the lane must then be
    // redrawn without a separate call from the test.
    press(digital_, {500, rowY(0)});
    release(digital_, {500, rowY(0)});
    EXPECT_EQ(view->selectedRows(), 0) << "a press far from the range clears the selection";
    EXPECT_EQ(view->digitalPicture().image().pixelColor(200, y), QColor(0, 0, 255))
        << "and the lane is drawn plain";
}

TEST_F(DigitalViewTest, DragTopRowOntoBottomRow) {
    press(digital_, {200, rowY(0)});
    EXPECT_EQ(digital_->cursor().shape(), Qt::BitmapCursor) << "a picked row shows the drag pointer";
    dragTo(digital_, {220, rowY(15)});
    EXPECT_EQ(digital_->cursor().shape(), Qt::BitmapCursor) << "the drag pointer stays during the drag";
    release(digital_, {220, rowY(15)});
    // Row 0 shows bit 15 and row 15 shows bit 0, so the drop copies bit 15 into bit 0: v >> 15 is
    // that bit alone, and v & ~1u clears its place. 0x0101 becomes 0x0100 and 0x8100 becomes
    // 0x8101.
    EXPECT_EQ(samples(), edited(before_, [](uint16_t v) { return uint16_t((v & ~1u) | (v >> 15)); }));
    EXPECT_EQ(samples()[10001], 0x0100) << "bit 15 clear: bit 0 cleared";
    EXPECT_EQ(samples()[10002], 0x8101) << "bit 15 set: bit 0 set";
    EXPECT_EQ(samples()[9999], before_[9999]) << "before A unchanged";
    EXPECT_EQ(samples()[30001], before_[30001]) << "from B on unchanged";
    EXPECT_EQ(editing_->SelectedRows(), 1u << 15) << "the selection moves to the target";
    EXPECT_EQ(undoCopy(), before_) << "the undo copy holds the wave from before";
    EXPECT_EQ(digital_->cursor().shape(), Qt::ArrowCursor);

    // A drop on the row it came from changes nothing, not even the undo copy.
    const std::vector<uint16_t> now = samples();
    press(digital_, {200, rowY(4)});
    release(digital_, {205, rowY(4)});
    EXPECT_EQ(samples(), now);
    EXPECT_EQ(undoCopy(), before_);
    // Nor does a drop outside the range.
    press(digital_, {200, rowY(4)});
    // Column 350 is 50 columns past B, so the drop is refused although the target row differs from
    // the picked one.
    release(digital_, {350, rowY(6)});
    EXPECT_EQ(samples(), now);
}

TEST_F(DigitalViewTest, PatternButtons) {
    // Rows 0 and 1 (bits 15 and 14) with Ctrl, then "&0": Mask $C000 0L.
    press(digital_, {200, rowY(0)});
    release(digital_, {200, rowY(0)});
    // Ctrl adds the row to the selection instead of replacing it.
    press(digital_, {200, rowY(1)}, Qt::ControlModifier);
    release(digital_, {200, rowY(1)});
    ASSERT_EQ(editing_->SelectedRows(), 0b11u);
    // Row r stands for bit 15 - r, so rows 0 and 1 give 0x8000 + 0x4000 = 0xC000. The edit below
    // keeps the remaining bits, 0x3FFF.
    EXPECT_EQ(digitalMaskText(editing_->SelectedRows()), "C000");
    click("Btn_Pattern(0)");
    const std::vector<uint16_t> cleared = edited(before_, [](uint16_t v) { return uint16_t(v & 0x3FFF); });
    EXPECT_EQ(samples(), cleared);

    // Row 15 alone, "&1": bit 0 set.
    press(digital_, {200, rowY(15)});
    release(digital_, {200, rowY(15)});
    click("Btn_Pattern(1)");
    const std::vector<uint16_t> set = edited(cleared, [](uint16_t v) { return uint16_t(v | 1); });
    EXPECT_EQ(samples(), set);
    // The undo copy goes back one edit only: it holds the wave after the first button, not the one
    // from the start.
    EXPECT_EQ(undoCopy(), cleared);

    // Invert: bit 0 flips back to 0.
    click("Btn_Pattern(2)");
    EXPECT_EQ(samples(), edited(set, [](uint16_t v) { return uint16_t(v ^ 1); }));

    // A typed pattern ignores the selection.
    control<QLineEdit>("Txt_Pattern")->setText("Mask $FF00 0H");
    click("Btn_Pattern(3)");
    // Only bit 0 was selected, yet the whole upper byte is now set. The word was 0x0100 before, so
    // the change follows the typed mask and not the selected row.
    EXPECT_EQ(samples()[20000], 0xFF00);
    EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(DigitalViewTest, PatternErrorShowsItsMessageAndKeepsTheWave) {
    Init_ErrMessage();
    control<QLineEdit>("Txt_Pattern")->setText("HQ");
    click("Btn_Pattern(3)");
    // An ASSERT, since the next lines read the first entry of the list and need it to exist.
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].request.title, "Error Message");
    EXPECT_EQ(boxes_.shown()[0].request.text, Get_ErrMessage(117));
    // This pattern is rejected before it changes a word, unlike the one in the next test, which
    // fails part way.
    EXPECT_EQ(samples(), before_);
    EXPECT_EQ(undoCopy(), before_) << "the undo copy is taken before the run";
}

// A pattern that fails while it runs leaves the words it changed so far; the
// picture and the level read-outs then show the wave as it now is, not as it
// was before the edit.
TEST_F(DigitalViewTest, PatternFailingWhileRunningShowsTheWordsItChanged) {
    Init_ErrMessage();
    DeviceInfo.YUnit = 0;
    window_->SetText_MarkA();
    const QString levelBefore = text("Txt_Start_Y");
    // The samples are shown as signed codes, hence the cast; 0x0100 reads as 256.
    ASSERT_EQ(levelBefore, Text_YValue(int16_t(before_[10000])));
    // Three words set, then a loop that consumes no word: error 118.
    control<QLineEdit>("Txt_Pattern")->setText("3H 0[Mask 1]");
    click("Btn_Pattern(3)");
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].request.text, Get_ErrMessage(118));
    const std::vector<uint16_t> now = samples();
    // The three words are 10000..10002, so 10003 is the first one left alone. 0xFFFF read as a
    // signed code is -1, the level expected at marker A below.
    ASSERT_EQ(now[10000], 0xFFFF) << "the words changed before the failure stay changed";
    EXPECT_EQ(now[10003], before_[10003]);
    EXPECT_EQ(text("Txt_Start_Y"), Text_YValue(-1)) << "the read-out shows the changed word";
    EXPECT_EQ(undoCopy(), before_);
}

TEST_F(DigitalViewTest, ButtonsWithoutSelectionOrRangeDoNothing) {
    click("Btn_Pattern(1)");
    EXPECT_EQ(samples(), before_) << "no row selected";
    press(digital_, {200, rowY(2)});
    release(digital_, {200, rowY(2)});
    // Row 2 was picked before this call, so it is now the empty range that has to stop the button.
    setRange(20000, 20000);
    click("Btn_Pattern(1)");
    EXPECT_EQ(samples(), before_) << "markers equal";
}

TEST_F(DigitalViewTest, MarkerDragOnTheDigitalPicture) {
    // The drag runs at the height of row 5, where a press away from a marker would select that
    // row; the marker has to win.
    drag(digital_, 300, 350, rowY(5));
    EXPECT_EQ(range().MarkB, 35000);
    EXPECT_EQ(text("Txt_End_X"), Text_XValue(35000));
    EXPECT_FALSE(editing_->MarkerDragging) << "the release in the digital picture ends the drag";
    EXPECT_EQ(editing_->SelectedRows(), 0u) << "a marker drag selects no row";
    EXPECT_EQ(samples(), before_);
}

TEST_F(DigitalViewTest, EnterInMarkerBGoesToThePatternButtons) {
    typeInto("Txt_End_X", "35000", Qt::Key_Return);
    EXPECT_EQ(range().MarkB, 35000);
    // In the wave view the same key leads to Comb_YZoom; the next control depends on the picture
    // that is shown.
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("Btn_Pattern(0)"));
}

// ---- about box -----------------------------------------------------------------------

TEST_F(MainEditingTest, AboutBoxFromTheMenu) {
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QString line1, line2, title;
    bool ownerEnabledAfter = false;
    // The timer is set before the menu action because trigger() does not return while the modal
    // box is open. The box's own event loop runs the lambda, which reads the texts and closes the
    // box. The captured locals are still alive then, as this function is waiting inside trigger().
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<VersionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        line1 = box->findChild<QLabel*>("Label1")->text();
        line2 = box->findChild<QLabel*>("Label2")->text();
        QTest::mouseClick(box->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        ownerEnabledAfter = window_->isEnabled();
    });
    control<QAction>("Menu_Version")->trigger();
    EXPECT_EQ(title, "Version Information");
    EXPECT_EQ(line1, "Trevan Ondrel  Arbitrary Waveform Editor");
    EXPECT_TRUE(line2.startsWith("Version 1.0.0.0  ")) << line2.toStdString();
    // The three-part version is shown with a fourth part of 0, and the date is that of the running
    // program file, so the expected text is built from the same file.
    EXPECT_EQ(line2, "Version 1.0.0.0  " + Format_FileDate(QCoreApplication::applicationFilePath()));
    EXPECT_TRUE(ownerEnabledAfter);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
