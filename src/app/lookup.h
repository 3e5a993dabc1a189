// Finding the player's window, by its exact title or by a pattern of its title, and the
// listings that show a user what Velmora sees: the windows, and the monitors as a list file.
#pragma once

#include <cstdio>
#include <string>

#include "app/options.h"
#include "platform/platform.h"

// By the exact title (FindWindowA), or, with a pattern, the topmost visible top-level window
// with a title that matches it, not Velmora's console and none of its own; *title gets the
// title taken then.
platform::Window FindPlayer(const RunOptions& options, const std::string& pattern,
                            std::string* title);

// --list-windows: each visible top-level window, topmost first.
void ListWindows(FILE* out);

// --list-monitors: the system's monitors in the monitor list file's format, primary first.
// Gives the exit status.
int ListMonitors(FILE* out, FILE* err);
