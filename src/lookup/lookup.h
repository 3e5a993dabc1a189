// lookup: finding the player's window, by its exact title or by a pattern of its title.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

// What the player is known by.
struct PlayerQuery {
    const char* title = "MPlayer - The Movie Player";  // the exact title, without patterns
    std::vector<std::string> patterns;  // UTF-8, as the user typed them; any of them matches
    // Windows not to take (those served already while they live): the handle and its thread,
    // so that a handle the system gives again to another program's window is not passed over.
    struct Passed {
        platform::Window window = nullptr;
        uint32_t thread = 0;
    };
    std::vector<Passed> passedOver;
    bool minimizedToo = true;  // a minimized window is taken (and restored by the run)
    bool byPattern() const { return !patterns.empty(); }
};

// The topmost top-level window that is shown (not cloaked), has a client area (or is
// minimized, when the query takes those) and has the exact title (as the window manager
// compares titles) or, with patterns, a title that matches one of them; not Velmora's terminal
// (its console window, the window that owns that, and for a pattern one with the console's
// title), none of its own and none passed over; *title gets the title taken by a pattern. An
// empty exact title finds none.
platform::Window FindPlayer(const PlayerQuery& query, std::string* title);

// Whether a title matches one of the query's patterns.
bool MatchesAPattern(const PlayerQuery& query, const std::string& title);
