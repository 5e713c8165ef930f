// The main window's wave view at work: the zoom lists, the scroll bars and
// axis labels, the drawing of both pictures with their markers, the marker
// read-outs and the Edit menu. It finds the window's controls by their
// names (Pict_Wave, HScroll(1), Comb_XZoom(0), Txt_Start_X, Menu_Undo...),
// so the window only creates it:
//
//   waveView_ = new WaveViewController(this);   // after the controls exist
//   waveView_->startView();                    // at load, once the state is set
//
// The pictures keep their drawing in an image each; their widgets only copy
// it to the screen. The window's menu shortcuts win over a focused text box.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "Grid.h"
#include "ViewWindow.h"
#include "WaveView.h"

class QAction;
class QComboBox;
class QScrollBar;
class QWidget;
class QtDrawCtx;

class WaveViewController : public QObject {
    Q_OBJECT
public:
    // Connects the window's controls; the window owns the controller.
    explicit WaveViewController(QWidget* mainWindow);
    ~WaveViewController() override;

    // ---- view window, zoom and scroll ----
    // The start-up values: zoom 1:1 on both axes, scroll bars at 0 and
    // disabled, the axis labels of the current ViewWindow.
    void startView();
    // After a wave file is opened or imported: the whole memory at 1:1.
    void resetZoom();
    void Comb_XZoom_Click(int16_t index);
    void Comb_YZoom_Click();
    void Hrizontal_Scroll(int16_t index);
    void Vertical_Scroll();
    void showAxisLabels();
    int32_t zoomX() const { return zoomX_; }
    int32_t zoomY() const { return zoomY_; }

    // ---- drawing and markers ----
    // Redraws the visible picture from the current state.
    void Draw_Wave();
    // Draws the grid and the zero line over the wave picture.
    void Draw_Grid_Wave();
    // Draws the markers of the current wave over a picture (Pict_Wave or
    // Pict_Digital) without redrawing the wave.
    void Draw_Marker(QWidget* picture);
    // Moves the markers drawn last to the current marker positions.
    void Move_Marker(QWidget* picture);
    void SetText_MarkA();
    void SetText_MarkB();

    WavePicture& wavePicture() { return wavePicture_; }
    WavePicture& digitalPicture() { return digitalPicture_; }
    // The selected rows of the digital view (bit r: row r).
    int32_t selectedRows() const { return selectedRows_; }
    void setSelectedRows(int32_t rows) { selectedRows_ = rows; }
    // The grid painter of the window (the controller's own until set).
    void setGridPainter(const Grid* grid) { gridPainter_ = grid ? grid : &ownGrid_; }
    // Draws the interpolation points while that tool is open.
    void setSplineDraw(std::function<void(QtDrawCtx&)> draw) { splineDraw_ = std::move(draw); }

    // ---- Edit menu ----
    void Menu_Undo_Click();
    void Menu_Cut_Click();
    void Menu_Copy_Click();
    void Menu_Paste_Click();
    void Menu_Delete_Click();

signals:
    // The zoom factors after a zoom list changed.
    void zoomChanged(int32_t zoomX, int32_t zoomY);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* control(const QString& name) const;
    QAction* action(const QString& name) const;
    void setControlText(const QString& name, const QString& text) const;
    bool digitalShown() const;
    bool patternHasFocus() const;
    bool menuShortcut(const QKeySequence& keys) const;
    void fitPicture(QWidget* widget, WavePicture& picture);
    void applyHorizontal(const ScrollSetting& setting);
    void afterWaveEdit();

    QWidget* window_;
    QPointer<QWidget> pictWave_, pictDigital_;
    QPointer<QComboBox> xZoom_[2], yZoom_;
    QPointer<QScrollBar> hScroll_[2], vScroll_;
    WavePicture wavePicture_;
    WavePicture digitalPicture_;
    Grid ownGrid_;
    const Grid* gridPainter_ = &ownGrid_;
    std::function<void(QtDrawCtx&)> splineDraw_;
    int32_t zoomX_ = 1;
    int32_t zoomY_ = 1;
    int32_t selectedRows_ = 0;
};
