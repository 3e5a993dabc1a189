// runs: the resident (--watch) on every desktop: the players it serves in turn (which one is
// next, and which are passed over for now: served already while they live, not answering,
// served by another Velmora, or whose run failed, until the screens change), its icon and
// menu, its hotkey, and the blackouts it lays while no movie plays.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "lookup/lookup.h"
#include "runs/blackout.h"
#include "runs/movie.h"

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

// What each front gives its resident: the runs it makes (a movie's for each player, a blackout
// on the hotkey or the menu; their hotkey is the resident's), and what it does once the icon is
// up (Windows leaves a console made for Velmora alone).
struct ResidentSettings {
    MovieSettings movie;      // its query: the players; its hotkey: the resident's
    BlackoutSettings blackout;
    bool tray = false;        // a notification icon with its menu
    // Where a notification area that is not there now cannot come, the error line that says
    // so; null: the icon is tried again.
    const char* noTrayError = nullptr;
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
