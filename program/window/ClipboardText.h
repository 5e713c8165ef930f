// Samples through the system clipboard as text: the wave-file library builds
// and parses the text (one unsigned decimal number per sample, each ended by
// a line feed); these two move it through QClipboard. Results are message
// codes: 0 done, 70 no memory for the text, 81 the clipboard holds no text.
#pragma once

#include <cstdint>

// Puts samples start .. start+count-1 of `wave` on the clipboard.
int32_t SetClipBoard(intptr_t wave, int32_t start, int32_t count);

// True when the clipboard holds a text with a number in it (a digit: the
// paste reads runs of digits and signs). A text with none holds no samples,
// and the main window's Paste treats it as no clipboard text at all.
bool ClipBoard_HoldsNumbers();

// Replaces `span` samples at `start` by the numbers of the clipboard text,
// moving the rest of the first `total` samples with the end of the pasted
// block; *count receives the number of samples pasted. span < 0 or
// total <= 0: 0 and nothing happens (*count unwritten).
int32_t GetClipBoard(intptr_t wave, int32_t start, int32_t span, int32_t total, int32_t* count);
