// What the program does on a real display, whichever back end shows it.
#pragma once

#include "platform/display/display.h"

// Runs the application on the display until it quits or the display goes
// away; returns the process's exit code.
int runProgram(display::Display& display, const char* executableName);
