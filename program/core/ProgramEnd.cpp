/*
 * Ends the program by an exception, so the stack unwinds normally.
 */
#include "ProgramEnd.h"

void End_Program(int exitCode) { throw ProgramEnd{exitCode}; }
