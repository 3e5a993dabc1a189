// The Windows desktop under the desktop interface: how the Windows run names its windows there,
// and what only this desktop asks of the run (the window of its own that hears, the input shared
// with the player, the guard's warnings and end, the main taskbar's shell).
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

// What the run's own hidden window (Listen) hears, told as it comes. Each of its messages wakes
// the wait first (Wake).
enum class Heard {
    MouseInput,      // the pointer's raw input (WatchMotion)
    LogonEnds,       // the logon session ends: the run puts everything back before it returns
    ScreensChanged,  // the displays changed
    Hotkey,          // the grabbed key (GrabKey)
};
struct HearTarget {
    void (*heard)(Heard what, intptr_t user) = nullptr;
    intptr_t user = 0;
};
// Makes that window, HearOn's from now on: top-level and never shown, for only top-level
// windows are told of the logon session's end and of the display changes; the question whether
// the session may end is answered yes. Null when it cannot be made. target must outlive it;
// StopHearing destroys it (Close too), and the desk's own window hears again.
platform::Window Listen(Desk* desk, const HearTarget* target);
void StopHearing(Desk* desk);

// The notification icon (ShowTrayIcon) on Windows: refused, it is added again each time the
// shell says "TaskbarCreated" (it restarted), as after a restart; whether it is there now.
bool TrayIconShown(Desk* desk);
// What the icon's menu asks of its owner: as it opens (the time to set its entries with
// SetTrayMenu), where the keys go once it closes (0: where they were, unless another window
// took them meanwhile), and the command picked, told at once as well as kept for
// TakeTrayCommand. target must outlive the icon; RemoveTrayIcon forgets it.
struct TrayTarget {
    void (*opening)(intptr_t user) = nullptr;
    WindowId (*giveBackTo)(intptr_t user) = nullptr;
    void (*picked)(uint32_t command, intptr_t user) = nullptr;
    intptr_t user = 0;
};
void HearTrayOn(Desk* desk, const TrayTarget* target);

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

// The frame taken off and put back as TakeFrameOff and PutFrameBack do, without a desk: the
// guard's after a forced end.
bool TakeWindowFrameOff(const SavedFrame& saved);
void PutWindowFrameBack(const SavedFrame& saved);

// The style without caption and sizing frame that --borderless gives the player, and the
// extended style without the edges that would frame it still.
uint32_t BorderlessStyle(uint32_t style);
uint32_t BorderlessExStyle(uint32_t exStyle);

// The player's window from now on: its thread looked up, for the input shared with it and for
// BeingMoved; gives its process id (0 when it has gone).
uint32_t KnowPlayer(Desk* desk, WindowId player);

// The cursor's display count belongs to a thread's input state: shared with the player's
// thread (KnowPlayer's, by AttachThreadInput), a hidden cursor hides over the movie too; the
// player keeps its keyboard focus and its mouse input. Once: the thread it is shared with is
// kept until PutInputApart, which shows the cursor and takes the input apart again. The guard's
// start does that too: starting a process can take long, and the player's input would wait for
// it.
void ShareInputWith(Desk* desk);
void PutInputApart(Desk* desk);
// Whether the cursor is hidden now (HideCursor, until ShowCursor or PutInputApart).
bool CursorHidden(Desk* desk);

// Whether a guard watches now.
bool Guarded(Desk* desk);
// The window whose frame the guard was given has gone (the player made a new one): the next
// guard is given no frame.
void ForgetFrame(Desk* desk);

// The window events of a run, out of context, from hooks that filter by process only (Wine
// refuses another process's thread as a filter, and sends no events of other processes' windows
// at all): which hook told, the event, and the window; only events of whole windows come.
enum class EventSource {
    PlayerMoves,  // WatchPlayerMoves: a window of the player's process moved or renamed
    Player,       // WatchPlayer: one destroyed, shown or hidden, minimized or restored
    Shell,        // WatchShell: a window of the main taskbar's shell shown
    Foreground,   // WatchForeground: the foreground changed
    Made,         // WatchMade: a window made by another process
    Own,          // WatchOwnWindows: one of this process's hidden, moved or destroyed
};
struct EventTarget {
    void (*fn)(EventSource source, uint32_t event, platform::Window window, intptr_t user) =
        nullptr;
    intptr_t user = 0;
};
// Where the events go from now on (target must outlive the hooks); null: nowhere.
void HearEventsOn(Desk* desk, const EventTarget* target);
void WatchPlayerMoves(Desk* desk, uint32_t process);
// The player's process: a handle to wait on for its end (null when it cannot be opened), and,
// with a process id, the events of its windows.
void WatchPlayer(Desk* desk, uint32_t process);
platform::Handle PlayerProcess(Desk* desk);
// Whether that process has ended (false when it could not be opened).
bool PlayerProcessEnded(Desk* desk);
// The shell that owns the main taskbar as last looked up; HidePanels watches a new one's too.
void WatchShell(Desk* desk);
void WatchForeground(Desk* desk);
void WatchMade(Desk* desk);
void WatchOwnWindows(Desk* desk);
// Which of those are hooked: where one is missing, a look now and then stands in for it.
bool PlayerWatched(Desk* desk);
bool ShellWatched(Desk* desk);
// The hooks go: the player's moves alone (a run that ends before its wait), or every one; the
// player's process handle is closed.
void UnhookPlayerMoves(Desk* desk);
void StopWatching(Desk* desk);
void ClosePlayerProcess(Desk* desk);

// Something worth a look came (an event, a broadcast, a click on the black): the wait that
// runs ends, and the next one does not begin. TakeWake gives whether one came since it was
// last asked, and forgets it.
void Wake(Desk* desk);
bool TakeWake(Desk* desk);
// Waits for a stop, the end of the player's process (WatchPlayer), a wake, or the time, with
// the thread's messages served meanwhile (those that need no look wait on). Where the wait
// cannot be made, a sleep of 100 ms: a poll.
void WaitForAWake(Desk* desk, uint32_t milliseconds);

// The main taskbar looked up again (the wait's start). A shell that restarted has a new one,
// which HidePanels finds and hides.
void LookUpMainTaskbar(Desk* desk);
// Whether the taskbars are hidden now (HidePanels, until ShowPanels forgets them).
bool TaskbarsHidden(Desk* desk);
// Waits until the taskbars that the last ShowPanels showed are visible, 2 s at most: the logon
// session may end as soon as the run answers its end, and the requests are posted.
void WaitUntilTaskbarsShown(Desk* desk);

}  // namespace desktop
