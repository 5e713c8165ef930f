// The editing's hooks into the main window and its wave view.
#include "EditCommands.h"
#include "MainEditing.h"
#include "MainWindow.h"
#include "WaveView.h"
#include "WaveViewController.h"

namespace {

QPointer<MainEditing> attached;

}  // namespace

MainEditing* mainEditing() { return attached.data(); }

MainEditing* attachMainEditing(MainWindow* window) {
    if (!window) return nullptr;
    MainEditing::Hooks hooks;
    // The wave view draws the selected rows; it learns them before each drawing.
    hooks.drawWave = [window] {
        if (WaveViewController* view = WaveViewController::instance()) {
            if (MainEditing* editing = mainEditing()) view->setSelectedRows(int32_t(editing->SelectedRows()));
            view->Draw_Wave();
            return;
        }
        window->Draw_Wave();
    };
    hooks.setTextMarkA = [window] {
        if (WaveViewController* view = WaveViewController::instance())
            view->SetText_MarkA();
        else
            window->SetText_MarkA();
    };
    hooks.setTextMarkB = [window] {
        if (WaveViewController* view = WaveViewController::instance())
            view->SetText_MarkB();
        else
            window->SetText_MarkB();
    };
    hooks.moveMarker = [window](QWidget* picture) {
        if (WaveViewController* view = WaveViewController::instance())
            view->Move_Marker(picture);
        else
            window->Draw_Wave();
    };
    hooks.saveUndo = [] { Save_Undo(); };
    hooks.setDigitalRedrawOnly = [](bool on) { DigitalRedrawOnly = on; };
    attached = new MainEditing(window, window->SpanLock, window->LockedSpan, std::move(hooks));
    return attached.data();
}
