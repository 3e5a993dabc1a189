// desktop/win32: the Windows desktop's backend, on the Win32 seam. Here what other Windows code
// and the backend's own tests ask of it besides the desktop layer: how its windows are named
// there, the player's measure and frame without a desk (the guard's after a forced end), and
// the desk's windows.
#pragma once

#include <cstdint>

#include "desktop/desktop.h"
#include "desktop/win32/win32_padding.h"
#include "winapi/winapi.h"

namespace desktop {

inline WindowId IdOf(winapi::Window window) {
    return WindowId(reinterpret_cast<uintptr_t>(window));
}
inline winapi::Window WindowOf(WindowId id) {
    return reinterpret_cast<winapi::Window>(uintptr_t(id));
}

// The hotkey's id in its WM_HOTKEY.
constexpr int32_t kHotkeyId = 1;

// The player's measure: GetWindowRect, then GetClientRect; a window that has gone measures all
// zero.
PlayerMeasure MeasurePlayer(winapi::Window player);
// Whether the window's thread answers now, within 200 ms (at once false for a thread the system
// knows as hung): a call that waits for that thread (a move, a style, a show) is made only when
// it does, so that a hung player holds nothing up.
bool WindowAnswers(winapi::Window window);

// The frame taken off and put back as TakeFrameOff and PutFrameBack do, without a desk: the
// guard's after a forced end.
bool TakeWindowFrameOff(const SavedFrame& saved);
void PutWindowFrameBack(const SavedFrame& saved);

// The style without caption and sizing frame that --borderless gives the player, and the
// extended style without the edges that would frame it still.
uint32_t BorderlessStyle(uint32_t style);
uint32_t BorderlessExStyle(uint32_t exStyle);

// The desk's padding windows in the layout's order, null where one was refused; the hidden
// window that hears for it (null: none now).
const PaddingList& PaddingWindowsOf(Desk* desk);
winapi::Window HiddenWindowOf(Desk* desk);

}  // namespace desktop
