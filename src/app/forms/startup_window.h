#pragma once

// The program: the start-up sequence with its splash window, then the message loop until the
// main window closes. Returns the process's exit code.
int runProgram(int argc, char* argv[]);
