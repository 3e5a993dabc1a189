// app: one run for a movie, and what the front and --watch share to start it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "desktop/desktop.h"
#include "lookup/lookup.h"
#include "platform/platform.h"
#include "session/settings.h"

struct Session;

// A word as the user typed it (a pattern, a path): from the Unicode command line, split by the
// C runtime's own rules, so that no character of it turned into a question mark on the way.
// Only where that split does not agree with the program's arguments (unicode), the ANSI one,
// converted from the ANSI code page.
std::string WordAsTyped(const char* text, int index, const std::vector<std::string>& unicode,
                        int argc);

// What the player is known by, from the options.
PlayerQuery QueryOf(const RunOptions& options, int argc);

// What one run for a movie is given, and what it tells.
struct PlayContext {
    desktop::Desk* desk = nullptr;      // the desktop it runs on
    desktop::WindowId player = 0;       // found already (--watch); else the run looks it up
    std::string title;                  // the title that a pattern took
    bool logonEnded = false;            // out: the logon session ended during the run
    bool playerHung = false;            // out: the player did not answer: nothing was done
    bool movieEnded = false;            // out: the player's title stopped matching, it stays
    const Session* session = nullptr;   // out: the movie's run, while it goes on
};

// The run for a movie: from the monitors to the put-back; the exit status.
int Play(const RunOptions& options, int argc, FILE* out, FILE* err, PlayContext* play);
