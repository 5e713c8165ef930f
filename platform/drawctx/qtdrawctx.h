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
    // The painter, for state of the caller's own (a clip, say). Once handed
    // out its state is asked again before every line, as it may change at
    // any time; until then the context knows it from its own calls.
    QPainter& painter() {
        painterLent_ = true;
        return painter_;
    }

    // 0x00BBGGRR as the window system gives colours.
    static QColor fromColourRef(uint32_t colour);

private:
    static constexpr intptr_t kOwnPen = 1;

    // How pixels may be written straight into the picture, if at all.
    enum class Direct { No, Paint, Invert };

    intptr_t createPen(uint32_t colour);
    intptr_t selectPen(intptr_t pen);
    int32_t deletePen(intptr_t pen);
    void lineTo(int x, int y);
    void drawSegment(int x0, int y0, int x1, int y1);  // (x1, y1) left out
    Direct direct() const { return painterLent_ ? directFromState() : direct_; }
    Direct directFromState() const;
    void fillRunDirect(Direct how, int left, int top, int right, int bottom);
    void applyPen();

    QPainter painter_;
    DrawCtx ctx_{};
    std::map<intptr_t, QColor> pens_;
    intptr_t nextPen_ = kOwnPen + 1;
    intptr_t current_ = kOwnPen;
    QColor colour_;  // of the selected pen
    QRgb rgb_ = 0;   // the same as a pixel
    bool opaque_ = true;
    bool painterLent_ = false;
    Direct direct_ = Direct::No;  // from the painter's state, while it is not lent
    int posX_ = 0, posY_ = 0;
    // The picture's pixels, for lines written straight into 32-bit RGB pictures.
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    int imageWidth_ = 0, imageHeight_ = 0;
};

#endif
