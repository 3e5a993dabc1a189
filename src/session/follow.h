// --follow's decisions: when the player's window has changed, whether to fit the movie again,
// to wait for the change to settle, or only to lay the padding around where the window is.
#pragma once

#include <cstdint>

#include "placement/fitting.h"

// A change is acted on once the window has kept its new rectangle this long: a player that
// resizes in steps, or a display change that moves windows, is not chased through each step.
constexpr uint32_t kFollowSettleMs = 60;
// Placements that the player undid within this time of the last one count as in a row.
constexpr uint32_t kFollowRefusalWindowMs = 3000;
// After this many placements in a row, the player is left where it is.
constexpr int32_t kFollowMaxPlacementsInARow = 3;

enum class FollowAction {
    None,     // nothing changed
    Wait,     // changing, or being dragged: look again later
    Place,    // fit the movie again and lay the padding
    LayOnly,  // lay the padding around where the window is
};

struct FollowState {
    PlayerMeasure known;  // where the window was after Velmora's last placement or layout
    bool pending = false;
    PlayerMeasure pendingMeasure;
    uint32_t pendingSinceMs = 0;
    int32_t placementsInARow = 0;
    uint32_t lastActionMs = 0;
};

bool SameMeasure(const PlayerMeasure& a, const PlayerMeasure& b);

// What to do now about the window as it measures now. inMoveSize: the user is dragging or
// sizing it. Times are milliseconds of a clock that may wrap.
FollowAction DecideFollow(FollowState* state, const PlayerMeasure& now, uint32_t nowMs,
                          bool inMoveSize);

// After Velmora placed the window or laid the padding: this is where it is now.
void FollowDone(FollowState* state, const PlayerMeasure& measure, uint32_t nowMs);
