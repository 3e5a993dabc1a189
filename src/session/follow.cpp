#include "session/follow.h"

bool SameMeasure(const PlayerMeasure& a, const PlayerMeasure& b) {
    return a.outerLeft == b.outerLeft && a.outerTop == b.outerTop && a.outerWidth == b.outerWidth &&
           a.outerHeight == b.outerHeight && a.clientWidth == b.clientWidth &&
           a.clientHeight == b.clientHeight;
}

FollowAction DecideFollow(FollowState* state, const PlayerMeasure& now, uint32_t nowMs,
                          bool inMoveSize) {
    // Velmora's own moves end where it measured them last: not a change.
    if (SameMeasure(now, state->known)) {
        state->pending = false;
        return FollowAction::None;
    }
    if (inMoveSize || !state->pending || !SameMeasure(now, state->pendingMeasure)) {
        // Do not fight the user's drag; and a new rectangle starts the settling again.
        state->pending = true;
        state->pendingMeasure = now;
        state->pendingSinceMs = nowMs;
        return FollowAction::Wait;
    }
    // Unsigned subtraction survives a clock wrap: from 0xFFFFFFF8 to 0x40 is 72 ms, enough for the
    // 60.
    if (nowMs - state->pendingSinceMs < kFollowSettleMs) return FollowAction::Wait;
    state->pending = false;
    // FollowDone stamps lastActionMs after LayOnly too, so a player that keeps undoing stays at
    // the limit until 3000 ms pass without an action.
    if (nowMs - state->lastActionMs >= kFollowRefusalWindowMs) state->placementsInARow = 0;
    if (state->placementsInARow >= kFollowMaxPlacementsInARow) return FollowAction::LayOnly;
    ++state->placementsInARow;
    return FollowAction::Place;
}

void FollowDone(FollowState* state, const PlayerMeasure& measure, uint32_t nowMs) {
    state->known = measure;
    state->pending = false;
    state->lastActionMs = nowMs;
}
