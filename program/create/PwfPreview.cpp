/*
 * Paints a wave into the caller's image in layers: background, centre line, then the curve on top.
 * A null image is left alone, as it has no pixels to paint.
 */
#include "PwfPreview.h"

#include "PwfGeneration.h"
#include "brontal.h"
#include "qtdrawctx.h"

void drawPwfPreview(QImage& picture, intptr_t wave) {
    if (picture.isNull()) {
        return;
    }
    picture.fill(QtDrawCtx::fromColourRef(kPwfPreviewBackground));
    QtDrawCtx dc(picture);
    dc.setForeColour(QtDrawCtx::fromColourRef(kPwfPreviewCentreLine));
    W_DrawGrid(dc.ctx(), picture.width(), picture.height());
    dc.setForeColour(QtDrawCtx::fromColourRef(kPwfPreviewWave));
    W_DrawWave2(dc.ctx(), wave, 0, 0, kPwfPreviewPoints, 65534, picture.width(), picture.height());
}
