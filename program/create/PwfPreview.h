// The PWF dialog's preview picture: the 4096 generated points over the whole
// code range, drawn into the picture's persistent image.
#pragma once

#include <QImage>
#include <cstdint>

// Colours 0x00BBGGRR, as the main window's wave view draws.
inline constexpr uint32_t kPwfPreviewBackground = 0x000000;  // black
inline constexpr uint32_t kPwfPreviewCentreLine = 0xFFFFFF;  // white
inline constexpr uint32_t kPwfPreviewWave = 0xFF0000;        // blue

// Clears the picture, draws its centre line and points 0..4095 of the wave
// over codes 32767 (top) to -32767 (bottom).
void drawPwfPreview(QImage& picture, intptr_t wave);
