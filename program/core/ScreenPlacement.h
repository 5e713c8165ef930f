// Where a window opens: at its saved position while a screen shows it, else
// where a user expects it (over or beside the main window), whole and inside
// the screen's available area (the part that panels and docks leave free).
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

// Where a window without a usable saved position goes.
enum class WindowAnchoring {
    // Centred over the main window (the tools and dialogs); at the top left
    // of the screen when there is no main window (the main window itself).
    CentredOverMain,
    // Beside the main window, on the side with room (a tool that stays open
    // next to the main window and works on it).
    BesideMain,
};

struct WindowPlacementRequest {
    // The frame's top-left corner as saved; nothing when no usable position
    // is saved.
    std::optional<QPoint> saved;
    // The outer size the window asks for (its frame included).
    QSize frameSize;
    // The main window's frame; empty when there is no main window to go by.
    QRect mainFrame;
    WindowAnchoring anchoring = WindowAnchoring::CentredOverMain;
    // The available areas of all screens, and the primary screen's.
    QList<QRect> availableAreas;
    QRect primaryArea;
};

// The frame rectangle the window opens with. A saved position is kept while
// the frame there meets the available area of some screen (also in part, as
// the user left it), only brought down to the top of the area that shows
// most of it when its title bar would lie above; otherwise, and when
// nothing is saved, the window is placed by its anchoring, on the main
// window's screen, its frame moved and
// if need be shrunk to lie inside that screen's available area. Without any
// screen the saved corner, or the main window's centre, stays as computed.
QRect placedWindowFrame(const WindowPlacementRequest& request);

// Sizes and moves a top-level window by placedWindowFrame: at least at its
// size hint, at `saved` (the frame's corner) or by `anchoring`, against the
// program's main window. A window not shown yet is placed again as it is
// shown, when its fonts and texts are final and the main window is where the
// user left it. The window is positioned by its frame, so the window
// manager's title bar stays on the screen.
void placeWindowOnScreen(QWidget* window, std::optional<QPoint> saved, WindowAnchoring anchoring);
