// desktop/win32: the Windows backend's own state and what its files share: the connection, the
// clock and the marks (win32_desktop.cpp), the hidden window, the hooks, the stops and the wait
// (win32_events.cpp), the client windows, the player's lookup, placing and frame
// (win32_windows.cpp, win32_lookup.cpp, win32_frame.cpp), the padding windows
// (win32_padding.cpp), the taskbars and their guard (win32_taskbars.cpp, win32_guard.cpp), the
// cursor and the keys (win32_input.cpp), the icon and its menu (win32_tray.cpp), the monitors
// (win32_monitors.cpp, win32_multimon.cpp). All on the Win32 seam (winapi/): the real API, or
// the simulated Windows of the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "desktop/backend.h"
#include "desktop/win32/win32_desktop.h"
#include "desktop/win32/win32_guard.h"
#include "desktop/win32/win32_padding.h"
#include "desktop/win32/win32_taskbars.h"
#include "winapi/winapi.h"

namespace desktop {
namespace win32 {

struct Win32Desk {
    FILE* err = nullptr;  // the guard's warnings, once each for a run's changes
    uint32_t lastTick = 0;  // the system's 32-bit clock at the last NowMs,
    uint64_t ticks = 0;     // and the clock carried on past its wrap
    // The marks this process claimed through this desk, open until released.
    std::map<std::string, winapi::Handle> marks;

    // The hidden window that hears what only top-level windows are told (the logoff, the
    // displays, "TaskbarCreated"), the hotkey and the mouse's raw input: from the outermost
    // CatchStops to its LetStopsGo, or made for a key or the mouse.
    winapi::Window hidden = nullptr;
    uint32_t taskbarCreated = 0;  // the shell's "TaskbarCreated": it (re)started
    int stopsDepth = 0;
    // The run's own wait serves the messages now: no step of it is under way.
    bool atTheWait = false;
    bool logonEnded = false;
    winapi::Window keyHeldBy = nullptr;  // the window the key is grabbed for (null: none)

    // The player: its window and thread (the input shared with it, BeingMoved), its process
    // (a handle to wait on, null when refused) and the hooks on its windows.
    winapi::Window player = nullptr;
    uint32_t playerThread = 0;
    uint32_t playerProcessId = 0;
    winapi::Handle playerProcess = nullptr;
    bool playerEnded = false;  // its handle was signalled (told once)
    winapi::Hook movesHook = nullptr;
    winapi::Hook destroyHook = nullptr;  // also the player's windows shown and hidden
    winapi::Hook minimizeHook = nullptr;
    // The desk watched for a run's black: the foreground, windows made by every other process.
    winapi::Hook foregroundHook = nullptr;
    winapi::Hook createHook = nullptr;
    // Every other process's windows made, shown and renamed (WatchNewWindows).
    winapi::Hook newWindowHooks[2] = {};

    // The padding windows in the layout's order (null where refused), their class, where their
    // messages go, and the hook on our own windows while there are any.
    PaddingList padding;
    bool paddingClass = false;  // "PaddingWndClass" registered
    winapi::MessageTarget paddingMessages;
    winapi::Hook ownHook = nullptr;

    // The cursor's display count belongs to a thread's input state: shared with the player's
    // thread (the one it is attached to; 0: apart) it hides over the movie too.
    bool cursorHidden = false;
    uint32_t inputThread = 0;

    // The run's changes under its guard: the taskbars, and the frame given to it.
    GuardState guard;
    TaskbarsChanged taskbars;
    std::vector<winapi::Window> lastShown;  // by the last ShowPanels
    winapi::Hook shellHook = nullptr;       // the main taskbar's shell, while they are hidden
    bool shellWatched = false;              // its hook was made (or refused) for this shell
    bool frameHeld = false;
    SavedFrame frame;
    bool frameWarned = false;  // that the player does not answer to take it back: said once
    winapi::Window unmaximized = nullptr;  // restored from maximized, maximized at a logoff

    // The notification icon: the window it belongs to, whose messages it sends, and the menu
    // while it is open.
    winapi::Window trayWindow = nullptr;
    bool trayShown = false;
    std::string trayTip;
    winapi::PopupMenu trayMenu = nullptr;
};

inline Win32Desk* W(Desk* d) { return static_cast<Win32Desk*>(d->own); }

// win32_events.cpp
void WaitOn(Desk* d, int32_t timeoutMs, bool betweenSteps);
void SleepOn(Desk* d, uint32_t milliseconds);
uint32_t WatchPlayerOn(Desk* d, WindowId player);
void WatchDeskOn(Desk* d, bool watched);
void WatchNewWindowsOn(Desk* d, bool watched);
bool CatchStopsOn(Desk* d);
void LetStopsGoOn(Desk* d);
Stop StoppedOn(Desk* d);
// The hidden window, made when none is there; null when it cannot be.
winapi::Window Hidden(Desk* d);
// A hook of ours, whose events are posted; one unhooked.
winapi::Hook Hook(Desk* d, uint32_t first, uint32_t last, uint32_t process, uint32_t flags);
void Unhook(winapi::Hook* hook);
// The watches on the player go, its process let go.
void StopWatchingThePlayer(Win32Desk* w);
void CloseEvents(Desk* d);

// win32_windows.cpp (with win32_lookup.cpp, win32_frame.cpp)
std::vector<WindowFacts> ClientWindowsOn(Desk* d);
bool FactsOn(Desk* d, WindowId window, WindowFacts* facts);
std::string TitleOn(Desk* d, WindowId window);
WindowId FindPlayerOn(Desk* d, const PlayerQuery& query, std::string* title);
uint32_t InstanceOn(Desk* d, WindowId window);
bool ExistsOn(Desk* d, WindowId window);
bool MinimizedOn(Desk* d, WindowId window);
bool VisibleOn(Desk* d, WindowId window);
bool MaximizedOn(Desk* d, WindowId window);
void RestoreOn(Desk* d, WindowId window);
void MaximizeOn(Desk* d, WindowId window);
bool AnswersOn(Desk* d, WindowId window);
bool BeingMovedOn(Desk* d, WindowId window);
WindowId ActiveWindowOn(Desk* d);
void ActivateOn(Desk* d, WindowId window);
bool IsPanelOn(Desk* d, WindowId window);
Own OwnWindowOn(Desk* d, WindowId window);
PlayerMeasure MeasureWindowOn(Desk* d, WindowId window);
bool MoveWindowOn(Desk* d, WindowId window, const OuterRect& outer, bool toFront);
uint32_t DotsPerInchOn(Desk* d, WindowId window);
bool ReadFrameOn(Desk* d, WindowId window, SavedFrame* saved);
bool TakeFrameOffOn(Desk* d, const SavedFrame& saved);
FrameBack PutFrameBackOn(Desk* d, const SavedFrame& saved);
bool ReadMonitorsOn(Desk* d, MonitorSet* set, FILE* err);
bool PointerAtOn(Desk* d, int32_t* x, int32_t* y);

// win32_padding.cpp
bool PreparePaddingOn(Desk* d);
bool SetPaddingWindowOn(Desk* d, size_t index, const Box& box);
void TrimPaddingOn(Desk* d, size_t count);
PaddingMended MendPaddingWindowOn(Desk* d, size_t index, const Box& box);
void RaisePaddingOn(Desk* d);
void StepPaddingBehindOn(Desk* d, WindowId window);
bool IsPadding(const Win32Desk* w, winapi::Window window);

// win32_taskbars.cpp
void HidePanelsOn(Desk* d);
void ShowPanelsOn(Desk* d, bool forAWhile);
bool PanelsHiddenOn(Desk* d);
int ShowHiddenPanelsOn(Desk* d);
// The main taskbar looked up again: a shell that restarted has a new one.
void LookUpMainTaskbar(Win32Desk* w);

// win32_guard.cpp: a guard anew for the run's changes (the taskbars given, and the frame while
// held), the input apart from the player's first; the run's end.
void GuardTheChanges(Desk* d, const std::vector<winapi::Window>& taskbars);
void EndChangesOn(Desk* d);

// win32_input.cpp
void SetCursorOn(Desk* d, Cursor cursor);
bool CursorHiddenOn(Desk* d);
bool GrabKeyOn(Desk* d, uint32_t modifiers, uint32_t virtualKey);
void ReleaseKeyOn(Desk* d);
bool WatchMotionOn(Desk* d, bool watched);

// win32_tray.cpp
bool ShowTrayIconOn(Desk* d, const std::string& tip);
bool TrayIconShownOn(Desk* d);
void SetTrayTipOn(Desk* d, const std::string& tip);
void OpenTrayMenuOn(Desk* d, const std::vector<TrayItem>& items, int32_t x, int32_t y,
                    WindowId giveBackTo);
void RemoveTrayIconOn(Desk* d);

// win32_desktop.cpp
uint32_t ClaimMarkOn(Desk* d, const Mark& mark);
uint32_t MarkHolderOn(Desk* d, const Mark& mark);
void ReleaseMarkOn(Desk* d, const Mark& mark);
// What the desk changed, back before the logon session's end is answered: the taskbars
// (waited for briefly), the cursor with the input apart, the padding, the frame and the
// maximized state where the player answers; the guard ends.
void PutBackBeforeTheEnd(Desk* d);

}  // namespace win32
}  // namespace desktop
