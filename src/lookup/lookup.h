// lookup: what the player's window is known by: its exact title or patterns of its title, and
// the windows not to take. Each desktop finds the window (desktop::FindPlayer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlayerQuery {
    PlayerQuery() = default;
    explicit PlayerQuery(const char* exactTitle) : title(exactTitle) {}
    // The exact title, without patterns, as the command line gave it (the ANSI code page's on
    // Windows, UTF-8 on X11); an empty one finds none.
    std::string title;
    std::vector<std::string> patterns;  // UTF-8, as the user typed them; any of them matches
    // Windows not to take (those served already while they live): the window's id and what
    // tells it from a later window of the same id (on Windows its thread: the system gives a
    // handle again soon to another program's window), 0 where the desktop needs nothing.
    struct Passed {
        uint64_t window = 0;
        uint32_t instance = 0;
    };
    std::vector<Passed> passedOver;
    bool minimizedToo = true;  // a minimized window is taken (and restored by the run)
    bool byPattern() const { return !patterns.empty(); }
};

// Whether a title matches one of the query's patterns.
bool MatchesAPattern(const PlayerQuery& query, const std::string& title);
