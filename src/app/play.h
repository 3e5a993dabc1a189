// app: one run for a movie, and what the front and --watch share to start it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "deskrun/resident.h"
#include "desktop/desktop.h"
#include "lookup/lookup.h"
#include "platform/platform.h"
#include "session/settings.h"

// A word as the user typed it (a pattern, a path): from the Unicode command line, split by the
// C runtime's own rules, so that no character of it turned into a question mark on the way.
// Only where that split does not agree with the program's arguments (unicode), the ANSI one,
// converted from the ANSI code page.
std::string WordAsTyped(const char* text, int index, const std::vector<std::string>& unicode,
                        int argc);

// What the player is known by, from the options.
PlayerQuery QueryOf(const RunOptions& options, int argc);

// The run for a movie: from the monitors to the put-back; the exit status. movie says the
// player found already (--watch), and is told how the run went.
int Play(const RunOptions& options, int argc, FILE* out, FILE* err, desktop::Desk* desk,
         MovieRun* movie);
