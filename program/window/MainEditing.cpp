/*
 * Turns mouse, key and focus events of the two pictures and the text entries into changes of the
 * markers, the row selection and the wave. The event filter installed by the constructor receives
 * the events and passes them to the handlers. A marker drag runs in three steps: hovering sets the
 * pointer shape and DraggedMarker, a press on that shape sets MarkerDragging, and later moves
 * shift the marker until the release clears the flag. Typed entries are applied when the focus
 * leaves them. Drawing and read-outs are reached through hooks, which are called after the state
 * they show has changed.
 */
#include "MainEditing.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

#include "PicturePixels.h"
#include "core/Messages.h"
#include "core/PictureBox.h"
#include "core/Rounding.h"
#include "core/TextBoxHelpers.h"
#include "core/UnitConv.h"
#include "core/state.h"

namespace {

// A CurWave other than 1 selects the first range, so the index is 0 or 1 whatever the global
// holds. The wave handles below are chosen by the same test and must stay paired with it.
EditRange& currentRange() { return EditRanges[CurWave == 1 ? 1 : 0]; }

// A negative memory size counts as 0. The result is a double because marker positions can be
// fractional.
double memorySize() { return std::max<double>(DeviceInfo.MemorySize, 0.0); }

bool isEnterOrTab(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab;
}

}  // namespace

MainEditing::MainEditing(QWidget* window, const MainControls& controls, bool& spanLock, double& lockedSpan,
                         Hooks hooks)
    : QObject(window),
      window_(window),
      c_(controls),
      spanLock_(spanLock),
      lockedSpan_(lockedSpan),
      hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("MainEditing"));
    // Taken from hooks_, since the constructor's own parameter has already been moved from.
    Picking.drawWave = hooks_.drawWave;
    pictWave_ = c_.Pict_Wave;
    pictDigital_ = c_.Pict_Digital;
    frmDigital_ = c_.Frm_Digital;
    startX_ = c_.Txt_Start_X;
    endX_ = c_.Txt_End_X;
    scope_ = c_.Txt_Scope;
    pattern_ = c_.Txt_Pattern;
    // Hover pointers and read-outs follow the mouse without a button held.
    for (QWidget* w : {pictWave_.data(), pictDigital_.data(), frmDigital_.data()}) {
        if (!w) continue;
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // The entries are filtered for their focus changes, and the marker and span entries also for
    // Enter and Tab.
    for (QLineEdit* edit : {startX_.data(), endX_.data(), scope_.data(), pattern_.data()})
        if (edit) edit->installEventFilter(this);
    for (int i = 0; i < 4; ++i) {
        QAbstractButton* button = c_.Btn_Pattern[i];
        connect(button, &QAbstractButton::clicked, this, [this, i] { Btn_Pattern_Click(i); });
    }
}

// The shape set here is more than decoration: Wave_MouseDown reads SizeHorCursor back from the
// picture to decide whether a press picks up a marker.
void MainEditing::setPointer(QWidget* picture, PicturePointer pointer) {
    if (!picture) return;
    switch (pointer) {
        case PicturePointer::Keep:
            break;
        case PicturePointer::Arrow:
            picture->setCursor(Qt::ArrowCursor);
            break;
        case PicturePointer::Cross:
            picture->setCursor(Qt::CrossCursor);
            break;
        case PicturePointer::SizeWE:
            picture->setCursor(Qt::SizeHorCursor);
            break;
        case PicturePointer::RowDrag:
            picture->setCursor(digitalDragCursor());
            break;
    }
}

// The flag has to be set before the draw call, which then repaints only the lanes.
void MainEditing::rowsChanged() {
    if (hooks_.setDigitalRedrawOnly) hooks_.setDigitalRedrawOnly(true);
    if (hooks_.drawWave) hooks_.drawWave();
}

void MainEditing::redrawAfterEdit() {
    if (hooks_.drawWave) hooks_.drawWave();
    if (hooks_.setTextMarkA) hooks_.setTextMarkA();
    if (hooks_.setTextMarkB) hooks_.setTextMarkB();
}

// ---- mouse ----

void MainEditing::Wave_MouseDown(QWidget* picture, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                 double x, double y) {
    if (!picture || button != Qt::LeftButton) return;
    // Other flags, such as the keypad modifier, are dropped so that the exact comparisons below
    // hold. A combination like Ctrl+Shift matches neither branch and does nothing.
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int16_t w = pictureExtent(picture->width());
    const bool digitalShown = frmDigital_ && frmDigital_->isVisible();
    EditRange& range = currentRange();
    const bool pointMode = ActiveWindowId == kWindowInterpolation && picture == pictWave_;
    if (mods == Qt::NoModifier) {
        // The interpolation tool's point picking comes first in its mode.
        if (pointMode && Picking.mouseDown(x, y, false, w, pictureExtent(picture->height()))) return;
        // The last hover is the hit test: the horizontal size pointer means that
        // Check_Marker_Cursor found a marker here and stored it in DraggedMarker. The marker
        // itself moves only with the next mouse move.
        if (picture->cursor().shape() == Qt::SizeHorCursor) {
            MarkerDragging = true;
            return;
        }
        if (!MarkerDragging && digitalShown) {
            // Copies again, so that the conversion to pixels cannot change the stored markers.
            double a = range.MarkA, b = range.MarkB;
            const RowPress press =
                pickRow(Rows, x, y, Index_To_XPixel(a, w), Index_To_XPixel(b, w), picture->height());
            rowsChanged();
            setPointer(picture, press.pointer);
        }
    } else if (mods == Qt::ControlModifier) {
        // While the interpolation tool is open, Ctrl belongs to its points: the press goes to
        // Picking on the wave picture and is ignored on the digital one, so no row is toggled.
        if (ActiveWindowId == kWindowInterpolation) {
            if (pointMode) Picking.mouseDown(x, y, true, w, pictureExtent(picture->height()));
            return;
        }
        if (!digitalShown) return;
        const RowPress press = toggleRow(Rows, XPixel_To_Index(fixPixel(x), w), y, picture->height(), range);
        if (press.redraw) rowsChanged();
        setPointer(picture, press.pointer);
    }
}

void MainEditing::Wave_MouseMove(QWidget* picture, double x, double y) {
    if (!picture) return;
    // Qt keeps sending moves to the pressed widget when the pointer leaves it. Those are ignored,
    // so a dragged marker stays at its last position inside the picture.
    if (x < 0 || x > picture->width() || y < 0 || y > picture->height()) return;
    // Runs before the drag below, because it may set both the pointer and DraggedMarker.
    Check_Marker_Cursor(picture, x, y);
    const int16_t w = pictureExtent(picture->width());
    const int16_t h = pictureExtent(picture->height());
    const QString xText = XGrid_Text(floorPixel(x), w);
    for (QLineEdit* edit : c_.Txt_Cur_X) edit->setText(xText);
    c_.Txt_Cur_Y->setText(YGrid_Text(floorPixel(y), h));
    // A move that Picking takes, as in dragging an interpolation point, must not move a marker as
    // well.
    if (picture == pictWave_ && Picking.mouseMove(x, y, w, h)) return;
    if (!MarkerDragging) return;

    picture->setCursor(Qt::SizeHorCursor);
    EditRange& range = currentRange();
    const MarkerChange change =
        dragMarker(range, DraggedMarker, dragPosition(x, w), spanLock_, lockedSpan_, memorySize());
    if (change.moved) {
        // Unlocked, the span read-out follows the recorded span.
        if (!spanLock_ && scope_) scope_->setText(Text_XSpan(lockedSpan_));
        showMarkerTexts(DraggedMarker, change);
    }
    // Reached on each move of a drag, even when the marker's position did not change.
    if (hooks_.moveMarker)
        hooks_.moveMarker(picture);
    else if (hooks_.drawWave)
        hooks_.drawWave();
}

void MainEditing::Check_Marker_Cursor(QWidget* picture, double x, double y) {
    if (!picture) return;
    const int16_t w = pictureExtent(picture->width());
    const EditRange& range = currentRange();
    double a = range.MarkA, b = range.MarkB;  // the conversion limits its argument: copies
    HoverInput in;
    in.x = x;
    in.y = y;
    in.xA = Index_To_XPixel(a, w);
    in.xB = Index_To_XPixel(b, w);
    in.scaleWidth = picture->width();
    in.rowDragging = Rows.DragSourceRow != 0;
    in.markerDragging = MarkerDragging;
    in.interpolationMode = ActiveWindowId == kWindowInterpolation;
    // The leading :: selects the free function; without it the name would mean this method, which
    // takes other arguments.
    const HoverResult hover = ::Check_Marker_Cursor(in);
    // A negative result names no marker, and the previous DraggedMarker is kept.
    if (hover.draggedMarker >= 0) DraggedMarker = hover.draggedMarker;
    setPointer(picture, hover.pointer);
}

void MainEditing::Pict_Wave_MouseUp(double x, double y) {
    // Cleared before the redraw, because the window's drawing reads this flag.
    MarkerDragging = false;
    if (ActiveWindowId != kWindowInterpolation || !pictWave_) {
        if (hooks_.drawWave) hooks_.drawWave();
        setPointer(pictWave_, PicturePointer::Arrow);
        return;
    }
    // In interpolation mode the release commits a dragged point (and redraws).
    Picking.mouseUp(x, y, pictWave_->width(), pictWave_->height(), pictureExtent(pictWave_->width()),
                    pictureExtent(pictWave_->height()));
    setPointer(pictWave_, PicturePointer::Cross);
}

void MainEditing::Pict_Wave_KeyPress(int key) {
    if (key == Qt::Key_Backspace && ActiveWindowId == kWindowInterpolation) Picking.backspace();
}

void MainEditing::Pict_Digital_MouseUp(double x, double y) {
    bool redraw = false;
    if (Rows.DragSourceRow != 0 && pictDigital_) {
        const int16_t w = pictureExtent(pictDigital_->width());
        // dropRow calls this just before it changes the bits, so the undo copy holds the old wave.
        // It also lifts the lanes-only restriction, since an edited wave needs a full redraw.
        // Dropping row 0 on row 3, for example, copies bit 15 into bit 12.
        auto beforeCopy = [this] {
            if (hooks_.saveUndo) hooks_.saveUndo();
            if (hooks_.setDigitalRedrawOnly) hooks_.setDigitalRedrawOnly(false);
        };
        redraw = dropRow(Rows, XPixel_To_Index(fixPixel(x), w), y, pictDigital_->height(), currentRange(),
                         WaveHandle[CurWave == 1 ? 1 : 0], beforeCopy);
    }
    // A release that neither copied a lane nor ended a marker drag needs no redraw; the press has
    // already drawn the new row selection.
    if (redraw || MarkerDragging) {
        setPointer(pictDigital_, PicturePointer::Arrow);
        redrawAfterEdit();
        MarkerDragging = false;
    }
}

// The pictures get no moves once the pointer is over the frame around them, so the digital
// picture's pointer is put back from here.
void MainEditing::Frm_Digital_MouseMove() { setPointer(pictDigital_, PicturePointer::Arrow); }

// ---- typed entries ----

void MainEditing::showMarkerTexts(int16_t marker, const MarkerChange& change) {
    auto& own = marker == kMarkerB ? hooks_.setTextMarkB : hooks_.setTextMarkA;
    auto& other = marker == kMarkerB ? hooks_.setTextMarkA : hooks_.setTextMarkB;
    if (change.otherMoved && other) other();
    if (own) own();
}

bool MainEditing::enterMarker(QLineEdit* edit, int16_t marker) {
    if (!edit) return true;
    EditRange& range = currentRange();
    // Empty when the text gives no position; the marker is then left alone and the entry goes the
    // same way as a refused position.
    const std::optional<double> index = markerTextToIndex(edit->text());
    MarkerChange change;
    if (index) {
        change = marker == kMarkerB ? enterMarkB(range, *index, spanLock_, lockedSpan_, memorySize())
                                    : enterMarkA(range, *index, spanLock_, lockedSpan_, memorySize());
    }
    if (!change.moved) {
        // setText also clears the entry's modified flag, so the restored text does not count as
        // typed when the entry is left.
        edit->setText(Text_XValue(marker == kMarkerB ? range.MarkB : range.MarkA));
        return false;
    }
    showMarkerTexts(marker, change);
    if (hooks_.drawWave) hooks_.drawWave();
    return true;
}

bool MainEditing::leaveEntry(QObject* entry) {
    // A window that is closing or gone takes no entry.
    if (!window_ || !window_->isVisible()) return true;
    // Passing through an entry without typing keeps the stored position: the
    // read-out is rounded, reading it back would move the marker.
    auto* edit = qobject_cast<QLineEdit*>(entry);
    // isModified is true only after typing by the user, because setText from the program resets
    // it.
    if (!edit || !edit->isModified()) return true;
    // The pattern text is filtered too and arrives here when it loses the focus, but it is used
    // only when a pattern button is pressed.
    if (entry != startX_ && entry != endX_ && entry != scope_) return true;
    // Cleared before the text is applied, so that leaving the entry again without further typing
    // does not apply the same text twice.
    edit->setModified(false);
    if (entry == startX_) return enterMarker(startX_, kMarkerA);
    if (entry == endX_) return enterMarker(endX_, kMarkerB);
    Txt_Scope_LostFocus();
    return true;
}

// Applies the text without asking whether it was typed; that check is made in leaveEntry. The same
// holds for the two handlers that follow.
void MainEditing::Txt_Start_X_LostFocus() { enterMarker(startX_, kMarkerA); }

void MainEditing::Txt_End_X_LostFocus() { enterMarker(endX_, kMarkerB); }

void MainEditing::Txt_Scope_LostFocus() {
    if (!scope_) return;
    // A span has no refusal path here: whatever enterSpan makes of the text, the MarkB read-out
    // and the picture are refreshed afterwards.
    enterSpan(currentRange(), spanTextToIndex(scope_->text()), lockedSpan_, memorySize());
    if (hooks_.setTextMarkB) hooks_.setTextMarkB();
    if (hooks_.drawWave) hooks_.drawWave();
}

// ---- pattern buttons ----

void MainEditing::Btn_Pattern_Click(int index) {
    const PatternOutcome out =
        applyPatternButton(index, Rows, pattern_ ? pattern_->text() : QString(), currentRange(),
                           WaveHandle[CurWave == 1 ? 1 : 0], DeviceInfo.MemorySize, hooks_.saveUndo);
    // Nothing ran, so no undo copy was taken and the picture is still right.
    if (!out.ran) return;
    if (out.error != 0) Show_ErrMessage(out.error);
    // Also after an error: a pattern that fails while it runs has already
    // changed words, and the picture and read-outs must not go on showing
    // the wave from before. A pattern that did not compile changed nothing,
    // so the redraw shows the same wave.
    redrawAfterEdit();
}

// ---- events ----

QWidget* MainEditing::nextAfterEndX() const {
    // The digital view has no vertical zoom in this order, so there the focus goes on to the first
    // pattern button.
    if (c_.Opt_DspSel[0]->isChecked()) return c_.Comb_YZoom;
    return c_.Btn_Pattern[0];
}

// Only moves the focus. The typed value is applied by the FocusOut that this causes, through
// leaveEntry, so applying it here too would do the work twice. The order is start, end, then a
// control of the shown view; the span entry leads back to start.
void MainEditing::moveFocusOnEnter(QObject* watched) {
    QWidget* next = nullptr;
    if (watched == startX_)
        next = endX_;
    else if (watched == endX_)
        next = nextAfterEndX();
    else if (watched == scope_)
        next = startX_;
    if (next) next->setFocus(Qt::TabFocusReason);
}

// Returning true ends the event here; anything else goes on to the widget itself. The casts rely
// on the event type tested by each case.
bool MainEditing::eventFilter(QObject* watched, QEvent* event) {
    const bool isPicture = watched == pictWave_ || watched == pictDigital_;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (isPicture) {
                auto* m = static_cast<QMouseEvent*>(event);
                Wave_MouseDown(static_cast<QWidget*>(watched), m->button(), m->modifiers(), m->position().x(),
                               m->position().y());
                // Taken here: an event left to the picture would travel on
                // to the frame around it.
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (isPicture) {
                auto* m = static_cast<QMouseEvent*>(event);
                Wave_MouseMove(static_cast<QWidget*>(watched), m->position().x(), m->position().y());
                return true;
            } else if (watched == frmDigital_) {
                // Not consumed: the frame still gets its own move event.
                Frm_Digital_MouseMove();
            }
            break;
        case QEvent::MouseButtonRelease:
            if (isPicture) {
                auto* m = static_cast<QMouseEvent*>(event);
                if (watched == pictWave_)
                    Pict_Wave_MouseUp(m->position().x(), m->position().y());
                else
                    Pict_Digital_MouseUp(m->position().x(), m->position().y());
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Backspace on the wave picture is consumed in each mode, though Pict_Wave_KeyPress
            // deletes a point only while the interpolation tool is open.
            if (watched == pictWave_ && key->key() == Qt::Key_Backspace) {
                Pict_Wave_KeyPress(key->key());
                return true;
            }
            // Tab never reaches keyPressEvent, so Enter and Tab are taken here.
            if ((watched == startX_ || watched == endX_ || watched == scope_) && isEnterOrTab(key) &&
                !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
                // Consumed so that Qt does not also move the focus by its own tab order. With
                // Shift, Ctrl or Alt held the key goes on to the entry.
                moveFocusOnEnter(watched);
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                Select_AllText(edit);
                // A click that gives the focus places the caret after the
                // focus arrives; select again once it has.
                if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                    QTimer::singleShot(0, edit, [edit] { Select_AllText(edit); });
            }
            break;
        case QEvent::FocusOut:
            // The result is not used: after a refused position the entry shows the stored value
            // again, and the focus still moves on.
            if (Is_FieldLeft(event)) leaveEntry(watched);
            break;
        default:
            break;
    }
    // The base version returns false, so the events that were only observed, such as the focus
    // changes, still reach their widget.
    return QObject::eventFilter(watched, event);
}
