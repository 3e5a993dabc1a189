// desktop/x11: the X11 backend's own state and what its files share: the connection and its
// atoms (x11_desktop.cpp), the events and the wait (x11_events.cpp), the client windows and
// their placing and frame (x11_windows.cpp), the monitors and the pointer (x11_monitors.cpp),
// the padding windows (x11_padding.cpp), the panels (x11_panels.cpp), the cursor and the keys
// (x11_input.cpp), the icon and its menu (x11_tray.cpp), the guard (x11_guard.cpp), the marks
// (x11_marks.cpp). Through Xlib, XRandR, XFixes and XInput 2: the window manager's _NET_* and
// ICCCM properties where one runs, plain windows where none does.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "desktop/backend.h"
#include "desktop/client_windows.h"

namespace desktop {
namespace x11 {

struct X11Desk {
    Display* display = nullptr;
    Window root = 0;
    int screen = 0;
    FILE* err = nullptr;  // the desk's warnings
    Atom netWmName, utf8String, wmState, netWmPid, netWmWindowType, dockType, frameExtents,
        clientListStacking, clientList, supportingWmCheck, moveResize, motifHints, netWmState,
        activeWindow, maximizedVert, maximizedHorz;

    // The events the waits tell, and what they watch.
    int xiOpcode = -1;
    int randrEvent = -1;
    bool motionWatched = false;
    bool newWindowsWatched = false;
    bool deskWatched = false;
    // Other clients' windows whose renames those waits hear too (mpv names its window after
    // each file), by their PropertyNotify.
    std::vector<Window> named;
    Window watched = 0;     // the player's window
    bool unmapped = false;  // the watched window was unmapped, not yet told why
    // Its DestroyNotify read by the last wait: gone, known without a round trip to a server
    // that may be busy (the put-back follows at once), until the next wait.
    Window destroyed = 0;
    int stopsDepth = 0;  // CatchStops not yet let go
    int stopRead = -1;   // the signals' pipe

    // What the run changed.
    std::vector<Window> padding;
    bool fixes = false;
    bool cursorHidden = false;
    std::vector<SavedPanel> panels;  // hidden by HidePanels
    KeyCode key = 0;                 // the grabbed key, 0 for none
    unsigned int keyModifiers = 0;
    bool keyDown = false;  // a held key repeats: one press until it is released
    // The ways Restore took the maximized state off a window, for Maximize to put back.
    Window unmaximized = 0;
    bool wasVert = false, wasHorz = false;
    int guard = -1;  // the write end of the guard's pipe
    pid_t guardProcess = 0;
    Window markOwner = 0;  // owns the marks' selections; says our process id
    Window terminal = 0;   // the terminal's own window ($WINDOWID), never the player

    // The notification icon, its menu and its entries.
    Window trayIcon = 0;
    Window trayMenu = 0;
    bool menuArmed = false;  // the pointer went into the menu since it opened
    Atom trayAtom = 0, trayOpcode = 0, manager = 0, xembedInfo = 0;
    std::vector<TrayItem> trayItems;
    GC trayGc = nullptr;
    XFontStruct* font = nullptr;
};

inline X11Desk* X(Desk* d) { return static_cast<X11Desk*>(d->own); }

// x11_desktop.cpp: the properties and messages every file reads and sends.
// A property's 32-bit items (which Xlib hands over as longs); empty when it has none.
std::vector<unsigned long> Longs(X11Desk* x, Window w, Atom property, Atom type);
std::string TitleOf(X11Desk* x, Window w);
bool Iconic(X11Desk* x, Window w);
// The window manager's check window, 0 when none runs.
Window WindowManagerCheck(X11Desk* x);
bool WindowExists(X11Desk* x, Window w);
// A client message about window, of five longs, sent to to: the window manager's way (to the
// root, for its redirect) and the tray's (to its owner).
void SendMessage(X11Desk* x, Window to, long mask, Window window, Atom type,
                 std::initializer_list<long> data);
void SendToWindowManager(X11Desk* x, Window window, Atom type, std::initializer_list<long> data);
// The last error the server gave (errors are expected, never fatal: another client's window
// may go at any moment), 0 from the last ResetLastError.
void ResetLastError();
int LastError();

// x11_events.cpp
void WaitOn(Desk* d, int32_t timeoutMs, bool betweenSteps);
void SleepOn(Desk* d, uint32_t milliseconds);
uint32_t WatchPlayerOn(Desk* d, WindowId player);
void WatchDeskOn(Desk* d, bool watched);
void WatchNewWindowsOn(Desk* d, bool watched);
bool WatchMotionOn(Desk* d, bool watched);
bool CatchStopsOn(Desk* d);
void LetStopsGoOn(Desk* d);
Stop StoppedOn(Desk* d);
// The signals' pipe closed, the signals back to their defaults (the desk's close); its write end
// (which the guard's process closes).
void CloseStops(X11Desk* x);
int StopWriteEnd();
// Our own windows: their masks are their own (the icon, docked, is reparented too).
bool Ours(const X11Desk* x, Window w);

// x11_windows.cpp
std::vector<Window> StackedClients(X11Desk* x);  // bottom of the stack first
bool FactsOn(Desk* d, WindowId id, WindowFacts* facts);
std::vector<WindowFacts> ClientWindowsOn(Desk* d);
std::string TitleOn(Desk* d, WindowId window);
WindowId FindPlayerOn(Desk* d, const PlayerQuery& query, std::string* title);
uint32_t InstanceOn(Desk* d, WindowId window);
bool ExistsOn(Desk* d, WindowId window);
bool MinimizedOn(Desk* d, WindowId window);
bool VisibleOn(Desk* d, WindowId window);
bool MaximizedOn(Desk* d, WindowId window);
void RestoreOn(Desk* d, WindowId window);
void MaximizeOn(Desk* d, WindowId window);
WindowId ActiveWindowOn(Desk* d);
void ActivateOn(Desk* d, WindowId window);
bool IsPanelOn(Desk* d, WindowId window);
Own OwnWindowOn(Desk* d, WindowId window);
PlayerMeasure MeasureWindowOn(Desk* d, WindowId window);
bool MoveWindowOn(Desk* d, WindowId window, const OuterRect& outer, bool toFront);
bool ReadFrameOn(Desk* d, WindowId window, SavedFrame* saved);
bool TakeFrameOffOn(Desk* d, const SavedFrame& saved);
FrameBack PutFrameBackOn(Desk* d, const SavedFrame& saved);

// x11_monitors.cpp
bool ReadMonitorsOn(Desk* d, MonitorSet* set, FILE* err);
bool PointerAtOn(Desk* d, int32_t* x, int32_t* y);

// x11_padding.cpp
bool SetPaddingWindowOn(Desk* d, size_t index, const Box& box);
void TrimPaddingOn(Desk* d, size_t count);
void RaisePaddingOn(Desk* d);
void StepPaddingBehindOn(Desk* d, WindowId window);
bool IsPadding(const X11Desk* x, Window w);

// x11_panels.cpp
void HidePanelsOn(Desk* d);
void ShowPanelsOn(Desk* d, bool forAWhile);
bool PanelsHiddenOn(Desk* d);
int ShowHiddenPanelsOn(Desk* d);

// x11_input.cpp
void SetCursorOn(Desk* d, Cursor cursor);
bool CursorHiddenOn(Desk* d);
bool GrabKeyOn(Desk* d, uint32_t modifiers, uint32_t virtualKey);
void ReleaseKeyOn(Desk* d);
// What a key event means: a press of the grabbed key once (a held key repeats).
bool HotkeyPressed(X11Desk* x, const XEvent& event);

// x11_tray.cpp
bool ShowTrayIconOn(Desk* d, const std::string& tip);
bool TrayIconShownOn(Desk* d);
void SetTrayTipOn(Desk* d, const std::string& tip);
void OpenTrayMenuOn(Desk* d, const std::vector<TrayItem>& items, int32_t x, int32_t y,
                    WindowId giveBackTo);
void RemoveTrayIconOn(Desk* d);
// What an event means to the icon or its menu, posted; false when it is none of theirs.
bool TakeTrayEvent(Desk* d, const XEvent& event);

// x11_guard.cpp: a process of its own that holds what the run changed and the server does not
// undo when a client dies (a panel unmapped, a frame's hints). Each change and each put-back
// is a line; the pipe's end without "done" (the run killed) puts back what is still held.
void TellGuard(X11Desk* x, const std::string& line);
void EndChangesOn(Desk* d);
void EndGuard(X11Desk* x);
std::string GuardKey(const char* kind, WindowId id);

// x11_marks.cpp
uint32_t ClaimMarkOn(Desk* d, const Mark& mark);
uint32_t MarkHolderOn(Desk* d, const Mark& mark);
void ReleaseMarkOn(Desk* d, const Mark& mark);

}  // namespace x11
}  // namespace desktop
