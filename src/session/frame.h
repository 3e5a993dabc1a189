// The player's frame that --borderless takes off, and how it is put back: one path for the
// session and for the guard after a forced end.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The player as it was before its frame went.
struct SavedFrame {
    platform::Window player = nullptr;
    uint32_t style = 0; // the style and extended style to put back
    uint32_t exStyle = 0;
    platform::Rect rect; // and the outer rectangle
};

// A run's change of the player's frame: taken off (--borderless) and not yet given back, what
// it was, and whether the player was maximized (it is maximized again at the end).
struct FrameChanged {
    bool taken = false;
    SavedFrame saved;
    bool wasMaximized = false;
};

// The style without caption and sizing frame that Velmora gives the player, and the extended
// style without the edges that would frame it still.
uint32_t BorderlessStyle(uint32_t style);
uint32_t BorderlessExStyle(uint32_t exStyle);

// Reads the player's style and rectangle into *saved; false when there is no frame to take off.
bool ReadFrame(platform::Window player, SavedFrame* saved);

// Takes the frame off: the window shrinks to what was its client area, so that the movie keeps
// its size and aspect. False when the system refused (a player with higher rights) or the
// player does not answer: then there is nothing to put back.
bool TakeFrameOff(const SavedFrame& saved);

// Puts the caption, the sizing frame and the rectangle back, but only on a window that still has
// the style Velmora gave it, whatever its state (minimized, maximized, disabled by a modal
// dialog): a player that changed its style itself keeps what it chose. A minimized or
// maximized window gets its rectangle as the one a restore gives back.
void PutFrameBack(const SavedFrame& saved);
