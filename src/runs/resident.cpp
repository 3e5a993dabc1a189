#include "runs/resident.h"

#include <algorithm>

#include "io/output.h"
#include "runs/session.h"
#include "session/hotkey.h"
#include "session/tray_menu.h"

namespace {

bool NoOtherServes(desktop::Desk* desk, desktop::WindowId window) {
    return desktop::MarkHolder(desk, desktop::Mark{desktop::MarkKind::Served, window}) == 0;
}

const desktop::Mark kResidentMark{desktop::MarkKind::Resident, 0};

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

bool ClaimResident(desktop::Desk* desk, FILE* err) {
    // Two would serve each player twice.
    if (uint32_t holder = desktop::ClaimMark(desk, kResidentMark)) {
        Print(err, "error: another Velmora already watches for players (process %u)\n", holder);
        return false;
    }
    return true;
}

void ReleaseResident(desktop::Desk* desk) {
    desktop::ReleaseMark(desk, kResidentMark);
}


namespace {

struct Resident {
    desktop::Desk* desk = nullptr;
    const ResidentSettings* settings = nullptr;
    FILE* out = nullptr;
    FILE* err = nullptr;
    bool iconLeftTo = false;   // iconShown was told
    uint64_t iconSinceMs = 0;  // the first try
    bool paused = false;
    bool serving = false;  // a movie's run goes on: its tip stays until it ends
    MovieRun movie;
    bool blackoutOn = false;
    bool lightWanted = false;  // the menu lit the screens: the blackout ends
    // The hotkey: the resident's while no movie's run or blackout has it.
    Hotkey hotkey;
    bool hotkeyHeld = false;
    bool blackoutWanted = false;  // the hotkey or the menu asked for the black, no movie playing
    ResidentPlayers players;
    desktop::WindowId found = 0;  // the player that ended a blackout
    std::string tip = "waiting for MPlayer";
    bool lookNow = false;  // a top-level window came: a look for a player
    // Where window events come, a new player is found at once; where none come, a look this
    // often (the desktop's playersLookMs) finds it. Each look costs a wake and a walk over the
    // windows.
    uint32_t lookMs = 0;
};

Resident& ResidentOf(intptr_t user) { return *reinterpret_cast<Resident*>(user); }

void SetTip(Resident* r, const std::string& tip) {
    r->tip = tip;
    if (r->settings->tray) desktop::SetTrayTip(r->desk, tip);
}

void TellIconShown(Resident* r) {
    if (r->iconLeftTo || !desktop::TrayIconShown(r->desk)) return;
    r->iconLeftTo = true;
    if (r->settings->iconShown != nullptr) r->settings->iconShown(r->settings->user);
}

// At logon the notification area often refuses icons for a while: tried again at each look
// for a minute (the desktop adds it whenever the area says it started again).
constexpr uint32_t kIconRetryMs = 60000;
void RetryIcon(Resident* r) {
    if (!r->settings->tray) return;
    if (!desktop::TrayIconShown(r->desk) &&
        desktop::NowMs(r->desk) - r->iconSinceMs < kIconRetryMs) {
        desktop::ShowTrayIcon(r->desk, r->tip);
    }
    TellIconShown(r);
}

void DoCommand(Resident* r, uint32_t command) {
    Session* session = r->movie.session;
    switch (command) {
    case kBlackOutCommand:
        if (r->serving || r->blackoutOn) return;
        r->blackoutWanted = true;
        r->lookNow = true;
        return;
    case kLightCommand:
        // The blackout's wait, which told the pick, asks BlackoutEnds next.
        r->blackoutWanted = false;
        if (r->blackoutOn) r->lightWanted = true;
        return;
    case kAsideCommand:
    case kBlackAgainCommand:
        // As the hotkey does, where the menu said it would.
        if (session != nullptr && session->padding.aside == (command == kBlackAgainCommand)) {
            PressHotkey(session);
        }
        return;
    case kPauseCommand:
        if (r->paused) return;
        r->paused = true;
        PutText(r->out, "paused: no new player until Resume\n");
        break;
    case kResumeCommand:
        if (!r->paused) return;
        r->paused = false;
        r->lookNow = true;  // a player that came meanwhile is taken now
        PutText(r->out, "resumed\n");
        break;
    case kExitCommand:
        // As a stop: a movie being served is put back first.
        desktop::RequestStop(r->desk);
        return;
    default: return;
    }
    if (!r->serving) SetTip(r, WaitingTip(r->paused));
}

// Where the keys go once the menu has closed: to the window that had them; where the click on
// the icon gave them to the shell, during a movie to what its run knows to be in front.
desktop::WindowId GiveBackOf(const Resident* r) {
    const desktop::WindowId front = desktop::ActiveWindow(r->desk);
    const bool ours = desktop::OwnWindow(r->desk, front) != desktop::Own::NotOurs;
    const Session* session = r->movie.session;
    if (session != nullptr && (front == 0 || ours || desktop::IsPanel(r->desk, front))) {
        return session->person.behind ? session->person.behindOf : session->player.window;
    }
    return ours ? 0 : front;
}

// The icon's menu, with what can be done now.
void OpenMenu(Resident* r, int32_t x, int32_t y) {
    const Session* movie = r->movie.session;
    const TrayState state = movie != nullptr ? TrayState::Movie
                            : r->blackoutOn  ? TrayState::Blackout
                                             : TrayState::Waiting;
    std::vector<desktop::TrayItem> items;
    for (const TrayEntry& entry :
         ResidentMenu(state, r->paused, movie != nullptr && movie->padding.aside, !r->serving)) {
        items.push_back({entry.command, entry.label, entry.enabled});
    }
    desktop::OpenTrayMenu(r->desk, items, x, y, GiveBackOf(r));
}

// The icon's own happenings, however they came: in the resident's wait, or handed on by the
// run it made.
void TakeTheIcons(Resident* r, const desktop::Event& e) {
    if (e.what == desktop::Happened::TrayClicked) OpenMenu(r, e.x, e.y);
    if (e.what == desktop::Happened::TrayPicked) DoCommand(r, e.command);
}

void FromTheRun(const desktop::Event& e, intptr_t user) { TakeTheIcons(&ResidentOf(user), e); }

// The hotkey goes to whichever run is on; only one can hold it.
void HoldHotkey(Resident* r, bool hold) {
    if (r->hotkey.key == 0 || r->hotkeyHeld == hold) return;
    if (!hold) {
        desktop::ReleaseKey(r->desk);
        r->hotkeyHeld = false;
        return;
    }
    r->hotkeyHeld = desktop::GrabKey(r->desk, r->hotkey.modifiers, r->hotkey.key);
    // Another program holds the keys (from the start, or it took them while a run had them):
    // said once, and the resident, its movies and blackouts go on without them.
    if (!r->hotkeyHeld) {
        WarnHotkeyHeld(r->err, r->hotkey);
        r->hotkey = Hotkey{};
    }
}

// What ends a blackout besides its own ends: the menu's Light, or a player that comes unless
// paused (the movie's run lays its own black).
bool BlackoutEnds(const desktop::Event& e, intptr_t user) {
    Resident* r = &ResidentOf(user);
    TakeTheIcons(r, e);
    if (r->lightWanted) return true;
    if (e.what == desktop::Happened::ScreensChanged) r->players.screensChanged = true;
    if (r->paused) return false;
    r->found = LookForPlayer(r->desk, &r->players, &r->movie.title);
    return r->found != 0;
}

// The blackout that the hotkey or the menu asked for, until the hotkey again, the menu, the
// end of the resident, or a player; gives that player.
desktop::WindowId BlackOut(Resident* r) {
    r->blackoutWanted = r->lightWanted = false;
    r->found = 0;
    HoldHotkey(r, false);
    SetTip(r, "the other screens are black");
    // The blackout watches for new windows itself, and looks for a player at each.
    desktop::WatchNewWindows(r->desk, false);
    r->blackoutOn = true;
    BlackoutSettings black = r->settings->blackout;
    black.session.hotkey = r->hotkey;
    const BlackoutWatch watch{&BlackoutEnds, int32_t(r->lookMs), reinterpret_cast<intptr_t>(r)};
    RunBlackout(r->desk, black, &watch, r->out, r->err);
    r->blackoutOn = false;
    desktop::WatchNewWindows(r->desk, true);
    HoldHotkey(r, true);
    SetTip(r, WaitingTip(r->paused));
    return r->found;
}

// Waits for a player window; 0 once the resident is to end.
desktop::WindowId WaitForNextPlayer(Resident* r) {
    // Windows made, shown and renamed anywhere (mpv names its window after each file), only
    // while waiting: the movie's own wait has no use for them. A window that came is a look for
    // a player now.
    desktop::WatchNewWindows(r->desk, true);
    desktop::WindowId player = 0;
    r->lookNow = true;
    uint64_t lookedAt = desktop::NowMs(r->desk);
    while (desktop::Stopped(r->desk) == desktop::Stop::NotAsked) {
        RetryIcon(r);
        const uint64_t now = desktop::NowMs(r->desk);
        // A look when a window came, and at lookMs; the other wakes need none.
        const bool due = r->lookNow || r->players.screensChanged || now - lookedAt >= r->lookMs;
        if (due) {
            r->lookNow = false;
            lookedAt = now;
        }
        if (due && !r->paused) {
            player = LookForPlayer(r->desk, &r->players, &r->movie.title);
            if (player != 0) break;
        }
        if (r->blackoutWanted) {
            player = BlackOut(r);
            if (player != 0) break;
            lookedAt = desktop::NowMs(r->desk);
            continue;
        }
        const uint64_t since = desktop::NowMs(r->desk) - lookedAt;
        const int32_t left = since < r->lookMs ? int32_t(r->lookMs - since) : 0;
        const desktop::Event e = desktop::Wait(r->desk, left);
        TakeTheIcons(r, e);
        switch (e.what) {
        case desktop::Happened::WindowsChanged: r->lookNow = true; break;
        // No movie plays and no blackout is on (those have the hotkey then): the black comes.
        case desktop::Happened::Hotkey: DoCommand(r, kBlackOutCommand); break;
        case desktop::Happened::ScreensChanged: r->players.screensChanged = true; break;
        default: break;
        }
    }
    desktop::WatchNewWindows(r->desk, false);
    return player;
}

// The icon, where asked for: false after the one error line where no notification area can
// take it.
bool ShowTheIcon(Resident* r) {
    if (!r->settings->tray) return true;
    r->iconSinceMs = desktop::NowMs(r->desk);
    desktop::ShowTrayIcon(r->desk, r->tip);
    TellIconShown(r);
    if (desktop::TrayIconShown(r->desk)) return true;
    if (r->settings->noTrayError != nullptr) {
        PutText(r->err, r->settings->noTrayError);
        return false;
    }
    PutText(r->err, "warning: the notification area did not take Velmora's icon: it is tried "
                    "again for a minute, and when the shell starts again\n");
    return true;
}

void Serve(Resident* r) {
    desktop::Desk* desk = r->desk;
    HoldHotkey(r, true);
    for (;;) {
        PutText(r->out, "waiting for MPlayer ...\n");
        SetTip(r, WaitingTip(r->paused));
        const desktop::WindowId player = WaitForNextPlayer(r);
        if (player == 0) break;  // ended
        SetTip(r, PlayingTip(r->settings->movie.session.runOn));
        r->serving = true;
        r->movie.player = player;
        r->movie.hotkey = r->hotkey;
        r->movie.query = &r->players.query;
        r->movie.resident = ToTheResident{&FromTheRun, reinterpret_cast<intptr_t>(r)};
        HoldHotkey(r, false);
        const int status = RunMovie(desk, r->settings->movie, &r->movie, r->out, r->err);
        HoldHotkey(r, true);
        r->serving = false;
        PassOver(desk, &r->players, player,
                 RunEnd{status, r->movie.playerHung, r->movie.movieEnded});
        r->movie.playerHung = r->movie.movieEnded = false;
        if (desktop::Stopped(desk) != desktop::Stop::NotAsked) break;
    }
    HoldHotkey(r, false);
    if (r->settings->tray) desktop::RemoveTrayIcon(desk);
}

}  // namespace

int RunResident(desktop::Desk* desk, const ResidentSettings& settings, FILE* out, FILE* err) {
    Resident resident;
    Resident* r = &resident;
    r->desk = desk;
    r->settings = &settings;
    r->out = out;
    r->err = err;
    r->hotkey = settings.movie.session.hotkey;
    r->lookMs = desktop::Can(desk).playersLookMs;
    r->players.query = settings.movie.query;
    r->players.query.minimizedToo = false;  // one the user minimized is taken once restored
    // One wait for a stop over all the movies: one asked for while a movie is placed ends that
    // movie's run, then the resident. On Windows the desk's hidden window comes first.
    const bool caught = desktop::CatchStops(desk);
    if (!ShowTheIcon(r)) {
        desktop::LetStopsGo(desk);
        return -1;
    }
    if (!caught) {
        PutText(err, "warning: Velmora cannot watch for Ctrl+C while it waits for MPlayer\n");
    }
    Serve(r);
    desktop::LetStopsGo(desk);
    return 0;
}
