#include "deskrun/resident.h"

#include <algorithm>

namespace {

bool NoOtherServes(desktop::Desk* desk, desktop::WindowId window) {
    return desktop::MarkHolder(desk, desktop::ServedMarkName(window)) == 0;
}

// The windows of waiting that over says are passed over no longer, or that have gone, leave it
// and passedOver.
template <typename Over>  // bool over(desktop::WindowId window)
void TakeBack(desktop::Desk* desk, std::vector<PlayerQuery::Passed>* waiting,
              std::vector<PlayerQuery::Passed>* passed, Over over) {
    for (auto it = waiting->begin(); it != waiting->end();) {
        if (desktop::StillThere(desk, *it) && !over(it->window)) {
            ++it;
            continue;
        }
        const uint64_t id = it->window;
        passed->erase(std::remove_if(passed->begin(), passed->end(),
                                     [id](const PlayerQuery::Passed& p) { return p.window == id; }),
                      passed->end());
        it = waiting->erase(it);
    }
}

}  // namespace

desktop::WindowId LookForPlayer(desktop::Desk* desk, ResidentPlayers* players,
                                std::string* title) {
    std::vector<PlayerQuery::Passed>* passed = &players->query.passedOver;
    TakeBack(desk, &players->hung, passed,
             [desk](desktop::WindowId window) { return desktop::Answers(desk, window); });
    if (players->screensChanged) {
        players->screensChanged = false;
        TakeBack(desk, &players->failed, passed, [](desktop::WindowId) { return true; });
    }
    TakeBack(desk, &players->servedElsewhere, passed,
             [desk](desktop::WindowId window) { return NoOtherServes(desk, window); });
    // A window served before that has gone is forgotten: its id may come again.
    passed->erase(std::remove_if(passed->begin(), passed->end(),
                                 [desk](const PlayerQuery::Passed& p) {
                                     return !desktop::StillThere(desk, p);
                                 }),
                  passed->end());
    for (;;) {
        const desktop::WindowId player = desktop::FindPlayer(desk, players->query, title);
        if (player == 0 || NoOtherServes(desk, player)) return player;
        const PlayerQuery::Passed other = desktop::Passing(desk, player);
        passed->push_back(other);
        players->servedElsewhere.push_back(other);
    }
}

void PassOver(desktop::Desk* desk, ResidentPlayers* players, desktop::WindowId player,
              const RunEnd& end) {
    const PlayerQuery::Passed passed = desktop::Passing(desk, player);
    if (end.movieEnded || !desktop::StillThere(desk, passed)) return;
    players->query.passedOver.push_back(passed);
    if (end.hung) {
        players->hung.push_back(passed);
    } else if (end.status != 0) {
        players->failed.push_back(passed);
    }
}
