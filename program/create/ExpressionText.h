// The rewriting that turns an expression typed in the current X and Y units
// into the text the evaluator runs over sample indexes and codes. The create
// pages and the parameter-variable waveforms build their texts the same way.
#pragma once

#include <QString>

// Gives the first lower-case "rnd" call the sample position as its argument,
// so that it draws a new value for every sample instead of one for the whole
// range: "rnd()" becomes "rnd(x)", "rnd ( )" becomes "rnd ( x)". A call that
// already has an argument gets x in its place ("rnd(3)" becomes "rnd(x)"):
// the argument is never used, and keeping it beside x would make the call
// one the evaluator refuses. Without "rnd", without "(" after it, or with no
// closing parenthesis, the text is unchanged; later calls are never changed.
QString Insert_x_Rnd(const QString& text);

// Trims the text and replaces every free lower-case x (no ASCII letter or
// digit beside it) by the conversion of the sample index into the current X
// unit over the whole memory: samples leave x alone, time gives
// (x*(Period/MemorySize)), the user unit
// (x*((XUserMax-XUserMin)/MemorySize)+(XUserMin)).
QString Insert_x(const QString& text);

// The same over the 4096 preview points of the parameter-variable waveforms,
// whose X range the dialog forces to 0..1: MemorySize becomes 4096 and the
// user-unit end becomes 1.
QString Insert_x_PWF(const QString& text);

// An expression written in the current Y unit, wrapped so that the unit's
// values for the codes -32767..32767 land on those codes: minus the centre,
// times 65534 over the span. In codes (YUnit 0) the text is returned as it is.
QString Wrap_YUnit(const QString& expression);
