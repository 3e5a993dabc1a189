// What the desktops that list client windows (X11 and its model) share: the player's lookup
// over the list (their FindPlayer), and, defined here for both, the placement's calls
// (MeasureWindow, MoveWindow, Answers, DotsPerInch, Exists), the passed-over windows known
// again (Passing, StillThere), a window's state (Minimized, Visible) from its facts, the
// panels' hiding (HidePanels, ShowPanels) one by one, what neither does (BeginChanges,
// EndChanges, WatchTheBlack, LookAgainMs), the resident's looks (PlayersLookMs), and a movie's
// run heard through their Wait (the session's hooks, wake and hearing: what a wait on the
// player gives, told to the run).
#pragma once

#include <string>
#include <vector>

#include "desktop/desktop.h"

namespace desktop {

// A panel as it was before it was hidden.
struct SavedPanel {
    WindowId id = 0;
    Box client;
    std::vector<uint64_t> state;  // its _NET_WM_STATE atoms
};

// Each desktop's own: one panel hidden, its place and state kept (the guard told first), and
// one shown again so; the panels that HidePanels hid, until ShowPanels (defined here for both).
bool HidePanel(Desk* desk, const WindowFacts& panel, SavedPanel* saved);
void ShowPanel(Desk* desk, const SavedPanel& saved);
std::vector<SavedPanel>* HiddenPanels(Desk* desk);

// What a movie's run asked to hear, each desktop's own: the player its waits watch (KnowPlayer),
// where the events and what is heard go, and whether a wake came.
struct RunHearing {
    WindowId player = 0;
    const EventTarget* events = nullptr;
    const HearTarget* heard = nullptr;
    const TrayTarget* tray = nullptr;  // the icon's menu as it opens, and what is picked
    bool woken = false;
};
RunHearing* HearingOf(Desk* desk);

// The first window of the list (top of the stack first) that can show the movie (shown with a
// client area, or minimized when the query takes those), is no panel, is not the terminal and
// is not passed over, and has the exact title or one that a pattern matches; 0 when none.
// *title gets the title that a pattern took.
WindowId FindPlayerAmong(const std::vector<WindowFacts>& windows, const PlayerQuery& query,
                         WindowId terminal, std::string* title);

}  // namespace desktop
