// The editing's hooks into the main window and its wave view.

#include "MainEditing.h"
#include "MainWindow.h"
#include "PicturePixels.h"
#include "WaveView.h"
#include "WaveViewController.h"
#include "core/EditorState.h"
#include "qtdrawctx.h"

MainEditing* attachMainEditing(MainWindow* window) {
    if (!window) return nullptr;
    MainEditing::Hooks hooks;
    // The wave view draws the selected rows; it learns them before each drawing.
    hooks.drawWave = [window] {
        WaveViewController* view = window->waveView();
        if (MainEditing* editing = window->editing()) view->setSelectedRows(int32_t(editing->SelectedRows()));
        view->Draw_Wave();
    };
    hooks.setTextMarkA = [window] { window->SetText_MarkA(); };
    hooks.setTextMarkB = [window] { window->SetText_MarkB(); };
    hooks.moveMarker = [window](QWidget* picture) { window->waveView()->Move_Marker(picture); };
    hooks.saveUndo = [] { Save_Undo(); };
    hooks.setDigitalRedrawOnly = [](bool on) { DigitalRedrawOnly = on; };
    auto* editing =
        new MainEditing(window, window->controls(), window->SpanLock, window->LockedSpan, std::move(hooks));
    // The points drawn over the wave while the interpolation tool is open.
    QWidget* picture = window->controls().Pict_Wave;
    window->waveView()->setSplineDraw([editing, picture](QtDrawCtx& dc) {
        if (picture == nullptr) return;
        editing->Picking.Spline_Draw(dc.ctx(), pictureExtent(picture->width()),
                                     pictureExtent(picture->height()));
    });
    return editing;
}
