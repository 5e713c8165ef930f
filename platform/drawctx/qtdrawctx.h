// The device context over a QPainter on a QImage, with the window system's
// line semantics: no antialiasing, cosmetic one-pixel pens, LineTo leaves its
// end point out, and an invert mode that turns every touched pixel into its
// complement (drawing the same line twice restores the picture).
#ifndef ONDREL_PLATFORM_QTDRAWCTX_H
#define ONDREL_PLATFORM_QTDRAWCTX_H

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <map>

#include "drawctx.h"

class QtDrawCtx {
public:
    // Paints into `image` for the lifetime of this object; the picture
    // keeps what was drawn after it ends.
    explicit QtDrawCtx(QImage& image);
    ~QtDrawCtx();
    QtDrawCtx(const QtDrawCtx&) = delete;
    QtDrawCtx& operator=(const QtDrawCtx&) = delete;

    const DrawCtx* ctx() const { return &ctx_; }

    // The colour of the context's own pen, selected until a created one is.
    void setForeColour(const QColor& colour);
    // Invert mode: every pixel drawn becomes the complement of what was there.
    void setInvert(bool invert);
    QPainter& painter() { return painter_; }

    // 0x00BBGGRR as the window system gives colours.
    static QColor fromColourRef(uint32_t colour);

private:
    static constexpr intptr_t kOwnPen = 1;

    intptr_t createPen(uint32_t colour);
    intptr_t selectPen(intptr_t pen);
    int32_t deletePen(intptr_t pen);
    void lineTo(QPoint end);
    void drawSegment(QPoint from, QPoint to);  // `to` left out
    bool fillRunDirect(const QRect& run);
    void applyPen();

    QPainter painter_;
    DrawCtx ctx_{};
    std::map<intptr_t, QColor> pens_;
    intptr_t nextPen_ = kOwnPen + 1;
    intptr_t current_ = kOwnPen;
    QColor colour_;  // of the selected pen
    QPoint pos_{0, 0};
    // The picture's pixels, for straight runs in 32-bit RGB pictures.
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    QRect bounds_;
};

#endif
