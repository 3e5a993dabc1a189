// lookup: finding the player's window, by its exact title or by a pattern of its title.
#pragma once

#include <string>

#include "platform/platform.h"

// What the player is known by.
struct PlayerQuery {
    const char* title = "MPlayer - The Movie Player";  // the exact title, without a pattern
    bool byPattern = false;
    std::string pattern;  // UTF-8, as the user typed it
};

// The topmost top-level window that is shown, has a client area (or is minimized) and has the
// exact title (as the window manager compares titles) or, with a pattern, a title that matches
// it, not Velmora's console and none of its own; *title gets the title taken by a pattern. An
// empty exact title finds none.
platform::Window FindPlayer(const PlayerQuery& query, std::string* title);
