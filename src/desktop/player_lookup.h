// The lookup a run makes for its player, with --wait-for-player's wait: the same on every
// desktop, on top of the desktop interface.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "desktop/desktop.h"

// The player's window as the query finds it. When there is none and waitSeconds is more than 0,
// "waiting for MPlayer ..." and a look every 100 ms for that long, the stops caught meanwhile.
// 0 after the error line: not running, or interrupted. *title gets the title a pattern took.
desktop::WindowId LookUpPlayer(desktop::Desk* desk, const PlayerQuery& query,
                               int32_t waitSeconds, FILE* out, FILE* err, std::string* title);
