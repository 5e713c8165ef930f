// What the program's start hands the interface library: the settings
// object's release at program end returns an instrument left in remote to
// local operation while this copy holds the bus.
#pragma once

// Call once at start, after the settings object exists or before: from then
// on the release calls the library's Local. The call is withdrawn before the
// library itself goes at program end, on every way out.
void Wire_InterfaceLibrary();
