#include "session/title.h"

int32_t TitleGoneIn(TitleState* state, bool matches, uint32_t nowMs) {
    if (matches) {
        state->unmatched = false;
        return -1;
    }
    if (!state->unmatched) {
        state->unmatched = true;
        state->sinceMs = nowMs;
    }
    const uint32_t unmatched = nowMs - state->sinceMs;
    return unmatched < kTitleGoneMs ? int32_t(kTitleGoneMs - unmatched) : 0;
}
