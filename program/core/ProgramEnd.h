// Ending the program from the start-up road.
//
// A start that cannot go on shows its one box and then ends the program with
// exit code 1. The end unwinds to the program's entry point, which releases
// the settings object (so the count of running copies goes back to what it
// was) and frees what was allocated, instead of leaving the process from the
// middle of the start. Only the start-up road may end the program this way:
// it runs before the event loop, where nothing sits between it and main().
#pragma once

struct ProgramEnd {
    int exitCode = 1;
};

// Throws ProgramEnd{exitCode}.
[[noreturn]] void End_Program(int exitCode = 1);
