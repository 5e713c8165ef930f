// The main window's mouse and keyboard editing: dragging markers A and B on
// the wave and digital pictures, the interpolation points on the wave
// picture while that tool is open, the hover pointers, the pointer read-outs,
// the typed marker and span entries with their Enter/Tab order, and the
// digital view's row selection, lane drag and pattern buttons.
//
// It attaches itself to the window's controls (MainControls.h: the
// pictures, the digital frame, the marker entries, the pattern text and
// buttons, the pointer read-outs) through an event filter, so the window
// keeps its own handlers untouched; the window's drawing and read-out
// routines come in as hooks.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "DigitalView.h"
#include "MainControls.h"
#include "MarkerEdit.h"
#include "SplinePicking.h"

class QEvent;
class QLineEdit;
class QWidget;

class MainEditing : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> drawWave;      // Draw_Wave
        std::function<void()> setTextMarkA;  // SetText_MarkA
        std::function<void()> setTextMarkB;  // SetText_MarkB
        std::function<void()> saveUndo;      // Save_Undo, before every bit edit
        // Move_Marker(picture): the marker lines follow a drag; Draw_Wave when
        // not given.
        std::function<void(QWidget* picture)> moveMarker;
        // DigitalRedrawOnly: a selection change repaints only the lanes.
        std::function<void(bool)> setDigitalRedrawOnly;
    };

    // spanLock and lockedSpan are the window's SpanLock and LockedSpan; they
    // must outlive this object (the window owns both).
    MainEditing(QWidget* window, const MainControls& controls, bool& spanLock, double& lockedSpan,
                Hooks hooks);

    // ---- the handlers, by the names the window's events map to ----
    void Wave_MouseDown(QWidget* picture, Qt::MouseButton button, Qt::KeyboardModifiers shift, double x,
                        double y);
    void Wave_MouseMove(QWidget* picture, double x, double y);
    void Pict_Wave_MouseUp(double x, double y);
    // Backspace in interpolation mode deletes the selected point.
    void Pict_Wave_KeyPress(int key);
    void Pict_Digital_MouseUp(double x, double y);
    void Frm_Digital_MouseMove();
    void Check_Marker_Cursor(QWidget* picture, double x, double y);
    void Txt_Start_X_LostFocus();
    void Txt_End_X_LostFocus();
    void Txt_Scope_LostFocus();
    void Btn_Pattern_Click(int index);
    // A marker or span entry left, or taken before an action of the window:
    // false when the typed position was refused and the stored one shows
    // again. An entry passed through without typing keeps its position.
    bool leaveEntry(QObject* entry);

    // ---- state the window's drawing reads ----
    bool MarkerDragging = false;
    int16_t DraggedMarker = kMarkerA;
    DigitalRows Rows;  // SelectedRows, DragSourceRow

    uint32_t SelectedRows() const { return Rows.SelectedRows; }

    // The interpolation points on Pict_Wave while the interpolation tool is
    // open (ActiveWindowId 2): picking, dragging and their overlay.
    SplinePicking Picking;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPointer(QWidget* picture, PicturePointer pointer);
    void moveFocusOnEnter(QObject* watched);
    void rowsChanged();
    // The read-outs after a marker edit: the other marker's first when it
    // moved along, then the edited one's.
    void showMarkerTexts(int16_t marker, const MarkerChange& change);
    // A typed marker: applied (true), or the stored value shown again.
    bool enterMarker(QLineEdit* edit, int16_t marker);
    void redrawAfterEdit();
    QWidget* nextAfterEndX() const;

    QPointer<QWidget> window_;
    const MainControls c_;
    bool& spanLock_;
    double& lockedSpan_;
    Hooks hooks_;
    QPointer<QWidget> pictWave_, pictDigital_, frmDigital_;
    QPointer<QLineEdit> startX_, endX_, scope_, pattern_;
};

class MainWindow;

// Attaches the editing to the program's main window, with the window's
// drawing, marker read-outs and undo copy. Call once its controls and its
// wave view exist; the window owns the result.
MainEditing* attachMainEditing(MainWindow* window);
