// The listings that show a user what Velmora sees: the windows, and the monitors as a list file.
#pragma once

#include <cstdio>

// --list-windows: each visible top-level window, topmost first.
void ListWindows(FILE* out);

// --list-monitors: the system's monitors in the monitor list file's format, primary first.
// Gives the exit status.
int ListMonitors(FILE* out, FILE* err);
