// The waveform transfer: the current wave (or its control points) into a
// waveform memory of the generator, selected as the output function; and
// the loop test that repeats it. The system setup dialog's transfer button
// calls Trans_Wave after Check_WaveName accepted the memory name, or
// Loop_Test when the settings' loop-test switch is on.
#pragma once

#include <QByteArray>
#include <cstdint>

#include "device_record.h"

// Runs one waveform transfer inside the transfer frame. False after a
// failure, which has shown its message once and ended through the frame;
// true after a normal end or a cancel by the user.
bool Trans_Wave();

// First press: transfers again and again (waiting for a bus lock held by
// another copy with the windows alive) and writes the count into the busy
// window's title. Second press: the test ends after the current transfer.
// A failed transfer (its message shown) ends the test too. The setup
// dialog's transfer button must stay usable while Loop_TestRunning(), even
// though every transfer disables the dialog's other controls: that press is
// the only way to end the test.
void Loop_Test();
// A loop test is running.
bool Loop_TestRunning();

// The command that selects the memory as the output function, by the
// model's catalogue position.
QByteArray Function_SelectCommand(const DeviceRecord& record);
// The own models' data command in front of the block: ":TRAC:DATA " n ","
// the name in double quotes ",".
QByteArray Own_DataCommand(const DeviceRecord& record);
// An IEEE 488.2 definite-length block header: "#", the digit count, the length.
QByteArray Block_Header(int64_t length);
