// deskrun: the resident (--watch) on any desktop: the players it serves in turn (which one is
// next, and which are passed over for now: served already while they live, not answering,
// served by another Velmora, or whose run failed, until the screens change), its icon and
// menu, its hotkey, and the blackouts it lays while no movie plays.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "deskrun/blackout_run.h"
#include "desktop/desktop.h"
#include "lookup/lookup.h"
#include "session/settings.h"

struct ResidentPlayers {
    PlayerQuery query;  // its passedOver: every window passed over now, for whichever reason
    std::vector<PlayerQuery::Passed> hung;             // until they answer
    std::vector<PlayerQuery::Passed> servedElsewhere;  // until no other Velmora serves them
    std::vector<PlayerQuery::Passed> failed;           // until the screens change
    bool screensChanged = false;                       // since the last look
};

// A look for the next player: first those passed over for a while that are so no longer (they
// answer, no other Velmora serves them, after a display change those whose run failed) are
// taken again, and those gone forgotten; a player that another Velmora serves is passed over
// while it does. 0 for none; *title gets the title a pattern took.
desktop::WindowId LookForPlayer(desktop::Desk* desk, ResidentPlayers* players,
                                std::string* title);

// How a movie's run for the player ended: a window still there is passed over from now on
// (while it lives; until it answers when it hung; until the screens change when the run
// failed), unless its title stopped matching (taken again when it matches again).
struct RunEnd {
    int status = 0;
    bool hung = false;
    bool movieEnded = false;
};
void PassOver(desktop::Desk* desk, ResidentPlayers* players, desktop::WindowId player,
              const RunEnd& end);

struct Session;

// One movie's run as the resident makes it, and what it reads of it meanwhile.
struct MovieRun {
    desktop::WindowId player = 0;       // found already; 0: the run looks it up
    std::string title;                  // the title that a pattern took
    Hotkey hotkey;                      // the run's: none once another program holds it
    const PlayerQuery* query = nullptr; // the resident's, with the windows passed over now
    bool logonEnded = false;            // out: the logon session ended during the run
    bool playerHung = false;            // out: the player did not answer: nothing was done
    bool movieEnded = false;            // out: the player's title stopped matching, it stays
    Session* session = nullptr;         // out: the movie's session, while it goes on
};

// What each desktop's front gives its resident: the runs it makes (a movie's for a player
// found; a blackout that the watch may end, with the hotkey it is to hold), and what it does
// once the icon is up (Windows leaves a console made for Velmora alone).
struct ResidentSettings {
    PlayerQuery query;
    Hotkey hotkey;
    int32_t runOn = 0;       // the monitor asked for, for the icon's tip
    bool tray = false;       // a notification icon with its menu
    // Where a notification area that is not there now cannot come, the error line that says
    // so; null: the icon is tried again.
    const char* noTrayError = nullptr;
    int (*play)(MovieRun* movie, intptr_t user) = nullptr;
    int (*blackout)(const Hotkey& hotkey, const BlackoutWatch* watch, intptr_t user) = nullptr;
    void (*iconShown)(intptr_t user) = nullptr;
    intptr_t user = 0;
};

// One resident per desktop: false, after the one error line, when another Velmora is; else
// the mark is ours until ReleaseResident.
bool ClaimResident(desktop::Desk* desk, FILE* err);
void ReleaseResident(desktop::Desk* desk);

// Serves every player that comes, one at a time, until a stop, the end of the logon session
// or the icon's Exit; while none plays, the hotkey or the menu lays a blackout until the
// hotkey again, the menu, or a player. 0, or -1 after the one error line (--tray where no
// notification area can take the icon).
int RunResident(desktop::Desk* desk, const ResidentSettings& settings, FILE* out, FILE* err);
