// desktop: what the backends whose desktop lists its client windows with their frames (X11
// and the model of it) share: the player's lookup over the list, the placement's measure of a
// client and its frame, the marks' names, and a panel as it was before it was hidden.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/desktop.h"

namespace desktop {

// The first window of the list (top of the stack first) that can show the movie (shown with a
// client area, or minimized when the query takes those), is no panel, is not the terminal and
// is not passed over, and has the exact title or one that a pattern matches; 0 when none.
// *title gets the title that a pattern took.
WindowId FindPlayerAmong(const std::vector<WindowFacts>& windows, const PlayerQuery& query,
                         WindowId terminal, std::string* title);

// The passes' measure of a framed client: the side border taken on both sides and at the
// bottom too, the top as it is, so that the client's place is exact whatever the frame's
// bottom (openbox: 5, its sides 1). And the client that an outer rectangle so measured asks
// for, with the frame as it is now.
PlayerMeasure MeasureOfClient(const WindowFacts& facts);
Box ClientForOuter(const WindowFacts& facts, const OuterRect& outer);

// The marks' names, as selections of the X server: the same for every Velmora.
std::string SelectionMarkName(const Mark& mark);

// A panel as it was before it was hidden.
struct SavedPanel {
    WindowId id = 0;
    Box client;
    std::vector<uint64_t> state;  // its _NET_WM_STATE atoms
};

}  // namespace desktop
