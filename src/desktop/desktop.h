// desktop: the screens as a desktop of windows, at the level a run works at: the windows people
// see and their state, the player's placing and frame, the padding windows, the panels, the
// cursor and the keys, the monitors, the notification icon, the marks, and the one wait that
// tells what happened. Every desktop joins it the same way: a backend (desktop/win32,
// desktop/x11, and the model of desktop/model that the tests run on) fills one table
// (desktop/backend.h), chosen at run time; what a desktop can tell or do is said once, in its
// capabilities. The promises below are every backend's.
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

struct Desk;  // one connection to a desktop, with what the run changed on it

using WindowId = uint64_t;  // 0: none

struct Box {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// What the desktop draws around a client, in pixels; all zero without a frame.
struct Extents {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

struct WindowFacts {
    WindowId id = 0;
    std::string title;       // UTF-8
    std::string className;   // the desktop's class of the window
    uint32_t process = 0;    // the window's process (0 when the desktop does not say)
    bool shown = false;      // on the screen, also minimized where the desktop keeps it so
    bool minimized = false;  // down, not gone
    bool dock = false;       // a panel, a taskbar
    Box client;              // the client area on the screen
    Extents frame;           // from the client to the window's outer rectangle
};

// The window's frame as it was before it went, to put back; what each desktop keeps of it.
struct SavedFrame {
    WindowId window = 0;
    bool had = false;        // X11: the window had _MOTIF_WM_HINTS,
    uint64_t hints[5] = {};  // these five values
    uint32_t style = 0;      // Windows: the style and extended style to put back,
    uint32_t exStyle = 0;
    Box outer;               // and the outer rectangle
};

// ---- What a desktop can tell and do

struct Capabilities {
    // Every change of the watched player's (its end, a minimize or a restore, a hide or a show,
    // a move, a rename) is told for sure; else only once one came (Wine tells a process of no
    // other's windows), and the run looks at the player now and then instead.
    bool playerChangesSure = false;
    // How often a run looks on its own at what this desktop may leave untold (the padding
    // windows another program touched, a hidden panel the shell showed again, the player's end
    // where it cannot be waited on); negative: never, all of it is told.
    int32_t looksEveryMs = -1;
    // How often a resident looks for players besides those it is told of.
    uint32_t playersLookMs = 5000;
};
// As the desktop is now: a watch the system refused lowers what is told.
Capabilities Can(Desk* desk);

// ---- The connection

// The desktop this program runs on, its backend chosen by what the system offers; null after
// one error line on err. err also gets the desktop's own warnings (a guard that cannot start).
Desk* Open(FILE* err);
// Puts back what a run left changed (padding, panels, cursor, keys, icon) and disconnects.
void Close(Desk* desk);

// Milliseconds of a clock that only goes forward.
uint64_t NowMs(Desk* desk);

// ---- What happens, and the one wait

enum class Happened {
    Nothing,            // the time is up
    Stop,               // a stop was caught or asked for (Stopped says which)
    PlayerChanged,      // the watched player's window (or one of its process's) went, was
                        // minimized, restored, hidden or shown
    PlayerMoved,        // the watched player's window moved or changed its size
    PlayerRenamed,      // a window of the watched player's got a new title
    PlayerEnded,        // the watched player's process ended
    ForegroundChanged,  // another window is the active one (while the desk is watched)
    WindowMade,         // another program made a window, which may take the foreground soon
    WindowsChanged,     // a top-level window was made, shown or renamed (WatchNewWindows)
    PaddingTouched,     // another program hid, moved or closed a padding window
    PaddingClicked,     // a click on the padding
    PaddingActivated,   // the system made a padding window the active one
    PanelShown,         // the shell showed a hidden panel again, or started anew
    ScreensChanged,     // the monitors changed
    Motion,             // the pointer moved (WatchMotion)
    Hotkey,             // the grabbed key was pressed (a key held down is one press)
    TrayClicked,        // the notification icon was clicked: its menu is wanted at x, y
    TrayPicked,         // an entry of the icon's menu was picked: command
};

struct Event {
    Happened what = Happened::Nothing;
    WindowId window = 0;   // the window it is about, where there is one
    uint32_t command = 0;  // TrayPicked
    int32_t x = 0;         // TrayClicked: where the pointer is
    int32_t y = 0;
};

// The next happening: what came already first, else what comes within timeoutMs (negative: no
// limit; 0: only what has come, the desktop's messages served). Stop while a stop holds.
// A backend records what its system tells as it comes (in hooks, message handlers, signal
// handlers) and never acts on it there: the run acts after its current step.
Event Wait(Desk* desk, int32_t timeoutMs);
// A pause within a run's step: what comes meanwhile is recorded for the next Wait, and the
// desktop's messages are served (on Windows a thread that shares its input with the player's
// must serve it); a stop ends it sooner.
void Pause(Desk* desk, uint32_t milliseconds);
// A plain pause that serves nothing: what comes is told by the next wait (a stop may end it
// sooner).
void Sleep(Desk* desk, uint32_t milliseconds);

// What the waits tell besides the stops, the monitors, the hotkey and the icon, from now on:
// the player's window and process (0: none), with its process given back (0: gone); the
// desk while a run shows its black (the foreground, windows made, what other programs do to
// the padding and to the hidden panels); new windows anywhere; the pointer's motion (false
// when the desktop cannot tell of it).
uint32_t WatchPlayer(Desk* desk, WindowId player);
void WatchDesk(Desk* desk, bool watched);
void WatchNewWindows(Desk* desk, bool watched);
bool WatchMotion(Desk* desk, bool watched);

// Ctrl+C, a closed console or terminal, SIGINT, SIGTERM, SIGHUP: from the first CatchStops to
// the matching LetStopsGo (they nest) they end waits instead of the process; false when they
// cannot be caught. LetStopsGo says the desktop is back: the lines said so far go out, and a
// close handler that waits for the run may let the process end.
bool CatchStops(Desk* desk);
void LetStopsGo(Desk* desk);
enum class Stop {
    NotAsked,
    Asked,        // a stop caught, or RequestStop (the icon's Exit)
    SessionEnds,  // the logon session ends: what the desk changed is back already
};
Stop Stopped(Desk* desk);
void RequestStop(Desk* desk);

// ---- Windows

// The client windows people can see or bring back, top of the stack first.
std::vector<WindowFacts> ClientWindows(Desk* desk);
// false when the window has gone.
bool Facts(Desk* desk, WindowId window, WindowFacts* facts);
std::string Title(Desk* desk, WindowId window);

// The player's window: the topmost one that can show the movie (shown with a client area, or
// minimized when the query takes those), that is not passed over, nor the terminal Velmora runs
// in, nor a panel, nor one of Velmora's own, and that has the exact title or one that a pattern
// matches. 0 when none; *title gets the title a pattern took.
WindowId FindPlayer(Desk* desk, const PlayerQuery& query, std::string* title);
// What a query's passedOver keeps of a window to know it again (a window id that the desktop
// gives again soon to another program's window is told apart), and whether that window is
// still the one kept.
PlayerQuery::Passed Passing(Desk* desk, WindowId window);
bool StillThere(Desk* desk, const PlayerQuery::Passed& passed);

bool Exists(Desk* desk, WindowId window);
// Minimized: down, not gone. Visible: shown on the desktop's terms (Windows keeps a minimized
// window visible). Maximized: held to the work area, so that it takes no rectangle it is given.
bool Minimized(Desk* desk, WindowId window);
bool Visible(Desk* desk, WindowId window);
bool Maximized(Desk* desk, WindowId window);
// Back to its normal state from minimized or maximized, waited for briefly so that what is
// measured next is the normal window; Maximize is the run's end for a player that was.
void Restore(Desk* desk, WindowId window);
void Maximize(Desk* desk, WindowId window);

// Whether a call that waits for the window's thread would return now: a move, a style change
// or a show is made only when it does, so that a hung player holds nothing up. Whether the
// person moves or sizes the window now.
bool Answers(Desk* desk, WindowId window);
bool BeingMoved(Desk* desk, WindowId window);

// The window the desktop calls active; 0 for none. Activate asks for that window to be.
WindowId ActiveWindow(Desk* desk);
void Activate(Desk* desk, WindowId window);
// Whether the window is a panel (a taskbar).
bool IsPanel(Desk* desk, WindowId window);
// Which of Velmora's windows it is: a padding window, the hidden window that hears for the
// desk, a window of the icon's menu; NotOurs for every other program's.
enum class Own { NotOurs, Padding, Hidden, Menu };
Own OwnWindow(Desk* desk, WindowId window);

// ---- Placing the player

// What the placement's passes need of a window (see runs/placing.h): its outer rectangle and
// client size as the passes model them, all zero for a window that has gone.
PlayerMeasure MeasureWindow(Desk* desk, WindowId window);
// The window at that outer rectangle, as measured; brought to the front and activated too when
// toFront, where the desktop lets a program do that. False when refused. A window manager may
// round or refuse it: measure again.
bool MoveWindow(Desk* desk, WindowId window, const OuterRect& outer, bool toFront);
// The window's dots per inch; 0 when unknown.
uint32_t DotsPerInch(Desk* desk, WindowId window);

// --borderless. What the frame is now, into *saved: false when there is none to take off. Off:
// the guard told first; false when the desktop refused (a player with higher rights, one that
// does not answer): then there is nothing to put back. Back: as saved, on a window that still
// has the frame Velmora gave it (one that changed its frame itself keeps what it chose); a
// player that does not answer now gets it later from the guard, or never: the desktop says so
// once on its err.
bool ReadFrame(Desk* desk, WindowId window, SavedFrame* saved);
bool TakeFrameOff(Desk* desk, const SavedFrame& saved);
enum class FrameBack { Back, ByTheGuard, Lost };  // later, once the player answers; never
FrameBack PutFrameBack(Desk* desk, const SavedFrame& saved);

// ---- The monitors

// Primary first, and the virtual screen around them. False when they cannot be read, after an
// error line on err unless it is null (a run that reads them again keeps those it has).
bool ReadMonitors(Desk* desk, MonitorSet* set, FILE* err);
// The pointer's place on the screen; false when it cannot be read.
bool PointerAt(Desk* desk, int32_t* x, int32_t* y);

// ---- The padding windows: black, above everything, never the keys'

// Whether padding windows can be made at all, before the first (on Windows their class).
bool PreparePadding(Desk* desk);
// The index-th padding window covers box: the one there is moved in place (the screen never
// shows what lies beneath while the black changes), else one is made. False when it cannot be
// made. A box of no area may be covered by nothing.
bool SetPaddingWindow(Desk* desk, size_t index, const Box& box);
// The padding windows from count on go (0: every one).
void TrimPadding(Desk* desk, size_t count);
// What another program did to the index-th padding window, which is now put back as box says.
enum class PaddingMended { Untouched, Remade, Shown, PutBack };
PaddingMended MendPaddingWindow(Desk* desk, size_t index, const Box& box);
// Every padding window above everything else again, in their order; or just below that
// window, so that a program the person brought forward shows over the black.
void RaisePadding(Desk* desk);
void StepPaddingBehind(Desk* desk, WindowId window);

// ---- The panels

// --hide-taskbar: the panels shown now go, each told to the guard first, until ShowPanels
// brings them back with their place and state. Called again, it hides what came since where
// the desktop's shell shows its panels again by itself. forAWhile: they are to be hidden again
// soon (the hotkey's aside), with no new guard. Nothing is hidden once a stop holds.
void HidePanels(Desk* desk);
void ShowPanels(Desk* desk, bool forAWhile);
bool PanelsHidden(Desk* desk);
// --show-taskbar: shows every panel left hidden (a run killed without its guard); gives how
// many it showed, or on Windows how many taskbars there are.
int ShowHiddenPanels(Desk* desk);

// The run's changes are all back: the guard that watched them ends, unless it still has a frame
// to give back to a player that hangs, which it then does by itself. The next change starts a
// new guard.
void EndChanges(Desk* desk);

// ---- The cursor and the keys

// The cursor over the movie and the black: the run's to hide (Shown, Hidden: on Windows its
// input shared with the player's thread, so that it hides over the movie too), or given back
// to the person (shown, the input apart).
enum class Cursor { GivenBack, Shown, Hidden };
void SetCursor(Desk* desk, Cursor cursor);
bool CursorHidden(Desk* desk);

// A global key: modifiers and a key by its Windows virtual-key code (letters and digits their
// upper-case ASCII codes, F1 0x70 on, space 0x20, ...), which each desktop maps to its own.
constexpr uint32_t kKeyAlt = 0x1;
constexpr uint32_t kKeyControl = 0x2;
constexpr uint32_t kKeyShift = 0x4;
constexpr uint32_t kKeySuper = 0x8;
// Takes the key for this process whichever window has the focus (Caps Lock and Num Lock
// aside): false when another program holds it. One key at a time; ReleaseKey gives it back.
bool GrabKey(Desk* desk, uint32_t modifiers, uint32_t virtualKey);
void ReleaseKey(Desk* desk);

// ---- The notification icon and its menu

// false when no notification area takes it; it comes back when the area starts again.
bool ShowTrayIcon(Desk* desk, const std::string& tip);
bool TrayIconShown(Desk* desk);
void SetTrayTip(Desk* desk, const std::string& tip);
// The menu at x, y (TrayClicked's), which takes the pointer until a pick or a click elsewhere
// and never the keys; the pick is told (TrayPicked). giveBackTo: where the keys go once it
// closes, unless another window took them (0: where they were).
struct TrayItem {
    uint32_t command = 0;
    std::string label;
    bool enabled = true;
};
void OpenTrayMenu(Desk* desk, const std::vector<TrayItem>& items, int32_t x, int32_t y,
                  WindowId giveBackTo);
void RemoveTrayIcon(Desk* desk);

// ---- The marks

// A mark of this process's that the desktop takes away with it, also when the process is
// killed: the resident's, and each served player's. ClaimMark gives 0 once the mark is ours,
// else the id of the process that holds it (kUnknownHolder when it does not say); MarkHolder
// the same without claiming.
enum class MarkKind { Resident, Served };
struct Mark {
    MarkKind kind = MarkKind::Resident;
    WindowId player = 0;  // Served: the player's window
};
constexpr uint32_t kUnknownHolder = 0xFFFFFFFFu;
uint32_t ClaimMark(Desk* desk, const Mark& mark);
uint32_t MarkHolder(Desk* desk, const Mark& mark);
void ReleaseMark(Desk* desk, const Mark& mark);

}  // namespace desktop
