/*
 * Finds the player's window, polling for a limited time if the first look fails. Stops are caught
 * only around the polling, and both ways out of the loop pass through LetStopsGo. Failure gives 0
 * and one error line.
 */
#include "desktop/player_lookup.h"

#include "io/output.h"

namespace {

// How often --wait-for-player looks for the player's window.
constexpr uint64_t kPlayerLookupIntervalMs = 100;

}  // namespace

desktop::WindowId LookUpPlayer(desktop::Desk* desk, const PlayerQuery& query,
                               int32_t waitSeconds, FILE* out, FILE* err, std::string* title) {
    desktop::WindowId player = desktop::FindPlayer(desk, query, title);
    if (player == 0 && waitSeconds > 0) {
        PutText(out, "waiting for MPlayer ...\n");
        if (!desktop::CatchStops(desk)) {
            PutText(err, "warning: Velmora cannot watch for Ctrl+C while it waits for MPlayer\n");
        }
        const uint64_t end = desktop::NowMs(desk) + uint64_t(waitSeconds) * 1000u;
        while (player == 0 && !desktop::StopCaught(desk)) {
            const uint64_t now = desktop::NowMs(desk);
            if (now >= end) break;
            // Here now is below end, so the unsigned difference cannot wrap. With 250 ms left the
            // wait is 100, with 40 left it is 40.
            const uint64_t left = end - now;
            // The desktop's messages are served meanwhile: a display change may come.
            desktop::Wait(desk, 0,
                          int32_t(left < kPlayerLookupIntervalMs ? left : kPlayerLookupIntervalMs));
            if (!desktop::StopCaught(desk)) player = desktop::FindPlayer(desk, query, title);
        }
        // Asked before the stops are let go. A stop outranks a player found by the last look: the
        // result is still 0.
        const bool stopped = desktop::StopCaught(desk);
        desktop::LetStopsGo(desk);
        if (stopped) {
            PutText(err, "error: interrupted while waiting for MPlayer\n");
            return 0;
        }
    }
    if (player == 0) PutText(err, "error: MPlayer is not running\n");
    return player;
}
