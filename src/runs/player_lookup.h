// runs: the lookup a movie's run makes for its player, with --wait-for-player's wait.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/desktop.h"
#include "lookup/lookup.h"

struct Session;

// The player's window as the query finds it. When there is none and waitSeconds is more than 0,
// "waiting for MPlayer ..." and a look every 100 ms for that long, the stops caught meanwhile
// and what the desktop tells taken in by the session. 0 after the error line: not running, or
// interrupted. *title gets the title a pattern took.
desktop::WindowId LookUpPlayer(Session* session, const PlayerQuery& query, int32_t waitSeconds,
                               std::string* title);
