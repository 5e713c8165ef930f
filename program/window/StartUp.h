// The start-up initialisation, the central step of the main window's load:
// the message table, the refusal to run beside the sibling program, the model
// catalogue and its name lists, the model defaults, the wave memories, the
// lists of the hidden system setup dialog, the create pages and the print
// settings. Every step that cannot go on shows one box and ends the program
// (End_Program, exit code 1).
#pragma once

class MainWindow;

void Init_System(MainWindow* window);

// The box and the end of the program when a wave memory cannot be had:
// messages 10 and 0 in the "Error Message" box.
[[noreturn]] void waveMemoryRefused();
