/*
 * Shows a kept image and never draws content itself: a resize blanks the image and marks it stale,
 * and the next paint asks the owner to redraw first.
 */
#include "PictureBox.h"

#include <QPainter>

namespace {

// The picture background, as the wave view has always shown it.
const QColor kPictureBackground(0, 0, 0);

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    Cls();
}

void PictureBox::Cls() {
    // At least 1 x 1, so the image is never null.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (image_.size() != size) image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(kPictureBackground);
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (stale_) emit repaintRequested();
    // Cleared after the signal, so needsDrawing() still holds while the owner draws.
    stale_ = false;
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

void PictureBox::resizeEvent(QResizeEvent*) {
    Cls();
    stale_ = true;
    update();
    emit resized();
}
