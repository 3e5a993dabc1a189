// session: when a player found by a pattern has ended its movie: once the title it names its
// window by has stopped matching for a while (back to the player's own name after the film).
#pragma once

#include <cstdint>

constexpr uint32_t kTitleGoneMs = 2000;

struct TitleState {
    bool unmatched = false;  // since:
    uint32_t sinceMs = 0;
};

// The title as it is now: how many milliseconds until the movie counts as ended, 0 once it
// does, negative while the title matches. Times are milliseconds of a clock that may wrap.
int32_t TitleGoneIn(TitleState* state, bool matches, uint32_t nowMs);
