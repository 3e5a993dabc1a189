// desktop: the screens as a desktop of windows, at the level a run works at: the windows people
// see and their geometry, placing a window's client, its frame off and back, black covers, the
// panels, the cursor, the monitors, and the waits of a run. One implementation per desktop,
// chosen by file in the build: X11 (Xlib, XRandR, XFixes, XInput 2); a model of an X11 desktop
// for the tests; and Windows, on the platform layer (the real API, or the simulated desktop).
// Every run takes the desktop through here: the movie's session, the blackout, the residents'
// waits; win32_desktop.h holds what only Windows code asks besides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lookup/lookup.h"
#include "monitors/monitor_set.h"
#include "placement/fitting.h"

namespace desktop {

struct Desk;  // one connection to the desktop, with what the run changed on it

using WindowId = uint64_t;  // 0: none

struct Box {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// What the window manager draws around a client, in pixels; all zero without one.
struct Extents {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

struct WindowFacts {
    WindowId id = 0;
    std::string title;      // UTF-8
    std::string className;  // the class part of WM_CLASS; the window class on Windows
    uint32_t process = 0;   // _NET_WM_PID (0 when not said); the window's process on Windows
    bool shown = false;     // mapped (viewable); on Windows visible and not cloaked, also minimized
    bool minimized = false; // WM_STATE Iconic: unmapped, not gone; on Windows iconic
    bool dock = false;      // a panel: _NET_WM_WINDOW_TYPE_DOCK; a taskbar on Windows
    Box client;             // the client area on the screen
    Extents frame;          // on Windows: from the client to the window's rectangle
};

// The window's frame as it was before it went, to put back.
struct SavedFrame {
    WindowId window = 0;
    bool had = false;        // X11: the window had _MOTIF_WM_HINTS
    uint64_t hints[5] = {};  // X11: their five values
    uint32_t style = 0;      // Windows: the style and extended style to put back
    uint32_t exStyle = 0;
    Box outer;               // Windows: and the outer rectangle
};

// What ended a wait.
enum class Happened {
    Nothing,         // the time ran out
    Gone,            // the watched window was destroyed, or withdrawn
    Minimized,       // unmapped with WM_STATE Iconic
    Shown,           // mapped again
    Changed,         // moved, resized or renamed; for no window (Windows): what WatchTheBlack
                     // watches was touched, a desktop message came, the icon's menu was picked
    ScreensChanged,  // the monitors changed
    Motion,          // the pointer moved (only while motion is watched)
    Foreground,      // the window manager made another window the active one
    Hotkey,          // the grabbed key was pressed (a key held down is one press)
    WindowsChanged,  // a window was mapped, or the window manager's list changed (while asked)
    TrayCommand,     // an entry of the notification icon's menu was picked (TakeTrayCommand)
    Stop,            // SIGINT, SIGTERM or SIGHUP
};

// The desktop of $DISPLAY; null after one error line.
Desk* Open(FILE* err);
// Puts back what is still changed (covers, panels, cursor) and disconnects.
void Close(Desk* desk);

// Whether a window manager runs (_NET_SUPPORTING_WM_CHECK names a live window).
bool HasWindowManager(Desk* desk);
// Whether a notification area takes icons (an XEmbed system tray owns _NET_SYSTEM_TRAY_S<n>).
bool HasSystemTray(Desk* desk);

// The client windows people can see or bring back, top of the stack first (on Windows: every
// visible top-level window).
std::vector<WindowFacts> ClientWindows(Desk* desk);
// false when the window has gone.
bool Facts(Desk* desk, WindowId window, WindowFacts* facts);

// The player's window: the topmost one that can show the movie (shown with a client area, or
// minimized when the query takes those), that is not passed over, nor the terminal Velmora runs
// in ($WINDOWID on X11; on Windows its console and the window that owns that, and for a pattern
// any window with the console's title, which holds the pattern), nor a panel (X11) nor one of
// Velmora's own (Windows, for a pattern), and that has the exact title (as the desktop compares
// titles) or one that a pattern matches. 0 when none; *title gets the title a pattern took.
WindowId FindPlayer(Desk* desk, const PlayerQuery& query, std::string* title);

// What a query's passedOver keeps of a window to know it again (with its thread on Windows,
// where a handle is given again soon to another program's window), and whether that window is
// still the one kept (there, of the same thread).
PlayerQuery::Passed Passing(Desk* desk, WindowId window);
bool StillThere(Desk* desk, const PlayerQuery::Passed& passed);

// Asks for the client area at box (through the window manager when there is one); the window
// manager may round it: read it back.
bool PlaceClient(Desk* desk, WindowId window, const Box& client);

// What the placement's passes need of a window (see placing.h). Its outer rectangle and client
// size, all zero for a window that has gone (X11: the frame's side border counted at the bottom
// too, so that the client's place is exact whatever the frame's bottom).
PlayerMeasure MeasureWindow(Desk* desk, WindowId window);
// The window at that outer rectangle, as measured; on Windows also activated and brought to the
// top when toFront (on X11 the window manager decides). False when refused.
bool MoveWindow(Desk* desk, WindowId window, const OuterRect& outer, bool toFront);
// Whether a call that waits for the window's thread would return now (Windows: it answers
// within 200 ms, at once not when the system knows it as hung): a move, a style change or a
// show is made only when it does, so that a hung player holds nothing up. Always on X11, where
// a request to the server never waits for a client.
bool Answers(Desk* desk, WindowId window);
// Whether the person moves or sizes the window now: on Windows its thread is in the move or
// size loop; never on X11, where the window manager does it and tells no one.
bool BeingMoved(Desk* desk, WindowId window);
// The window's dots per inch; 0 when unknown (X11).
uint32_t DotsPerInch(Desk* desk, WindowId window);
// Whether the window is still there.
bool Exists(Desk* desk, WindowId window);

// The window's state. Minimized: on X11 unmapped with WM_STATE Iconic. Visible: on X11 mapped;
// on Windows WS_VISIBLE, which a minimized window keeps. Maximized, as the window manager keeps
// it (X11: _NET_WM_STATE_MAXIMIZED_VERT or _HORZ, for one way alone holds that side's length
// too; false without a window manager, where nobody holds a window to a size).
bool Minimized(Desk* desk, WindowId window);
bool Visible(Desk* desk, WindowId window);
bool Maximized(Desk* desk, WindowId window);
// Back to its normal state, from minimized or maximized (a window the window manager keeps
// maximized does not take the rectangle it is given). Windows: at once; a restore from
// minimized may give back the maximized window, to be restored again. X11: asked of the window
// manager (an iconic window mapped, the maximized state removed), and waited for briefly (the
// state gone, and the size changed; 500 ms at most, a stop ends it sooner), so that what is
// measured next is the normal window.
void Restore(Desk* desk, WindowId window);
// Maximized (again: the run's end, for a player that was); on X11 the ways Restore took off
// that window, both for another.
void Maximize(Desk* desk, WindowId window);

// --borderless. What the frame is now, into *saved: false when there is none to take off
// (Windows: no caption, sizing frame or edge). A guard that is to put it back after a forced
// end is given *saved before the frame goes.
bool ReadFrame(Desk* desk, WindowId window, SavedFrame* saved);
// The frame off (X11: _MOTIF_WM_HINTS without decorations), the desktop's guard told first
// (on Windows started anew, with the taskbars hidden). Windows: the window shrinks to what was its client area, so that the movie keeps its
// size and aspect; false when the system refused (a player with higher rights) or the player
// does not answer: then there is nothing to put back.
bool TakeFrameOff(Desk* desk, const SavedFrame& saved);
// The frame as saved. Windows: the caption, the sizing frame and the rectangle go back only on
// a window that still has the style Velmora gave it, whatever its state (minimized, maximized,
// disabled by a modal dialog): a player that changed its style itself keeps what it chose. A
// minimized or maximized window gets its rectangle as the one a restore gives back.
void PutFrameBack(Desk* desk, const SavedFrame& saved);

// The monitors (XRandR's; the system's on Windows), primary first, and the virtual screen
// around them. False when they cannot be read, after an error line on err unless it is null
// (a run that reads them again after a display change keeps those it has, and says nothing).
bool ReadMonitors(Desk* desk, MonitorSet* set, FILE* err);

// The black: a row of covers, black windows that never take the focus or the keys (on X11 no
// input at all; on Windows a click comes, see HearCoversOn), one for each box of a layout, in
// its order. The index-th one made to cover box, above everything else: the one there is moved
// and resized in place, so that the screen never shows what lies beneath while the black
// changes, else one is made (again, where the last was refused or has gone). False when it
// cannot be made. A box of no area is covered by nothing on X11 (true), by a window of no area
// on Windows.
bool SetCover(Desk* desk, size_t index, const Box& box);
// Whether covers can be made at all, before the first: on Windows the black windows' class,
// registered at the desk's first call (one desk per process: the class is the process's);
// always on X11.
bool PrepareCovers(Desk* desk);
// The covers from count on go (0: every one).
void TrimCovers(Desk* desk, size_t count);
// What another program did to the index-th cover, which is now put back as box says: closed it
// (made again), hid it (shown again), moved it (a box of no area is not compared). On X11 none
// of that is told: Untouched.
enum class CoverMended { Untouched, Remade, Shown, PutBack };
CoverMended MendCover(Desk* desk, size_t index, const Box& box);
// Whether the window is one of the covers.
bool IsCover(Desk* desk, WindowId window);
// Every cover above everything else again, in their order.
void RaiseCovers(Desk* desk);
// What other programs do to the covers, and with panels to the hidden panels (a shell that
// shows its taskbar again), ends waits from now on (Changed), or no longer does. On X11 nobody
// touches a cover (override-redirect, no input), nor is a panel's return told: nothing.
void WatchTheBlack(Desk* desk, bool watched, bool panels);
// How often a run looks again at the covers and the panels, for what the desktop may not tell
// of: on Windows every 5 s (Wine tells no process of another's windows), 100 ms where its
// events cannot be had; never on X11 (negative).
int32_t LookAgainMs(Desk* desk, bool panels);
// How often a resident looks for players besides at what its waits tell: each second on
// Windows (under Wine no event tells of other processes' windows); every 5 s on X11, where
// every new, shown and renamed window is told and only another Velmora's giving a player up
// is not.
uint32_t PlayersLookMs(Desk* desk);
// Every cover just below that window's frame, above the rest: a program the person brought
// forward shows over the black. RaiseCovers ends it.
void StepCoversBehind(Desk* desk, WindowId window);

// The window the window manager calls active (_NET_ACTIVE_WINDOW); 0 without one.
WindowId ActiveWindow(Desk* desk);
// Asks the window manager to make the window the active one, as a pager does.
void Activate(Desk* desk, WindowId window);

// --hide-taskbar: the panels shown now go, each told to the guard before it goes, until
// ShowPanels brings them back with their place and state. On X11 once: a call while some are
// hidden does nothing. On Windows again on each call (a shell shows its taskbars by itself, and
// one that restarted has a new main taskbar), the guard started anew, and waited for until it
// watches, only for taskbars it does not know yet.
void HidePanels(Desk* desk);
// The panels hidden come back. forAWhile (Windows): they stay the guard's, and the next
// HidePanels hides the same ones again with no new guard to wait for (the hotkey's aside); on
// X11 a panel shown is always the guard's no longer. On Windows the main taskbar is shown
// whether hidden or not.
void ShowPanels(Desk* desk, bool forAWhile);

// A run's changes from here on (the panels HidePanels hides, the frame TakeFrameOff takes): on
// Windows the guard, started anew for each before it is made, watches them, and its warnings
// go to err, once each for the run; EndChanges is the run's end: the guard ends (waited for,
// briefly, so that nothing of Velmora outlives it), unless it still has a frame to give back
// to a window that is there (a player that hangs): then it goes on by itself. On X11 the
// guard ends by itself once it holds nothing.
void BeginChanges(Desk* desk, FILE* err);
void EndChanges(Desk* desk);

// --show-taskbar: maps every panel that is unmapped (a run killed without its guard); gives how
// many. On Windows: shows every taskbar, and gives how many there are.
int ShowHiddenPanels(Desk* desk);

// The cursor over the whole screen; the server shows it again should this process end. On
// Windows: over this thread's windows and those of the threads that share its input.
bool HideCursor(Desk* desk);
void ShowCursor(Desk* desk);
// Pointer motion ends waits from now on (watched: true), or no longer does; false when the
// desktop cannot tell of it.
bool WatchMotion(Desk* desk, bool watched);
// New windows end waits from now on, or no longer do: a top-level window of another process
// made, shown or renamed, told by the next Wait that ends (WindowsChanged).
void WatchNewWindows(Desk* desk, bool watched);

// A global key: modifiers and a key by its Windows virtual-key code (letters and digits their
// upper-case ASCII codes, F1 0x70 on, space 0x20, ...), which each desktop maps to its own.
constexpr uint32_t kKeyAlt = 0x1;
constexpr uint32_t kKeyControl = 0x2;
constexpr uint32_t kKeyShift = 0x4;
constexpr uint32_t kKeySuper = 0x8;
// Takes the key for this process whichever window has the focus (Caps Lock and Num Lock
// aside): false when another client holds it. One key at a time; ReleaseKey gives it back.
bool GrabKey(Desk* desk, uint32_t modifiers, uint32_t virtualKey);
void ReleaseKey(Desk* desk);
// The pointer's place on the screen; false when it cannot be read.
bool PointerAt(Desk* desk, int32_t* x, int32_t* y);

// The notification icon (XEmbed) and its menu: a click on the icon opens the menu at the
// pointer, which takes the pointer until a pick or a click elsewhere and never the keys.
struct TrayItem {
    uint32_t command = 0;
    std::string label;
    bool enabled = true;
};
// false when no notification area takes it. The icon comes back when the area restarts
// (Windows: one refused is added then too, as the shell says "TaskbarCreated"); TrayIconShown
// says whether it is there.
bool ShowTrayIcon(Desk* desk, const std::string& tip);
bool TrayIconShown(Desk* desk);
void SetTrayMenu(Desk* desk, const std::vector<TrayItem>& items);
void SetTrayTip(Desk* desk, const std::string& tip);
// The command picked since the last call; 0 for none.
uint32_t TakeTrayCommand(Desk* desk);
void RemoveTrayIcon(Desk* desk);
// What the icon's menu asks of its owner: as it opens (the time to set its entries with
// SetTrayMenu), where the keys go once it closes (Windows; 0: where they were, unless another
// window took them meanwhile), and the command picked, told at once (Windows: also kept for
// TakeTrayCommand; elsewhere told by a movie's wait, WaitForAWake, and then no longer kept).
// target must outlive the icon; RemoveTrayIcon forgets it on Windows; null: no one.
struct TrayTarget {
    void (*opening)(intptr_t user) = nullptr;
    WindowId (*giveBackTo)(intptr_t user) = nullptr;
    void (*picked)(uint32_t command, intptr_t user) = nullptr;
    intptr_t user = 0;
};
void HearTrayOn(Desk* desk, const TrayTarget* target);
// Every wait from now on ends with Stop, as after a signal (the menu's Exit).
void RequestStop(Desk* desk);

// A mark of this process's that the server (the system on Windows) takes away with its
// connection, also when the process is killed: the resident's, and each served player's.
// ClaimMark gives 0 once the mark is ours (or was), else the id of the process that holds it
// (kUnknownHolder when it does not say; on Windows, where a holder that cannot be read and a
// mark that cannot be made look alike, 0: the run goes on unmarked); MarkHolder the same
// without claiming.
constexpr uint32_t kUnknownHolder = 0xFFFFFFFFu;
// The marks' names as this desktop spells them, the same for every Velmora: the resident's,
// and the one that tells that a Velmora serves the player's window.
std::string ResidentMarkName();
std::string ServedMarkName(WindowId player);
uint32_t ClaimMark(Desk* desk, const std::string& name);
uint32_t MarkHolder(Desk* desk, const std::string& name);
void ReleaseMark(Desk* desk, const std::string& name);

// SIGINT, SIGTERM and SIGHUP end waits from now on instead of the process, for the rest of the
// run; false when they cannot be caught. On Windows: Ctrl+C, the console's close and the logoff,
// until the matching LetStopsGo (such waits nest: the watch's holds its movies' own); where no
// run listens (Listen), the outermost makes the hidden window that hears the logoff (what the
// desk changed put back before it is answered), the displays and the hotkey for Wait.
bool CatchStops(Desk* desk);
// Windows: the desktop is back: the lines said so far go out (briefly), a close or logoff
// handler that waits may return, and the outermost one goes. Nothing on X11, where the stops
// stay caught.
void LetStopsGo(Desk* desk);
// Also after the end of the logon session (Windows).
bool StopCaught(Desk* desk);

// Waits for what happens to window (0: only stops, the screens and motion), at most
// timeoutMs (negative: no limit). On Windows so far only window 0, with the thread's messages
// served meanwhile: it ends on a stop or the logon session's end (Stop), a new window
// (WatchNewWindows), and while no run listens (Listen) on what the desk's own window heard
// (Hotkey, ScreensChanged) and on a wake (Changed); what was told while no wait ran ends it
// at once. Else when the time is up (Nothing).
Happened Wait(Desk* desk, WindowId window, int32_t timeoutMs);

// Milliseconds of a clock that only goes forward.
uint64_t NowMs(Desk* desk);

// What a movie's run takes besides (the session): on Windows the hooks, the wake and the
// hidden window that hears; on X11 and its model every wait on the player tells it all, and
// these are what Wait gives, passed on.

// The player's window known from now on: its thread looked up on Windows (the input shared
// with it, BeingMoved), the window the waits watch elsewhere; gives its process (0: gone).
uint32_t KnowPlayer(Desk* desk, WindowId player);

// The events of a run's windows, out of context (on Windows from hooks that filter by process
// only: Wine refuses another process's thread as a filter, and sends no events of other
// processes' windows at all): which watch told, whether the window moved, and the window.
enum class EventSource {
    PlayerMoves,  // WatchPlayerMoves: a window of the player's process moved or renamed
    Player,       // WatchPlayer: one destroyed, shown or hidden, minimized or restored
    Shell,        // WatchShell: a window of the main taskbar's shell shown
    Foreground,   // WatchForeground: the foreground changed
    Made,         // WatchMade: a window made by another process
    Own,          // WatchOwnWindows: one of this process's hidden, moved or destroyed
};
struct EventTarget {
    void (*fn)(EventSource source, bool moved, WindowId window, intptr_t user) = nullptr;
    intptr_t user = 0;
};
// Where the events go from now on (target must outlive the watches); null: nowhere.
void HearEventsOn(Desk* desk, const EventTarget* target);
void WatchPlayerMoves(Desk* desk, uint32_t process);
// The player's process: on Windows a handle to wait on for its end, and the events of its
// windows.
void WatchPlayer(Desk* desk, uint32_t process);
// Whether that process has ended (false when that cannot be known).
bool PlayerProcessEnded(Desk* desk);
// The shell that owns the main taskbar as last looked up; HidePanels watches a new one's too.
void WatchShell(Desk* desk);
void WatchForeground(Desk* desk);
void WatchMade(Desk* desk);
void WatchOwnWindows(Desk* desk);
// Whether the desktop tells the run of the player's end, of its windows and (panels) of the
// shell's: where it does not, the run looks often instead. Whether the player's own changes
// are told for sure (X11: the server tells every client of every window); on Windows they are
// known to come only once one came (Wine tells no process of another's windows).
bool MovieTold(Desk* desk, bool panels);
bool PlayerEventsSure(Desk* desk);
// The watches go: the player's moves alone (a run that ends before its wait), or every one; the
// player's process is let go.
void UnhookPlayerMoves(Desk* desk);
void StopWatching(Desk* desk);
void ClosePlayerProcess(Desk* desk);

// Something worth a look came (an event, what was heard, a click on the black): the wait that
// runs ends, and the next one does not begin. TakeWake gives whether one came since it was
// last asked, and forgets it.
void Wake(Desk* desk);
bool TakeWake(Desk* desk);
// Waits for a stop, the end of the player's process, a wake, or the time; on Windows with the
// thread's messages served meanwhile (where the wait cannot be made, a sleep of 100 ms: a
// poll).
void WaitForAWake(Desk* desk, uint32_t milliseconds);
// What a wait that is not the run's own gave (a pause of a placement), passed on to the run
// that hears (Listen, HearEventsOn, HearTrayOn) as WaitForAWake passes it on. Nothing on
// Windows, where the run's own window and hooks heard it already.
void PassOn(Desk* desk, Happened what);
// The messages that came are served now (Windows: the thread's); nothing elsewhere.
void ServeMessages(Desk* desk);
// A plain pause that serves nothing: what comes meanwhile is told by the next wait (on X11 a
// stop ends it sooner).
void Sleep(Desk* desk, uint32_t milliseconds);

// What the run hears as it comes: on Windows its own hidden window's messages (each wakes the
// wait first), elsewhere what a wait gives.
enum class Heard {
    MouseInput,      // the pointer moved (WatchMotion)
    LogonEnds,       // the logon session ends: the run puts everything back before it returns
    ScreensChanged,  // the displays changed
    Hotkey,          // the grabbed key (GrabKey)
};
struct HearTarget {
    void (*heard)(Heard what, intptr_t user) = nullptr;
    intptr_t user = 0;
};
// From now on the run hears (Windows: a hidden top-level window made for it, for only
// top-level windows are told of the logon session's end and of the display changes; the
// question whether the session may end is answered yes). False when it cannot. target must
// outlive it; StopHearing ends it (Close too).
bool Listen(Desk* desk, const HearTarget* target);
void StopHearing(Desk* desk);
// Whether the window is the one that hears for the run (none but on Windows).
bool IsListener(Desk* desk, WindowId window);

// A click on the black (activated false), or a cover that the system made the active window
// (true): told from the next cover made on, to target, which must outlive the covers; null:
// no one. Never on X11, where covers take no input.
struct CoverTarget {
    void (*fn)(bool activated, intptr_t user) = nullptr;
    intptr_t user = 0;
};
void HearCoversOn(Desk* desk, const CoverTarget* target);

// The cursor hidden also over the player: on Windows its display count belongs to a thread's
// input state, shared with the player's thread (KnowPlayer's) once, until PutInputApart takes
// it apart again and shows the cursor; elsewhere HideCursor is over everything already, and
// PutInputApart shows it. Whether it is hidden now.
void ShareInputWith(Desk* desk);
void PutInputApart(Desk* desk);
bool CursorHidden(Desk* desk);

// Whether a guard watches the run's changes now.
bool Guarded(Desk* desk);
// The window whose frame the guard was given has gone (the player made a new one): the next
// guard is given no frame.
void ForgetFrame(Desk* desk);

// The main taskbar looked up again (the wait's start; Windows: a shell that restarted has a new
// one, which HidePanels finds and hides). Whether the panels are hidden now (HidePanels, until
// ShowPanels forgets them). The wait until those that the last ShowPanels showed are there
// again, 2 s at most (Windows: the logon session may end as soon as the run answers its end,
// and the requests are posted).
void LookUpMainTaskbar(Desk* desk);
bool TaskbarsHidden(Desk* desk);
void WaitUntilTaskbarsShown(Desk* desk);

// Whether the window is a panel (a taskbar on Windows); one of this process's own.
bool IsPanel(Desk* desk, WindowId window);
bool IsOfThisProcess(Desk* desk, WindowId window);

}  // namespace desktop
