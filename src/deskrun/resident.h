// deskrun: the players a resident (--watch) serves in turn, on any desktop: which one is next,
// and which are passed over for now (served already while they live, not answering, served by
// another Velmora, or whose run failed, until the screens change).
#pragma once

#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "lookup/lookup.h"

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
