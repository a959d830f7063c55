#pragma once

// The program from start to exit: application object, style sheet, names, main window, event loop.
// Returns the event loop's result.
int runProgram(int argc, char** argv);
