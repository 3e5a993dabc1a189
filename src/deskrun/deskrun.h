// deskrun: the runs of the X11 front on a desktop of the desktop interface: a movie's (the
// player looked up, then the session that Windows runs too: the three passes, the black, the
// panels and the cursor while it plays, everything put back once its window goes or a signal
// ends the run; the icon's menu during it), --blackout, and --watch.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "session/settings.h"

struct ResidentPlayers;

// The title of mplayer's window on X11, found by default there.
constexpr char kX11PlayerTitle[] = "MPlayer";

struct DeskRunSettings {
    SessionSettings session;            // the fit, the monitors, the panels, the cursor
    PlayerQuery query{kX11PlayerTitle};  // the title or the patterns; served ones passed over
    int32_t waitForPlayerSeconds = 0;   // 0: one look
    bool borderless = false;
    const char* monitorListPath = nullptr;
    bool runOnGiven = false;            // a blackout's default is the pointer's monitor

    // What --watch sets for the runs it makes.
    desktop::WindowId player = 0;                 // found already: no lookup
    bool* hotkeyWarned = nullptr;                 // the held hotkey said once, not at each run
    bool tray = false;                            // the notification icon's menu is the runs'
    bool* paused = nullptr;                       // the resident's Pause: no new player
    bool* movieEnded = nullptr;  // out: the title stopped matching: the player stays, done
    ResidentPlayers* players = nullptr;  // the resident's: a blackout also ends when one comes
};

// The run; gives the exit status (0, or -1 after an error line).
int PlayOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err);

// --blackout: every screen black but the target (by default the pointer's monitor) and the
// kept ones, until a signal or the hotkey; gives the exit status.
int BlackoutOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err);


// --watch: serves every player that comes, one after another, until a signal; while none
// plays the hotkey lays a blackout and lifts it. One resident at a time. Gives the exit status.
int WatchOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err);
