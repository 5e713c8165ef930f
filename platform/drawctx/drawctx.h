/* The device context that the wave library draws through: a plain C table of
 * pen and line operations with the window system's semantics.
 *
 * Coordinates are pixels, x to the right and y downward from the top-left
 * corner. LineTo draws from the current position up to, but not including,
 * its end point, and then makes the end point the current position.
 * Polyline joins its points with such lines and draws the last point too
 * only as an end, so it is left out; it does not use or move the current
 * position. Colours are 0x00BBGGRR. Pens are created solid; a pen handle is
 * nonzero; SelectObject returns the pen that was selected before.
 *
 * Fillers: the Qt one (qtdrawctx.h) draws into a QImage, the recorder
 * (drawrecorder.h) keeps the calls for tests.
 */
#ifndef ONDREL_PLATFORM_DRAWCTX_H
#define ONDREL_PLATFORM_DRAWCTX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DrawPoint {
    int32_t x;
    int32_t y;
} DrawPoint;

#define DRAWCTX_PEN_SOLID 0

typedef struct DrawCtx {
    void* self;
    intptr_t (*CreatePen)(void* self, int32_t style, int32_t width, uint32_t colour);
    intptr_t (*SelectObject)(void* self, intptr_t pen);
    int32_t (*DeleteObject)(void* self, intptr_t pen);
    void (*MoveToEx)(void* self, int32_t x, int32_t y);
    void (*LineTo)(void* self, int32_t x, int32_t y);
    void (*Polyline)(void* self, const DrawPoint* points, int32_t count);
} DrawCtx;

#ifdef __cplusplus
}
#endif

#endif
