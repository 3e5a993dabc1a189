// session: Velmora's run while the movie plays. Here, when it changes the desktop (the hidden
// taskbars, the cursor, the player's frame, each under the desktop's guard) and how that is put
// back, the wait for the player's end, and what --follow follows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "monitors/monitor_set.h"
#include "padding/layout.h"
#include "placement/fitting.h"
#include "placement/passes.h"
#include "session/desk.h"
#include "session/follow.h"
#include "session/settings.h"

// Where the player is when it is not on the screen.
enum class PlayerAway {
    No,
    Minimized,
    Hidden,
};

// The player as the run knows it: its window and process, the mark that says this
// Velmora serves it, where it is when not on the screen, and how its movie ends.
struct PlayerState {
    desktop::WindowId window = 0;
    uint32_t process = 0;
    std::string servedMark;  // the mark's name while this Velmora holds it
    PlayerAway away = PlayerAway::No;  // the padding, taskbars and cursor stepped aside
    bool hiddenSeen = false;           // the player's window was seen hidden,
    uint32_t hiddenSinceMs = 0;        // since then
    bool moveWarned = false;           // the system refused to move it: said once
    bool movieEnded = false;  // its title has stopped matching: the player is done with it
    bool borderless = false;  // its frame is to be off (a window that replaces it too)
    TitleState title;         // found by a pattern: whether its title stopped matching
    // The movie's shape as first measured, kept until the player changes its size by itself (a
    // new file): fitted again from its last client, the movie would drift by a rounding each time.
    FittedSize movie;
};

// A run's change of the player's frame: taken off (--borderless) and not yet given back, what
// it was, and whether the player was maximized (it is maximized again at the end).
struct FrameChanged {
    bool taken = false;
    desktop::SavedFrame saved;
    bool wasMaximized = false;
};

// The black windows (the desktop's covers): what they are to be (rectangles only: to lay them
// again after the player was away and to put back one that another program touched), where
// their messages go (a click on them, one activated by the system), and whether the hotkey put
// them aside.
struct BlackState {
    std::vector<PaddingEntry> layout;
    desktop::CoverTarget target;
    bool aside = false;
};

// What the events told (the desktop's watches, and what the desktop hears for the run: on
// Windows a hidden window, of what is broadcast).
struct SessionEvents {
    desktop::EventTarget target;        // the desktop's window events come here
    desktop::HearTarget heard;          // and what the desktop hears (Listen)
    bool listening = false;             // the desktop hears for the run: broadcasts, the hotkey
    bool locationSeen = false;
    bool playerHeard = false;  // events of the player's window come here (not under Wine)
    bool displaysChanged = false;
    bool logonEnded = false;  // the user logs off, or the system shuts down
    uint32_t nextFullLookMs = 0;  // the taskbars and the black windows are looked at then
};

// The hotkey, registered on the events' window, and its presses since the last look.
struct HotkeyState {
    bool registered = false;
    int presses = 0;
};

// A run while the movie plays, by concern; session.cpp keeps the wait and the
// order of things, and each group's file the rest.
struct Session {
    desktop::Desk* desktop = nullptr;  // what the run takes through the desktop interface
    const SessionSettings* settings = nullptr;
    FILE* out = nullptr;
    FILE* err = nullptr;
    // The screens and the target area on them.
    MonitorSet* monitors = nullptr;
    TargetArea area;
    PlayerBox box;
    int32_t runOn = 0;  // the monitor the movie is on now, or kRunOnAll

    PlayerState player;
    BlackState black;
    // What is changed, to be put back once (the taskbars and the guard are the desktop's).
    FrameChanged frame;
    bool restored = false;
    SessionEvents events;
    // What the person at the desk does: the foreground, the mouse, the cursor.
    Desk desk;
    HotkeyState hotkey;
    FollowState follow;
};

// A session on the desktop and the screens read: its settings and streams, the target area
// (the player box from it, the monitor from the settings), all of which must outlive it. From
// here on the desktop hears (on Windows a hidden window) of display changes, of the end of the
// logon session and of the hotkey (a warning when another program holds it).
void OpenSession(Session* session, desktop::Desk* desk, const SessionSettings* settings,
                 FILE* out, FILE* err, MonitorSet* monitors, const TargetArea& area);

// The hearing ends, the hotkey given back (CloseSession does this too).
void StopListening(Session* session);

// From "done. waiting for MPlayer to finish" to "finished ...": the cursor hidden also over the
// movie, the taskbars hidden while the player's window exists, the end learnt from events, and
// everything put back at the end, on an interruption or at the end of the logon session.
void WaitForPlayerToEnd(Session* session, const PlacementResult& placement);

// From a player that answers to the black laid, in order: the player marked as served, the
// screens taken in again, the player restored, its moves watched, its frame taken off
// (borderless), the three passes, the desktop made ready for the black (the black windows'
// class), the black laid. False after the error line (another Velmora serves it, the class
// cannot be registered), with what was begun ended and the listening stopped.
bool BeginServing(Session* session, bool borderless, PlacementResult* placement);

// The padding windows' teardown, the hooks and the broadcast window, then one more pump.
void CloseSession(Session* session);

// A press of the hotkey, as the icon's menu asks for one (the black aside, or back), taken by
// the wait's next pass.
void PressHotkey(Session* session);
