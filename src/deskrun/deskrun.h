// deskrun: the runs of the X11 front on a desktop of the desktop interface: a movie's (the
// player looked up, then the session that Windows runs too: the three passes, the black, the
// panels and the cursor while it plays, everything put back once its window goes or a signal
// ends the run), --blackout, and --watch (the resident that Windows runs too, given these
// runs).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "session/settings.h"

struct MovieRun;

// The title of mplayer's window on X11, found by default there.
constexpr char kX11PlayerTitle[] = "MPlayer";

struct DeskRunSettings {
    SessionSettings session;            // the fit, the monitors, the panels, the cursor
    PlayerQuery query{kX11PlayerTitle};  // the title or the patterns
    int32_t waitForPlayerSeconds = 0;   // 0: one look
    bool borderless = false;
    const char* monitorListPath = nullptr;
    bool runOnGiven = false;            // a blackout's default is the pointer's monitor

    bool tray = false;                  // --watch: the notification icon and its menu
    MovieRun* movie = nullptr;  // a movie's run that --watch makes: the player found, and how
                                // the run went
};

// The run; gives the exit status (0, or -1 after an error line).
int PlayOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err);

// --blackout: every screen black but the target (by default the pointer's monitor) and the
// kept ones, until a signal or the hotkey; gives the exit status.
int BlackoutOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err);


// --watch: serves every player that comes, one after another, until a signal; while none
// plays the hotkey lays a blackout and lifts it. One resident at a time. Gives the exit status.
int WatchOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err);
