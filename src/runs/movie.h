// runs: a movie's run on every desktop: the screens read and reported, the player looked up (or
// taken from the resident, which found it), then its session: the three passes, the black, the
// panels and the cursor while it plays, everything put back once its window goes or a stop
// ends the run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "desktop/desktop.h"
#include "lookup/lookup.h"
#include "session/settings.h"

struct MovieSettings {
    SessionSettings session;           // the fit, the monitors, the panels, the cursor
    PlayerQuery query;                 // the title or the patterns
    int32_t waitForPlayerSeconds = 0;  // 0: one look
    bool borderless = false;
    const char* monitorListPath = nullptr;
};

struct Session;

// One movie's run as the resident makes it, and what it reads of it meanwhile.
struct MovieRun {
    desktop::WindowId player = 0;        // found already; 0: the run looks it up
    std::string title;                   // the title that a pattern took
    Hotkey hotkey;                       // the run's: none once another program holds it
    const PlayerQuery* query = nullptr;  // the resident's, with the windows passed over now
    ToTheResident resident;              // what the run hands the resident as it comes
    bool playerHung = false;             // out: the player did not answer: nothing was done
    bool movieEnded = false;             // out: the player's title stopped matching, it stays
    Session* session = nullptr;          // out: the movie's session, while it goes on
};

// The run; gives the exit status (0, or -1 after an error line). movie: the resident's, or null.
int RunMovie(desktop::Desk* desk, const MovieSettings& settings, MovieRun* movie, FILE* out,
             FILE* err);
