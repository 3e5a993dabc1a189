// The listings that show a user what Velmora sees, the same on every desktop: the windows, and
// the monitors as a list file.
#pragma once

#include <cstdio>

#include "app/options.h"
#include "desktop/desktop.h"

// --list-windows: each shown window, topmost first, with its outer size and position.
void ListWindows(desktop::Desk* desk, FILE* out);

// --list-monitors: the monitors in the monitor list file's format, primary first. Gives the
// exit status.
int ListMonitors(desktop::Desk* desk, FILE* out, FILE* err);

// The actions on the desktop that end at once, one of the modes --show-taskbar, --list-windows
// and --list-monitors. Gives the exit status.
int RunDeskAction(desktop::Desk* desk, RunMode mode, FILE* out, FILE* err);
