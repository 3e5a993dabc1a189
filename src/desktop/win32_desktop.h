// The Windows desktop under the desktop interface: how the Windows run names its windows there,
// and what only this desktop asks of the run (the window of its own that hears).
#pragma once

#include <cstdint>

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
// from the next WatchMotion on; null: none.
void HearOn(Desk* desk, platform::Window window);
constexpr int32_t kHotkeyId = 1;

// Where the covers' messages go from the next cover made on (a click on the black, a cover
// the system made active): target, which must outlive them and should answer through
// AnswerPaddingMessage; null: AnswerPaddingMessage alone.
void HearCoversOn(Desk* desk, const platform::MessageTarget* target);
// The covers' windows in the layout's order, null where one was refused.
const PaddingList& CoverWindows(Desk* desk);

// The player's measure: GetWindowRect, then GetClientRect; a window that has gone measures all
// zero.
PlayerMeasure MeasurePlayer(platform::Window player);
// Whether the window's thread answers now, within 200 ms (at once false for a thread the system
// knows as hung): a call that waits for that thread (a move, a style, a show) is made only when
// it does, so that a hung player holds nothing up.
bool WindowAnswers(platform::Window window);

// The style without caption and sizing frame that --borderless gives the player, and the
// extended style without the edges that would frame it still.
uint32_t BorderlessStyle(uint32_t style);
uint32_t BorderlessExStyle(uint32_t exStyle);

// The foreground window (null: none), and a window made the foreground one.
inline platform::Window ActiveWindowOf(Desk* desk) { return WindowOf(ActiveWindow(desk)); }
inline void ActivateWindow(Desk* desk, platform::Window window) { Activate(desk, IdOf(window)); }

}  // namespace desktop
