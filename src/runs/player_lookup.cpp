#include "runs/player_lookup.h"

#include "io/output.h"
#include "runs/session.h"

namespace {

// How often --wait-for-player looks for the player's window.
constexpr uint64_t kPlayerLookupIntervalMs = 100;

}  // namespace

desktop::WindowId LookUpPlayer(Session* s, const PlayerQuery& query, int32_t waitSeconds,
                               std::string* title) {
    desktop::Desk* desk = s->desktop;
    desktop::WindowId player = desktop::FindPlayer(desk, query, title);
    if (player == 0 && waitSeconds > 0) {
        PutText(s->out, "waiting for MPlayer ...\n");
        if (!desktop::CatchStops(desk)) {
            PutText(s->err,
                    "warning: Velmora cannot watch for Ctrl+C while it waits for MPlayer\n");
        }
        const uint64_t end = desktop::NowMs(desk) + uint64_t(waitSeconds) * 1000u;
        while (player == 0 && desktop::Stopped(desk) == desktop::Stop::NotAsked) {
            const uint64_t now = desktop::NowMs(desk);
            if (now >= end) break;
            const uint64_t left = end - now;
            // A display change may come meanwhile.
            const desktop::Event e = desktop::Wait(
                desk, int32_t(left < kPlayerLookupIntervalMs ? left : kPlayerLookupIntervalMs));
            TakeIn(s, e);
            if (desktop::Stopped(desk) == desktop::Stop::NotAsked) {
                player = desktop::FindPlayer(desk, query, title);
            }
        }
        const bool stopped = desktop::Stopped(desk) != desktop::Stop::NotAsked;
        desktop::LetStopsGo(desk);
        if (stopped) {
            PutText(s->err, "error: interrupted while waiting for MPlayer\n");
            return 0;
        }
    }
    if (player == 0) PutText(s->err, "error: MPlayer is not running\n");
    return player;
}
