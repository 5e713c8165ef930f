// The main window's resize arithmetic, without widgets: where the view
// frames, the marker panels and the controls inside the frames go for a
// given client size, and the smallest outer size the window accepts.
//
// Geometry is in pixels. Controls inside a frame are relative to that frame,
// the picture surfaces relative to their container. The distances that keep
// the controls inside the frames anchored are fixed in twips (1/1440 inch),
// so they are converted with the screen's resolution.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <map>

// Every control the layout moves, by objectName ("HScroll(1)" for an array
// element), with its current geometry.
using ControlRects = std::map<QString, QRect>;

struct MainLayoutInput {
    QSize client;               // the window's client area, pixels
    double dpi = 96.0;          // logical dots per inch of the window
    int pictureFrameWidth = 2;  // border of the picture containers, pixels
};

// The names of every control the layout reads or writes.
const QStringList& mainLayoutControlNames();

// Pixels for a distance in twips at the given resolution (halves to even).
int twipsToPixels(double twips, double dpi);
double pixelsToTwips(double pixels, double dpi);

// Lays the controls out for the client size. `rects` must hold every name of
// mainLayoutControlNames(); the geometry of the controls that only keep their
// place is read from it. Returns the right end (X2) of the line at the top.
int layoutMainWindow(ControlRects& rects, const MainLayoutInput& input);

// The smallest outer window: 9200 x 6230 twips. An outer size below it in
// either direction grows to it; a larger one is returned unchanged.
inline constexpr double kMinOuterWidthTwips = 9200.0;
inline constexpr double kMinOuterHeightTwips = 6230.0;
QSize minimumOuterSize(QSize outer, double dpi);
