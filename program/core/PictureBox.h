#pragma once

#include <QImage>
#include <QWidget>

// A picture box: a surface that keeps what was drawn on it in an image of its
// own size; painting only shows the image. A resize clears the image; its
// owner draws again either at once (resized) or at the next paint
// (repaintRequested).
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    QImage& image() { return image_; }
    // Fills the picture with its background colour.
    void Cls();
    // The picture was resized since it was last drawn.
    bool needsDrawing() const { return stale_; }
signals:
    void repaintRequested();
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
    bool stale_ = true;
};
