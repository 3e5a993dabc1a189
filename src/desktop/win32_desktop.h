// The Windows desktop under the desktop interface: how the Windows run names its windows there,
// and what only Windows code asks of it besides (the window that hears and the hotkey posted to
// it, the hooks the wait stands on, the icon's menu as it opens, the covers' windows, the frame
// without a desk for the guard).
#pragma once

#include <cstdint>
#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/win32_covers.h"
#include "platform/platform.h"

namespace desktop {

inline WindowId IdOf(platform::Window window) {
    return WindowId(reinterpret_cast<uintptr_t>(window));
}
inline platform::Window WindowOf(WindowId id) {
    return reinterpret_cast<platform::Window>(uintptr_t(id));
}

// The window of this process's that hears what the desktop tells the run: the grabbed key's
// presses (WM_HOTKEY with kHotkeyId) from the next GrabKey on, the pointer's motion (WM_INPUT)
// from the next WatchMotion on; null: none. Listen's while it is there, else the desk's own
// (CatchStops).
void HearOn(Desk* desk, platform::Window window);
constexpr int32_t kHotkeyId = 1;

// The player's process (WatchPlayer's): a handle to wait on for its end (null when it cannot be
// opened). Which watches are hooked: where one is missing, a look now and then stands in.
platform::Handle PlayerProcess(Desk* desk);
bool PlayerWatched(Desk* desk);
bool ShellWatched(Desk* desk);

// The run's hidden window (Listen's), where the hotkey's presses are posted; null: none.
platform::Window ListenerWindow(Desk* desk);

// The covers' windows in the layout's order, null where one was refused.
const PaddingList& CoverWindows(Desk* desk);

// The player's measure: GetWindowRect, then GetClientRect; a window that has gone measures all
// zero.
PlayerMeasure MeasurePlayer(platform::Window player);
// Whether the window's thread answers now, within 200 ms (at once false for a thread the system
// knows as hung): a call that waits for that thread (a move, a style, a show) is made only when
// it does, so that a hung player holds nothing up.
bool WindowAnswers(platform::Window window);

// The frame taken off and put back as TakeFrameOff and PutFrameBack do, without a desk: the
// guard's after a forced end.
bool TakeWindowFrameOff(const SavedFrame& saved);
void PutWindowFrameBack(const SavedFrame& saved);

// The style without caption and sizing frame that --borderless gives the player, and the
// extended style without the edges that would frame it still.
uint32_t BorderlessStyle(uint32_t style);
uint32_t BorderlessExStyle(uint32_t exStyle);

}  // namespace desktop
