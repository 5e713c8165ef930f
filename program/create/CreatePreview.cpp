#include "CreatePreview.h"

#include <QImage>

#include "brontal.h"
#include "qtdrawctx.h"

namespace {

constexpr uint32_t kPreviewBackground = 0x000000;  // black
constexpr uint32_t kCentreLineColour = 0xFFFFFF;   // white
constexpr uint32_t kPreviewWaveColour = 0xFF0000;  // blue, 0x00BBGGRR
constexpr double kMinCycle = 0.1;

bool inOuterBand(float y, float h) {
    const float q = h / 4;
    return y <= q || y >= h - q;
}

bool shapeKind(int kind) { return kind == kWaveTriangle || kind == kWaveSquare; }

// Qt's raster drawing leaves the upper halves of the AVX registers in use;
// the sine generator's SSE code then runs about half again as slow until they
// are cleared, which made a drag step (generation, then drawing) half again
// as long as its two parts. The program itself never uses them.
void clearUpperVectorState() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) asm volatile("vzeroupper");
#endif
}

}  // namespace

void Draw_Wave_Create(QImage& picture, intptr_t target, double start, double size) {
    if (picture.isNull()) return;
    picture.fill(QtDrawCtx::fromColourRef(kPreviewBackground));
    QtDrawCtx dc(picture);
    dc.setForeColour(QtDrawCtx::fromColourRef(kCentreLineColour));
    W_DrawGrid(dc.ctx(), picture.width(), picture.height());
    const intptr_t pen = dc.ctx()->CreatePen(dc.ctx()->self, DRAWCTX_PEN_SOLID, 1, kPreviewWaveColour);
    const intptr_t old = dc.ctx()->SelectObject(dc.ctx()->self, pen);
    W_DrawWave2(dc.ctx(), target, start, 0.0, size, 65534.0, picture.width(), picture.height());
    dc.ctx()->SelectObject(dc.ctx()->self, old);
    dc.ctx()->DeleteObject(dc.ctx()->self, pen);
    clearUpperVectorState();
}

PreviewDrag::Pointer PreviewDrag::pointerAt(float x, float y, float w, float h, int waveKind) {
    if (waveKind == kWaveExpression) return Pointer::Arrow;
    if (inOuterBand(y, h)) return waveKind == kWaveDC ? Pointer::Unchanged : Pointer::SizeFDiag;
    if (x > w / 2 && shapeKind(waveKind)) return Pointer::SizeHor;
    return Pointer::SizeAll;
}

bool PreviewDrag::press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float x, float y, float w,
                        float h, int waveKind) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (button != Qt::LeftButton || held != Qt::NoModifier || waveKind == kWaveExpression) return false;
    // The steps divide by the picture's size: a picture without area has
    // nothing to drag in.
    if (!(w > 0) || !(h > 0)) return false;
    if (inOuterBand(y, h)) {
        DragMode = kCycleAmpl;
        DragStepX = 0.02;
    } else {
        DragStepX = 360.0 / w / 4;
        DragMode = x > w / 2 && shapeKind(waveKind) ? kShape : kPhaseOffset;
    }
    DragX = x;
    DragY = y;
    DragStepY = 65534.0 / h / 4;
    waveKind_ = waveKind;
    Dragging = true;
    return true;
}

unsigned PreviewDrag::move(float x, float y, CreatePage& page) {
    if (!Dragging) return 0;
    const double dx = double(x) - DragX;
    const double dy = double(DragY) - y;
    double* p = page.Param.data();
    unsigned changed = 0;
    bool keepX = false;
    switch (DragMode) {
        case kCycleAmpl: {
            const double c = p[kParamCycle] - dx * 0.02;
            if (c >= kMinCycle) {
                p[kParamCycle] = c;
                changed |= 1u << kParamCycle;
            }
            // At the floor the horizontal reference stays, so the mouse has
            // to come back before the count rises again.
            keepX = c <= kMinCycle;
            p[kParamAmpl] += dy * DragStepY;
            changed |= 1u << kParamAmpl;
            break;
        }
        case kPhaseOffset:
            p[kParamPhase] -= dx * DragStepX;
            p[kParamOffset] += dy * DragStepY;
            changed |= (1u << kParamPhase) | (1u << kParamOffset);
            break;
        case kShape:
            if (waveKind_ == kWaveTriangle) {
                p[kParamSymm] += dx * DragStepX;
                changed |= 1u << kParamSymm;
            } else {
                p[kParamDuty] += dx * DragStepX;
                p[kParamTransition] += dx * DragStepX;
                changed |= (1u << kParamDuty) | (1u << kParamTransition);
            }
            break;
        default:
            break;
    }
    DragY = y;
    if (!keepX) DragX = x;
    return changed;
}
