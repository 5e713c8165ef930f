// The device context over a printer's painter: every line is a black vector
// of a fixed width in printer pixels, whatever pen the caller selects, so a
// printed wave stays sharp at any resolution and a PDF stays small (never
// pixel by pixel). LineTo keeps the window system's position rules; the
// lines are gathered and handed to the painter in batches.
#ifndef ONDREL_PLATFORM_PRINTERDRAWCTX_H
#define ONDREL_PLATFORM_PRINTERDRAWCTX_H

#include <QLineF>
#include <QPainter>
#include <vector>

#include "drawctx.h"

class PrinterDrawCtx {
public:
    // Draws on `painter` (already begun) for the lifetime of this object.
    PrinterDrawCtx(QPainter& painter, double penWidthPx);
    ~PrinterDrawCtx();
    PrinterDrawCtx(const PrinterDrawCtx&) = delete;
    PrinterDrawCtx& operator=(const PrinterDrawCtx&) = delete;

    const DrawCtx* ctx() const { return &ctx_; }
    // Hands the gathered lines to the painter.
    void flush();

private:
    void addLine(int x0, int y0, int x1, int y1);

    QPainter& painter_;
    double penWidth_;
    DrawCtx ctx_{};
    std::vector<QLineF> lines_;
    intptr_t nextPen_ = 2;
    intptr_t current_ = 1;
    int posX_ = 0, posY_ = 0;
};

#endif
