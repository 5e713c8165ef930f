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
#include "core/Messages.h"
#include "core/TextBoxHelpers.h"
#include "core/UnitConv.h"
#include "core/state.h"
#include "qtdrawctx.h"

namespace {

int16_t other(int16_t index) { return static_cast<int16_t>(1 - index); }

}  // namespace

WaveViewController::WaveViewController(QWidget* mainWindow) : QObject(mainWindow), window_(mainWindow) {
    pictWave_ = control(QStringLiteral("Pict_Wave"));
    pictDigital_ = control(QStringLiteral("Pict_Digital"));
    for (int16_t i = 0; i < 2; ++i) {
        xZoom_[i] = qobject_cast<QComboBox*>(control(QStringLiteral("Comb_XZoom(%1)").arg(i)));
        hScroll_[i] = qobject_cast<QScrollBar*>(control(QStringLiteral("HScroll(%1)").arg(i)));
        if (xZoom_[i])
            connect(xZoom_[i], &QComboBox::currentIndexChanged, this, [this, i] { Comb_XZoom_Click(i); });
        if (hScroll_[i])
            connect(hScroll_[i], &QScrollBar::valueChanged, this, [this, i] { Hrizontal_Scroll(i); });
    }
    yZoom_ = qobject_cast<QComboBox*>(control(QStringLiteral("Comb_YZoom")));
    vScroll_ = qobject_cast<QScrollBar*>(control(QStringLiteral("VScroll")));
    if (yZoom_) connect(yZoom_, &QComboBox::currentIndexChanged, this, [this] { Comb_YZoom_Click(); });
    if (vScroll_) connect(vScroll_, &QScrollBar::valueChanged, this, [this] { Vertical_Scroll(); });
    // A picture box keeps its own image and shows it; the drawing goes there.
    // Any other widget shows the controller's image.
    if (auto* box = qobject_cast<PictureBox*>(pictWave_.data())) wavePicture_.attach(&box->image());
    if (auto* box = qobject_cast<PictureBox*>(pictDigital_.data())) digitalPicture_.attach(&box->image());
    for (QWidget* picture : {pictWave_.data(), pictDigital_.data()})
        if (picture) picture->installEventFilter(this);

    const std::pair<const char*, void (WaveViewController::*)()> menu[] = {
        {"Menu_Undo", &WaveViewController::Menu_Undo_Click},
        {"Menu_Cut", &WaveViewController::Menu_Cut_Click},
        {"Menu_Copy", &WaveViewController::Menu_Copy_Click},
        {"Menu_Paste", &WaveViewController::Menu_Paste_Click},
        {"Menu_Delete", &WaveViewController::Menu_Delete_Click},
    };
    for (const auto& [name, handler] : menu)
        if (QAction* a = action(QString::fromLatin1(name))) connect(a, &QAction::triggered, this, handler);
    // The menu shortcuts have to reach the menu while a text box has the
    // focus: the box would otherwise take Ctrl+C, Ctrl+V, Ctrl+A... itself.
    qApp->installEventFilter(this);
}

WaveViewController::~WaveViewController() {
    if (qApp) qApp->removeEventFilter(this);
}

QWidget* WaveViewController::control(const QString& name) const {
    return window_ ? window_->findChild<QWidget*>(name) : nullptr;
}

QAction* WaveViewController::action(const QString& name) const {
    return window_ ? window_->findChild<QAction*>(name) : nullptr;
}

void WaveViewController::setControlText(const QString& name, const QString& text) const {
    QWidget* w = control(name);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
}

bool WaveViewController::digitalShown() const {
    QWidget* frame = control(QStringLiteral("Frm_Digital"));
    return frame != nullptr && frame->isVisibleTo(window_);
}

bool WaveViewController::patternHasFocus() const {
    QWidget* focus = window_ ? window_->focusWidget() : nullptr;
    return focus != nullptr && focus->objectName() == QLatin1String("Txt_Pattern");
}

// ---- view window, zoom and scroll ----------------------------------------

void WaveViewController::startView() {
    zoomX_ = 1;
    zoomY_ = 1;
    emit zoomChanged(zoomX_, zoomY_);
    for (QComboBox* combo : {xZoom_[0].data(), xZoom_[1].data(), yZoom_.data()}) {
        if (!combo) continue;
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
    if (vScroll_) {
        const QSignalBlocker block(vScroll_);
        vScroll_->setRange(0, 32767);
        vScroll_->setValue(0);
        vScroll_->setSingleStep(1);
        vScroll_->setEnabled(false);
    }
    const int maximum = horizontalScrollStartMaximum(DeviceInfo.MemorySize, BlockCount);
    for (QScrollBar* bar : {hScroll_[0].data(), hScroll_[1].data()}) {
        if (!bar) continue;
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
    ViewWindow.YEnd = kViewCodeBottom;
    showAxisLabels();
    // Each list's own handler brings scroll bars, window and labels in line;
    // a list already at 1:1 raises nothing, so the handlers run here.
    for (QComboBox* combo : {xZoom_[0].data(), xZoom_[1].data(), yZoom_.data()}) {
        if (!combo) continue;
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(0);
    }
    Comb_XZoom_Click(1);
    Comb_YZoom_Click();
}

void WaveViewController::applyHorizontal(const ScrollSetting& setting) {
    for (QScrollBar* bar : {hScroll_[0].data(), hScroll_[1].data()}) {
        if (!bar) continue;
        const QSignalBlocker block(bar);
        if (setting.enabled) {
            bar->setRange(0, setting.maximum);
            bar->setPageStep(setting.pageStep);
        }
        bar->setValue(setting.position);
        bar->setEnabled(setting.enabled);
    }
}

void WaveViewController::Comb_XZoom_Click(int16_t index) {
    if (ControlsUpdating || index < 0 || index > 1 || !xZoom_[index]) return;
    const int item = xZoom_[index]->currentIndex();
    if (item < 0) return;
    const int position = hScroll_[index] ? hScroll_[index]->value() : 0;
    const XZoomOutcome outcome = xZoomFor(item, position, DeviceInfo.MemorySize, BlockCount);
    zoomX_ = outcome.zoomX;
    emit zoomChanged(zoomX_, zoomY_);
    if (QComboBox* twin = xZoom_[other(index)]) {
        const QSignalBlocker block(twin);
        twin->setCurrentIndex(item);
    }
    applyHorizontal(outcome.scroll);
    ViewWindow.XStart = outcome.xStart;
    ViewWindow.XEnd = outcome.xEnd;
    showAxisLabels();
    Draw_Wave();
}

void WaveViewController::Comb_YZoom_Click() {
    if (ControlsUpdating || !yZoom_) return;
    const int item = yZoom_->currentIndex();
    if (item < 0) return;
    const YZoomOutcome outcome = yZoomFor(item, vScroll_ ? vScroll_->value() : 0, ViewWindow);
    zoomY_ = outcome.zoomY;
    emit zoomChanged(zoomX_, zoomY_);
    if (vScroll_) {
        const QSignalBlocker block(vScroll_);
        vScroll_->setRange(0, outcome.scroll.maximum);
        if (outcome.scroll.enabled) vScroll_->setPageStep(outcome.scroll.pageStep);
        vScroll_->setValue(outcome.scroll.position);
        vScroll_->setEnabled(outcome.scroll.enabled);
    }
    ViewWindow.YStart = outcome.yStart;
    ViewWindow.YEnd = outcome.yEnd;
    showAxisLabels();
    Draw_Wave();
}

void WaveViewController::Hrizontal_Scroll(int16_t index) {
    if (index < 0 || index > 1 || !hScroll_[index]) return;
    const int v = hScroll_[index]->value();
    if (!horizontalScrollTo(v, zoomX_, DeviceInfo.MemorySize, BlockCount, ViewWindow)) return;
    if (QScrollBar* twin = hScroll_[other(index)]) {
        const QSignalBlocker block(twin);
        twin->setValue(v);
    }
    showAxisLabels();
    Draw_Wave();
}

void WaveViewController::Vertical_Scroll() {
    if (!vScroll_) return;
    if (!verticalScrollTo(vScroll_->value(), zoomY_, ViewWindow)) return;
    showAxisLabels();
    Draw_Wave();
}

void WaveViewController::showAxisLabels() {
    const AxisLabelTexts t = axisLabelTexts(ViewWindow);
    for (int i = 0; i < 2; ++i) {
        setControlText(QStringLiteral("Label_Start(%1)").arg(i), t.start);
        setControlText(QStringLiteral("Label_End(%1)").arg(i), t.end);
    }
    setControlText(QStringLiteral("Label_W_Max"), t.top);
    setControlText(QStringLiteral("Label_W_Offs"), t.centre);
    setControlText(QStringLiteral("Label_W_Min"), t.bottom);
}

// ---- drawing and markers ----------------------------------------------------

void WaveViewController::fitPicture(QWidget* widget, WavePicture& picture) {
    if (widget && picture.size() != widget->contentsRect().size())
        picture.resize(widget->contentsRect().size());
}

void WaveViewController::Draw_Wave() {
    const EditRange markers = EditRanges[CurWave];
    if (!digitalShown()) {
        fitPicture(pictWave_, wavePicture_);
        WaveDrawing drawing;
        drawing.wave = WaveHandle[CurWave];
        drawing.view = ViewWindow;
        drawing.markers = markers;
        const QAction* grid = action(QStringLiteral("Menu_Grid"));
        drawing.grid = grid == nullptr || grid->isChecked();
        drawing.gridPainter = gridPainter_;
        drawing.clear = !DigitalRedrawOnly;
        if (ActiveWindowId == kWindowInterpolation && splineDraw_) drawing.overlay = splineDraw_;
        drawWavePicture(wavePicture_, drawing);
        if (pictWave_) pictWave_->update();
    } else {
        fitPicture(pictDigital_, digitalPicture_);
        DigitalDrawing drawing;
        drawing.wave = WaveHandle[CurWave];
        drawing.view = ViewWindow;
        drawing.markers = markers;
        drawing.dataBitMask = static_cast<int32_t>(DeviceInfo.DataBitMask & 0xFFFF);
        drawing.selectedRows = selectedRows_;
        drawing.redrawOnly = DigitalRedrawOnly;
        drawDigitalPicture(digitalPicture_, drawing);
        if (pictDigital_) pictDigital_->update();
    }
    DigitalRedrawOnly = false;
}

void WaveViewController::Draw_Grid_Wave() {
    fitPicture(pictWave_, wavePicture_);
    if (wavePicture_.image().isNull()) return;
    WaveDrawing drawing;
    drawing.view = ViewWindow;
    const QAction* grid = action(QStringLiteral("Menu_Grid"));
    drawing.grid = grid == nullptr || grid->isChecked();
    drawing.gridPainter = gridPainter_;
    {
        QtDrawCtx dc(wavePicture_.image());
        drawWaveGrid(dc, drawing, wavePicture_.size());
    }
    if (pictWave_) pictWave_->update();
}

void WaveViewController::Draw_Marker(QWidget* picture) {
    WavePicture& target = picture == pictDigital_ ? digitalPicture_ : wavePicture_;
    target.drawMarkers(EditRanges[CurWave], ViewWindow);
    if (picture) picture->update();
}

void WaveViewController::Move_Marker(QWidget* picture) {
    WavePicture& target = picture == pictDigital_ ? digitalPicture_ : wavePicture_;
    target.moveMarkers(EditRanges[CurWave], ViewWindow);
    if (picture) picture->update();
}

void WaveViewController::SetText_MarkA() {
    const MarkerTexts t = markerTexts(EditRanges[CurWave].MarkA);
    setControlText(QStringLiteral("Txt_Scope"), markerSpanText());
    setControlText(QStringLiteral("Txt_Start_Y"), t.y);
    setControlText(QStringLiteral("Txt_Start_X"), t.x);
}

void WaveViewController::SetText_MarkB() {
    const MarkerTexts t = markerTexts(EditRanges[CurWave].MarkB);
    setControlText(QStringLiteral("Txt_Scope"), markerSpanText());
    setControlText(QStringLiteral("Txt_End_Y"), t.y);
    setControlText(QStringLiteral("Txt_End_X"), t.x);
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
    if (patternHasFocus()) return Copy_Text(window_->focusWidget());
    const int32_t result = copySelection();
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
    if (result > 0) {
        Show_ErrMessage(result);
        return;
    }
    afterWaveEdit();
}

// ---- events --------------------------------------------------------------------

bool WaveViewController::menuShortcut(const QKeySequence& keys) const {
    if (!window_) return false;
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
            if (widget == nullptr || widget->window() != window_) break;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!menuShortcut(QKeySequence(key->keyCombination()))) break;
            event->ignore();  // not taken by the box: the menu's shortcut runs
            return true;
        }
        case QEvent::Paint: {
            if ((watched != pictWave_ && watched != pictDigital_) || qobject_cast<PictureBox*>(watched))
                break;
            auto* widget = static_cast<QWidget*>(watched);
            const WavePicture& picture = watched == pictWave_ ? wavePicture_ : digitalPicture_;
            QPainter painter(widget);
            painter.drawImage(widget->contentsRect().topLeft(), picture.image());
            return true;
        }
        case QEvent::Resize: {
            if ((watched != pictWave_ && watched != pictDigital_) || qobject_cast<PictureBox*>(watched))
                break;
            // A picture of a new size is drawn afresh; the hidden one waits
            // until it is shown.
            if ((watched == pictWave_) != digitalShown()) Draw_Wave();
            break;
        }
        case QEvent::Show: {
            if (watched == pictWave_ || watched == pictDigital_) Draw_Wave();
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
