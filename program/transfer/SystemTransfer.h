// The settings transfer: frequency, amplitude, offset, range, channel and
// output state of the current model record to the generator, without wave
// data. The system setup dialog's first transfer button calls Trans_System.
#pragma once

#include <QByteArray>
#include <cstdint>

void Trans_System();

// The model at catalogue position 10 switches its coupling mode and output
// range only when the instrument has another one. 0 the same as the
// setting, 1 different, 2 no answer.
int16_t Query_Mode(const QByteArray& query);
int16_t Query_Range(const QByteArray& query);
