// app: --watch, Velmora resident: every player window that appears is served in turn.
#pragma once

#include <cstdio>

#include "app/options.h"
#include "desktop/desktop.h"

// Serves each player window that appears, one at a time, until Ctrl+C, the console's close,
// the end of the logon session or the tray's Exit; with --tray an icon in the notification
// area, with --log every line copied to the file. An interruption is the way it ends: status
// 0; -1 after the one error line of a log that cannot be opened.
int Watch(const RunOptions& options, int argc, FILE* out, FILE* err, desktop::Desk* desk);
