#include "desktop/client_windows.h"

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

}  // namespace desktop
