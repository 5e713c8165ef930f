// Drawing of the main window's two pictures into persistent images: the wave
// picture (grid, zero line, wave, markers) and the digital picture (16 bit
// lanes, markers), and the marker read-out texts. A picture's widget only
// copies its image to the screen; everything is drawn here, when the wave,
// the view or the markers change.
//
// The markers are lines drawn in invert mode over the finished picture, so
// they can be moved without redrawing the wave: drawing the same lines again
// removes them.
#pragma once

#include <QImage>
#include <QLine>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/state.h"

class Grid;
class QtDrawCtx;

// True makes the next digital redraw draw over the picture without clearing
// it and without markers; the redraw sets it back to false.
extern bool DigitalRedrawOnly;

// Colours 0x00BBGGRR.
inline constexpr uint32_t kWavePenColour = 0xFF0000;           // blue: the wave and the marker pen
inline constexpr uint32_t kZeroLineColour = 0xFFFFFF;          // white
inline constexpr uint32_t kViewBackground = 0x000000;          // black
inline constexpr uint32_t kDigitalLaneColour = 0xFF0000;       // a lane of a bit the model has
inline constexpr uint32_t kDigitalMissingColour = 0x000000;    // a lane of a bit it lacks
inline constexpr uint32_t kDigitalSelectedColour = 0xFFFF00;   // selected, between the markers
inline constexpr uint32_t kDigitalSelectedMissing = 0x008000;  // the same for a missing bit

// One picture: its image and the marker lines last drawn on it. The image
// is the picture's own, or one that a picture widget keeps and shows.
class WavePicture {
public:
    WavePicture() = default;
    WavePicture(const WavePicture&) = delete;
    WavePicture& operator=(const WavePicture&) = delete;
    // Draws into `image` from now on (nullptr: into the picture's own).
    void attach(QImage* image);

    // A new size clears the picture; the marker lines are forgotten.
    void resize(QSize size);
    QSize size() const { return image_->size(); }
    int width() const { return image_->width(); }
    int height() const { return image_->height(); }
    const QImage& image() const { return *image_; }
    QImage& image() { return *image_; }

    // Fills the picture with its background; the marker lines are gone.
    void clear();

    // Draws markers A and B of `range` over the view (the picture's whole
    // width shows view.XStart .. view.XEnd) in invert mode and remembers the
    // lines and the columns. A marker outside the view draws nothing, but
    // its column is remembered.
    void drawMarkers(const EditRange& range, const ViewWindowRange& view);
    // Removes the lines of the last marker drawing and draws the markers
    // at their new places; the rest of the picture stays as it is.
    void moveMarkers(const EditRange& range, const ViewWindowRange& view);
    // Removes the marker lines (inverts them again) and forgets them.
    void eraseMarkers();

    int markAPixel() const { return markAPixel_; }
    int markBPixel() const { return markBPixel_; }
    // The marker lines on the picture now, each from p1 to p2 inclusive.
    const std::vector<QLine>& markerLines() const { return markerLines_; }

private:
    void invertLines(const std::vector<QLine>& lines);

    QImage own_;
    QImage* image_ = &own_;
    std::vector<QLine> markerLines_;
    int markAPixel_ = 0;
    int markBPixel_ = 0;
};

// The column of a marker: ceil((mark - XStart) x width / (XEnd - XStart)).
int markerColumn(double mark, const ViewWindowRange& view, int width);

struct WaveDrawing {
    intptr_t wave = 0;
    ViewWindowRange view;
    EditRange markers;
    bool grid = true;                   // the grid menu item is checked
    const Grid* gridPainter = nullptr;  // draws the grid lines when grid is set
    bool clear = true;                  // false draws over what is there
    // Drawn after the wave and before the markers (the interpolation points).
    std::function<void(QtDrawCtx&)> overlay;
};

// The whole wave picture: background, grid, zero line, wave, overlay,
// markers.
void drawWavePicture(WavePicture& picture, const WaveDrawing& drawing);

// The grid and the zero line of the wave picture. The zero line is drawn
// only while code 0 lies inside the visible code range.
void drawWaveGrid(QtDrawCtx& dc, const WaveDrawing& drawing, QSize size);

struct DigitalDrawing {
    intptr_t wave = 0;
    ViewWindowRange view;
    EditRange markers;
    int32_t dataBitMask = 0xFFFF;  // the bits the model has
    int32_t selectedRows = 0;      // bit r: row r (bit 15 - r) is selected
    bool redrawOnly = false;       // draw over the picture, no clear, no markers
};

// The digital picture: 16 lanes, row r showing bit 15 - r.
void drawDigitalPicture(WavePicture& picture, const DigitalDrawing& drawing);

// The centre line of a tool's preview picture, in white.
void Draw_PictureGrid(QImage& picture);

// The marker read-outs in the current units.
struct MarkerTexts {
    QString x;  // Txt_Start_X / Txt_End_X
    QString y;  // Txt_Start_Y / Txt_End_Y: the sample at the marker (sample 0 at MemorySize)
};
MarkerTexts markerTexts(double mark);
// Txt_Scope: the span MarkB - MarkA of the current selection, as a span.
QString markerSpanText();
