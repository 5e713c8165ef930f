// The refusal to end while this copy of the program holds the instrument bus.
#pragma once

// When the bus lock is taken and this copy holds it: shows message 226 in a
// "Caution Message" box (critical icon, OK) and returns true. Otherwise
// false, without a box. No settings object: false.
bool Check_GpibBusyExit();
