/*
 * Keeps the zoom lists, scroll bars, axis labels and the global ViewWindow in step and redraws the
 * picture that is shown. A zoom or scroll handler computes new bounds from its control, brings the
 * twin control in line with signals blocked, then refreshes the labels and calls Draw_Wave, which
 * gathers the global state into a drawing description. The Edit menu handlers act on the pattern
 * text box when it has the focus and otherwise on the wave. startView sets the controls without
 * drawing and reads DeviceInfo and BlockCount, so these have to be set before it.
 */
#include "WaveViewController.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include "EditCommands.h"
#include "MainWindow.h"
#include "core/ListFill.h"
#include "core/Messages.h"
#include "core/TextBoxHelpers.h"
#include "core/UnitConv.h"
#include "core/state.h"
#include "qtdrawctx.h"

namespace {

// Index of the twin control; valid for 0 and 1 alone, which the callers check.
int16_t other(int16_t index) { return static_cast<int16_t>(1 - index); }

}  // namespace

// The connections have this object as their receiver or context, so they end with it. The pictures
// are attached by address, so the images of the picture boxes have to stay where they are while
// the controller lives.
WaveViewController::WaveViewController(QWidget* mainWindow, const MainControls& controls)
    : QObject(mainWindow), window_(mainWindow), c_(controls) {
    for (int16_t i = 0; i < 2; ++i) {
        connect(c_.Comb_XZoom[i], &QComboBox::currentIndexChanged, this, [this, i] { Comb_XZoom_Click(i); });
        connect(c_.HScroll[i], &QScrollBar::valueChanged, this, [this, i] { Hrizontal_Scroll(i); });
    }
    connect(c_.Comb_YZoom, &QComboBox::currentIndexChanged, this, [this] { Comb_YZoom_Click(); });
    connect(c_.VScroll, &QScrollBar::valueChanged, this, [this] { Vertical_Scroll(); });
    // A picture box keeps its own image and shows it; the drawing goes there.
    wavePicture_.attach(&c_.Pict_Wave->image());
    digitalPicture_.attach(&c_.Pict_Digital->image());
    for (QWidget* picture : {static_cast<QWidget*>(c_.Pict_Wave), static_cast<QWidget*>(c_.Pict_Digital)})
        picture->installEventFilter(this);

    const std::pair<QAction*, void (WaveViewController::*)()> menu[] = {
        {c_.Menu_Undo, &WaveViewController::Menu_Undo_Click},
        {c_.Menu_Cut, &WaveViewController::Menu_Cut_Click},
        {c_.Menu_Copy, &WaveViewController::Menu_Copy_Click},
        {c_.Menu_Paste, &WaveViewController::Menu_Paste_Click},
        {c_.Menu_Delete, &WaveViewController::Menu_Delete_Click},
    };
    for (const auto& [item, handler] : menu) connect(item, &QAction::triggered, this, handler);
    // The menu shortcuts have to reach the menu while a text box has the
    // focus: the box would otherwise take Ctrl+C, Ctrl+V, Ctrl+A... itself.
    qApp->installEventFilter(this);
}

WaveViewController::~WaveViewController() {
    // qApp is null once the application object is gone.
    if (qApp) qApp->removeEventFilter(this);
}

// True also while the main window itself is hidden, so the right picture is chosen before the
// window appears.
bool WaveViewController::digitalShown() const { return c_.Frm_Digital->isVisibleTo(window_); }

// Asks the window, not the application, for its focus widget, so the answer holds while another
// window is active.
bool WaveViewController::patternHasFocus() const { return window_->focusWidget() == c_.Txt_Pattern; }

// ---- view window, zoom and scroll ----------------------------------------

void WaveViewController::startView() {
    zoomX_ = 1;
    zoomY_ = 1;
    for (QComboBox* combo : {c_.Comb_XZoom[0], c_.Comb_XZoom[1], c_.Comb_YZoom}) Select_Quietly(combo, 0);
    {
        // Without the blocker a change of value would run Vertical_Scroll, which can move
        // ViewWindow and draw.
        const QSignalBlocker block(c_.VScroll);
        c_.VScroll->setRange(0, 32767);
        c_.VScroll->setValue(0);
        c_.VScroll->setSingleStep(1);
        c_.VScroll->setEnabled(false);
    }
    const int maximum = horizontalScrollStartMaximum(DeviceInfo.MemorySize, BlockCount);
    for (QScrollBar* bar : c_.HScroll) {
        const QSignalBlocker block(bar);
        bar->setRange(0, maximum);
        bar->setValue(0);
        bar->setSingleStep(1);
        bar->setEnabled(false);
    }
    showAxisLabels();
}

void WaveViewController::resetZoom() {
    ViewWindow.XStart = 0;
    ViewWindow.XEnd = DeviceInfo.MemorySize;
    // The bounds are reset before the handlers run because yZoomFor is handed ViewWindow; YStart
    // is set from its outcome in Comb_YZoom_Click.
    ViewWindow.YEnd = kViewCodeBottom;
    showAxisLabels();
    // Each list's own handler brings scroll bars, window and labels in line;
    // a list already at 1:1 raises nothing, so the handlers run here.
    for (QComboBox* combo : {c_.Comb_XZoom[0], c_.Comb_XZoom[1], c_.Comb_YZoom}) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(0);
    }
    // One horizontal handler is enough: it selects the same item in the other list and sets both
    // bars.
    Comb_XZoom_Click(1);
    Comb_YZoom_Click();
}

void WaveViewController::applyHorizontal(const ScrollSetting& setting) {
    for (QScrollBar* bar : c_.HScroll) {
        const QSignalBlocker block(bar);
        // A disabled setting leaves range and page step as they were. When enabled, the range has
        // to precede setValue, which clamps to it.
        if (setting.enabled) {
            bar->setRange(0, setting.maximum);
            bar->setPageStep(setting.pageStep);
        }
        bar->setValue(setting.position);
        bar->setEnabled(setting.enabled);
    }
}

void WaveViewController::Comb_XZoom_Click(int16_t index) {
    if (ControlsUpdating || index < 0 || index > 1) return;
    const int item = c_.Comb_XZoom[index]->currentIndex();
    if (item < 0) return;
    // Read before applyHorizontal changes the bar, so the new zoom starts from the old position.
    const int position = c_.HScroll[index]->value();
    const XZoomOutcome outcome = xZoomFor(item, position, DeviceInfo.MemorySize, BlockCount);
    zoomX_ = outcome.zoomX;
    Select_Quietly(c_.Comb_XZoom[other(index)], item);
    applyHorizontal(outcome.scroll);
    ViewWindow.XStart = outcome.xStart;
    ViewWindow.XEnd = outcome.xEnd;
    showAxisLabels();
    Draw_Wave();
}

void WaveViewController::Comb_YZoom_Click() {
    if (ControlsUpdating) return;
    const int item = c_.Comb_YZoom->currentIndex();
    if (item < 0) return;
    const YZoomOutcome outcome = yZoomFor(item, c_.VScroll->value(), ViewWindow);
    zoomY_ = outcome.zoomY;
    {
        // zoomY_ is already new here while ViewWindow still has the old bounds, so Vertical_Scroll
        // must not run in between.
        const QSignalBlocker block(c_.VScroll);
        c_.VScroll->setRange(0, outcome.scroll.maximum);
        if (outcome.scroll.enabled) c_.VScroll->setPageStep(outcome.scroll.pageStep);
        c_.VScroll->setValue(outcome.scroll.position);
        c_.VScroll->setEnabled(outcome.scroll.enabled);
    }
    ViewWindow.YStart = outcome.yStart;
    ViewWindow.YEnd = outcome.yEnd;
    showAxisLabels();
    Draw_Wave();
}

void WaveViewController::Hrizontal_Scroll(int16_t index) {
    if (index < 0 || index > 1) return;
    const int v = c_.HScroll[index]->value();
    // horizontalScrollTo writes the new bounds into ViewWindow itself; on false the labels and the
    // picture are left as they are.
    if (!horizontalScrollTo(v, zoomX_, DeviceInfo.MemorySize, BlockCount, ViewWindow)) return;
    {
        // Unblocked, the twin bar would call this handler again with its own index.
        const QSignalBlocker block(c_.HScroll[other(index)]);
        c_.HScroll[other(index)]->setValue(v);
    }
    showAxisLabels();
    Draw_Wave();
}

void WaveViewController::Vertical_Scroll() {
    if (!verticalScrollTo(c_.VScroll->value(), zoomY_, ViewWindow)) return;
    showAxisLabels();
    Draw_Wave();
}

void WaveViewController::showAxisLabels() {
    const AxisLabelTexts t = axisLabelTexts(ViewWindow);
    for (int i = 0; i < 2; ++i) {
        c_.Label_Start[i]->setText(t.start);
        c_.Label_End[i]->setText(t.end);
    }
    c_.Label_W_Max->setText(t.top);
    c_.Label_W_Offs->setText(t.centre);
    c_.Label_W_Min->setText(t.bottom);
}

// ---- drawing and markers ----------------------------------------------------

void WaveViewController::fitPicture(QWidget* widget, WavePicture& picture) {
    // Resizing clears the picture and forgets its markers, so it is done only when the size
    // differs, and the caller has to draw afterwards.
    if (widget && picture.size() != widget->contentsRect().size())
        picture.resize(widget->contentsRect().size());
}

// Draws the shown picture alone; the hidden one goes stale until its Show event redraws it. The
// input comes from globals, controls and members, so a caller changes those first and then calls
// this.
void WaveViewController::Draw_Wave() {
    const EditRange markers = EditRanges[CurWave];
    if (!digitalShown()) {
        fitPicture(c_.Pict_Wave, wavePicture_);
        WaveDrawing drawing;
        drawing.wave = WaveHandle[CurWave];
        drawing.view = ViewWindow;
        drawing.markers = markers;
        drawing.grid = c_.Menu_Grid->isChecked();
        drawing.gridPainter = gridPainter_;
        drawing.clear = !DigitalRedrawOnly;
        if (ActiveWindowId == kWindowInterpolation && splineDraw_) drawing.overlay = splineDraw_;
        drawWavePicture(wavePicture_, drawing);
        if (c_.Pict_Wave) c_.Pict_Wave->update();
    } else {
        fitPicture(c_.Pict_Digital, digitalPicture_);
        DigitalDrawing drawing;
        drawing.wave = WaveHandle[CurWave];
        drawing.view = ViewWindow;
        drawing.markers = markers;
        drawing.dataBitMask = static_cast<int32_t>(DeviceInfo.DataBitMask & 0xFFFF);
        drawing.selectedRows = selectedRows_;
        drawing.redrawOnly = DigitalRedrawOnly;
        drawDigitalPicture(digitalPicture_, drawing);
        if (c_.Pict_Digital) c_.Pict_Digital->update();
    }
    // The flag holds for one redraw, whichever picture was drawn.
    DigitalRedrawOnly = false;
}

// Adds the grid and zero line on top of the present pixels, without clearing and without wave or
// markers. After a change of size the picture is blank apart from them.
void WaveViewController::Draw_Grid_Wave() {
    fitPicture(c_.Pict_Wave, wavePicture_);
    if (wavePicture_.image().isNull()) return;
    WaveDrawing drawing;
    drawing.view = ViewWindow;
    drawing.grid = c_.Menu_Grid->isChecked();
    drawing.gridPainter = gridPainter_;
    {
        QtDrawCtx dc(wavePicture_.image());
        drawWaveGrid(dc, drawing, wavePicture_.size());
    }
    if (c_.Pict_Wave) c_.Pict_Wave->update();
}

void WaveViewController::Draw_Marker(QWidget* picture) {
    WavePicture& target = picture == c_.Pict_Digital ? digitalPicture_ : wavePicture_;
    // Inverts on top of what is there. For markers already drawn use Move_Marker, as repeating the
    // same lines would remove them.
    target.drawMarkers(EditRanges[CurWave], ViewWindow);
    if (picture) picture->update();
}

void WaveViewController::Move_Marker(QWidget* picture) {
    WavePicture& target = picture == c_.Pict_Digital ? digitalPicture_ : wavePicture_;
    target.moveMarkers(EditRanges[CurWave], ViewWindow);
    if (picture) picture->update();
}

void WaveViewController::SetText_MarkA() {
    const MarkerTexts t = markerTexts(EditRanges[CurWave].MarkA);
    // The span depends on both markers, so either setter refreshes it.
    c_.Txt_Scope->setText(markerSpanText());
    c_.Txt_Start_Y->setText(t.y);
    c_.Txt_Start_X->setText(t.x);
}

void WaveViewController::SetText_MarkB() {
    const MarkerTexts t = markerTexts(EditRanges[CurWave].MarkB);
    c_.Txt_Scope->setText(markerSpanText());
    c_.Txt_End_Y->setText(t.y);
    c_.Txt_End_X->setText(t.x);
}

// ---- Edit menu ---------------------------------------------------------------

void WaveViewController::afterWaveEdit() {
    SetText_MarkA();
    SetText_MarkB();
    Draw_Wave();
}

void WaveViewController::Menu_Undo_Click() {
    Toggle_Undo();
    // The levels at the markers belong to the wave now shown, so they are
    // read again with the positions; keeping the old ones would show values
    // the wave no longer has.
    SetText_MarkA();
    SetText_MarkB();
    Draw_Wave();
}

void WaveViewController::Menu_Copy_Click() {
    // The event filter hands the text box's shortcuts to the menu, so the text commands have to be
    // served from here.
    if (patternHasFocus()) return Copy_Text(window_->focusWidget());
    const int32_t result = Copy_WaveToClipboard();
    if (result > 0) Show_ErrMessage(result);
}

void WaveViewController::Menu_Cut_Click() {
    if (patternHasFocus()) return Cut_Text(window_->focusWidget());
    const int32_t result = Copy_WaveToClipboard();
    if (result > 0) Show_ErrMessage(result);
    Menu_Delete_Click();
}

void WaveViewController::Menu_Delete_Click() {
    if (patternHasFocus()) return Delete_Text(window_->focusWidget());
    deleteSelection();
    afterWaveEdit();
}

void WaveViewController::Menu_Paste_Click() {
    if (patternHasFocus()) return Paste_Text(window_->focusWidget());
    const int32_t result = pasteSelection();
    // A failed paste ends here, leaving the read-outs and the picture as they are.
    if (result > 0) {
        Show_ErrMessage(result);
        return;
    }
    afterWaveEdit();
}

// ---- events --------------------------------------------------------------------

bool WaveViewController::menuShortcut(const QKeySequence& keys) const {
    // The actions are searched at each call, so a changed shortcut or enabled state counts at
    // once. A disabled item leaves its keys to the text box, and the first key of a longer
    // sequence, a partial match, is not taken.
    for (const QAction* a : window_->findChildren<QAction*>())
        if (a->isEnabled() && !a->shortcut().isEmpty() &&
            a->shortcut().matches(keys) == QKeySequence::ExactMatch)
            return true;
    return false;
}

bool WaveViewController::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            auto* widget = qobject_cast<QWidget*>(watched);
            // The filter is installed on the application and sees the events of other windows too;
            // those, dialogs for example, go on untouched.
            if (widget == nullptr || widget->window() != window_) break;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!menuShortcut(QKeySequence(key->keyCombination()))) break;
            event->ignore();  // not taken by the box: the menu's shortcut runs
            // True stops the event before it reaches the text box, which could accept it and so
            // keep the key.
            return true;
        }
        case QEvent::Show: {
            // The picture may be out of date after being hidden. The event still goes on to the
            // widget.
            if (watched == c_.Pict_Wave || watched == c_.Pict_Digital) Draw_Wave();
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
