#include "desktop/client_windows.h"

#include <unistd.h>

#include "values/geometry.h"

namespace desktop {

namespace {

bool Takes(const WindowFacts& window, const PlayerQuery& query, WindowId terminal) {
    if (window.dock || window.id == terminal) return false;
    if (window.minimized ? !query.minimizedToo
                         : !window.shown || window.client.width <= 0 || window.client.height <= 0)
        return false;
    for (const PlayerQuery::Passed& passed : query.passedOver) {
        if (passed.window == window.id) return false;
    }
    if (!query.byPattern()) return !query.title.empty() && window.title == query.title;
    return MatchesAPattern(query, window.title);
}

}  // namespace

WindowId FindPlayerAmong(const std::vector<WindowFacts>& windows, const PlayerQuery& query,
                         WindowId terminal, std::string* title) {
    for (const WindowFacts& window : windows) {
        if (!Takes(window, query, terminal)) continue;
        if (query.byPattern()) *title = window.title;
        return window.id;
    }
    return 0;
}

PlayerQuery::Passed Passing(Desk*, WindowId window) { return PlayerQuery::Passed{window, 0}; }

bool StillThere(Desk* desk, const PlayerQuery::Passed& passed) {
    WindowFacts facts;
    return Facts(desk, passed.window, &facts);
}

// The guard starts with the first change it is told of and ends once it holds none; nobody
// touches an override-redirect cover, and a panel's return is not told: no look again.
void BeginChanges(Desk*, FILE*) {}
void EndChanges(Desk*) {}
void WatchTheBlack(Desk*, bool, bool) {}
int32_t LookAgainMs(Desk*, bool) { return -1; }
uint32_t PlayersLookMs(Desk*) { return 5000; }

// The passes' measure: the side border taken on both sides and at the bottom too, the top as it
// is, so that the client's place is exact whatever the frame's bottom (openbox: 5, its sides 1).
PlayerMeasure MeasureWindow(Desk* desk, WindowId window) {
    WindowFacts f;
    if (!Facts(desk, window, &f)) return PlayerMeasure{};
    const int32_t side = f.frame.left;
    const int32_t left = Sub32(f.client.x, side);
    const int32_t top = Sub32(f.client.y, f.frame.top);
    return MakePlayerMeasure(left, top, Add32(Add32(f.client.x, f.client.width), side),
                             Add32(Add32(f.client.y, f.client.height), side), f.client.width,
                             f.client.height);
}

// The client asked for where that outer rectangle puts it, with the frame as it is now; the
// window manager decides what comes to the front.
bool MoveWindow(Desk* desk, WindowId window, const OuterRect& outer, bool) {
    WindowFacts facts;
    if (!Facts(desk, window, &facts)) return false;
    const int32_t side = facts.frame.left;
    const int32_t top = facts.frame.top;
    Box client{Add32(outer.left, side), Add32(outer.top, top), Sub32(outer.width, Twice32(side)),
               Sub32(Sub32(outer.height, top), side)};
    return PlaceClient(desk, window, client);
}

// A request to the X server never waits for a client.
bool Answers(Desk*, WindowId) { return true; }

bool BeingMoved(Desk*, WindowId) { return false; }

uint32_t DotsPerInch(Desk*, WindowId) { return 0; }

bool Exists(Desk* desk, WindowId window) {
    WindowFacts facts;
    return Facts(desk, window, &facts);
}

bool Minimized(Desk* desk, WindowId window) {
    WindowFacts facts;
    return Facts(desk, window, &facts) && facts.minimized;
}

bool Visible(Desk* desk, WindowId window) {
    WindowFacts facts;
    return Facts(desk, window, &facts) && facts.shown;
}

// Once: a panel that comes while others are hidden (tint2 restarted) is left as it is.
void HidePanels(Desk* desk) {
    std::vector<SavedPanel>* hidden = HiddenPanels(desk);
    if (!hidden->empty()) return;
    for (const WindowFacts& window : ClientWindows(desk)) {
        SavedPanel saved;
        if (window.dock && window.shown && HidePanel(desk, window, &saved)) {
            hidden->push_back(saved);
        }
    }
}

void ShowPanels(Desk* desk, bool) {
    std::vector<SavedPanel>* hidden = HiddenPanels(desk);
    for (const SavedPanel& panel : *hidden) ShowPanel(desk, panel);
    hidden->clear();
}

// A movie's run: every wait on the player tells what the Windows hooks and hidden window tell
// there; nothing is hooked, and the process's end is the window's.
uint32_t KnowPlayer(Desk* desk, WindowId player) {
    HearingOf(desk)->player = player;
    WindowFacts facts;
    return Facts(desk, player, &facts) ? facts.process : 0;
}

void HearEventsOn(Desk* desk, const EventTarget* target) { HearingOf(desk)->events = target; }
void WatchPlayerMoves(Desk*, uint32_t) {}
void WatchPlayer(Desk*, uint32_t) {}
bool PlayerProcessEnded(Desk*) { return false; }
void WatchShell(Desk*) {}
void WatchForeground(Desk*) {}
void WatchMade(Desk*) {}
void WatchOwnWindows(Desk*) {}
bool MovieTold(Desk*, bool) { return true; }
bool PlayerEventsSure(Desk*) { return true; }
void HearTrayOn(Desk* desk, const TrayTarget* target) { HearingOf(desk)->tray = target; }
void UnhookPlayerMoves(Desk*) {}
void StopWatching(Desk*) {}
void ClosePlayerProcess(Desk*) {}
void ServeMessages(Desk*) {}

void Wake(Desk* desk) { HearingOf(desk)->woken = true; }

bool TakeWake(Desk* desk) {
    RunHearing* h = HearingOf(desk);
    const bool woken = h->woken;
    h->woken = false;
    return woken;
}

// What a wait gave, told to the run as the Windows hooks and hidden window tell it; every
// happening wakes.
void PassOn(Desk* desk, Happened what) {
    RunHearing* h = HearingOf(desk);
    auto event = [h](EventSource source, bool moved, WindowId window) {
        if (h->events != nullptr && h->events->fn != nullptr) {
            h->events->fn(source, moved, window, h->events->user);
        }
    };
    auto heard = [h](Heard told) {
        if (h->heard != nullptr && h->heard->heard != nullptr) {
            h->heard->heard(told, h->heard->user);
        }
    };
    switch (what) {
    case Happened::Nothing: return;
    case Happened::Gone:
    case Happened::Minimized:
    case Happened::Shown: event(EventSource::Player, false, h->player); break;
    case Happened::Changed: event(EventSource::PlayerMoves, true, h->player); break;
    case Happened::Foreground: event(EventSource::Foreground, false, ActiveWindow(desk)); break;
    case Happened::WindowsChanged: event(EventSource::Made, false, 0); break;
    case Happened::ScreensChanged: heard(Heard::ScreensChanged); break;
    case Happened::Motion: heard(Heard::MouseInput); break;
    case Happened::Hotkey: heard(Heard::Hotkey); break;
    case Happened::TrayCommand: {
        const uint32_t command = TakeTrayCommand(desk);
        if (h->tray != nullptr && h->tray->picked != nullptr) {
            h->tray->picked(command, h->tray->user);
        }
        break;
    }
    case Happened::Stop: break;
    }
    Wake(desk);
}

void WaitForAWake(Desk* desk, uint32_t milliseconds) {
    const uint64_t end = NowMs(desk) + milliseconds;
    // A player that has gone was told of (Gone) by the wait it went in: the wait for its new
    // window watches none.
    const WindowId player = Exists(desk, HearingOf(desk)->player) ? HearingOf(desk)->player : 0;
    while (!HearingOf(desk)->woken && !StopCaught(desk)) {
        const uint64_t now = NowMs(desk);
        if (now >= end) return;
        const uint64_t left = end - now;
        const Happened what = Wait(desk, player, left > 0x7FFFFFFFu ? -1 : int32_t(left));
        PassOn(desk, what);
        if (what == Happened::Stop) return;
    }
}

bool Listen(Desk* desk, const HearTarget* target) {
    HearingOf(desk)->heard = target;
    return true;
}

void StopHearing(Desk* desk) { HearingOf(desk)->heard = nullptr; }
bool IsListener(Desk*, WindowId) { return false; }
void HearCoversOn(Desk*, const CoverTarget*) {}

// The cursor hides over every window already.
void ShareInputWith(Desk*) {}
void PutInputApart(Desk* desk) { ShowCursor(desk); }

void ForgetFrame(Desk*) {}
void LookUpMainTaskbar(Desk*) {}
bool TaskbarsHidden(Desk* desk) { return !HiddenPanels(desk)->empty(); }
void WaitUntilTaskbarsShown(Desk*) {}

bool IsPanel(Desk* desk, WindowId window) {
    WindowFacts facts;
    return Facts(desk, window, &facts) && facts.dock;
}

bool IsOfThisProcess(Desk* desk, WindowId window) {
    WindowFacts facts;
    return Facts(desk, window, &facts) && facts.process == uint32_t(getpid());
}

}  // namespace desktop
