// runs: the session, Velmora's run while the movie plays: how it changes the desktop (the
// hidden panels, the cursor, the player's frame, each under the desktop's guard) and puts it
// back, the wait for the player's end, and what --follow follows. session.cpp holds its order
// (begin, wait, put back); session_looks.cpp the looks of each pass.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "desktop/desktop.h"
#include "monitors/monitor_set.h"
#include "padding/layout.h"
#include "placement/fitting.h"
#include "placement/passes.h"
#include "runs/person.h"
#include "session/follow.h"
#include "session/settings.h"
#include "session/title.h"

// Where the player is when it is not on the screen.
enum class PlayerAway {
    No,
    Minimized,
    Hidden,
};

// The player as the run knows it: its window and process, whether this Velmora's mark says it
// serves it, where it is when not on the screen, and how its movie ends.
struct PlayerState {
    desktop::WindowId window = 0;
    uint32_t process = 0;
    bool served = false;               // the mark is this Velmora's
    PlayerAway away = PlayerAway::No;  // the padding, panels and cursor stepped aside
    bool hiddenSeen = false;           // the player's window was seen hidden,
    uint32_t hiddenSinceMs = 0;        // since then
    bool moveWarned = false;           // the desktop refused to move it: said once
    bool movieEnded = false;    // its title has stopped matching: the player is done with it
    bool processEnded = false;  // told by the desktop: it makes no new window
    bool borderless = false;    // its frame is to be off (a window that replaces it too)
    TitleState title;           // found by a pattern: whether its title stopped matching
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

// The padding windows: what they are to be (rectangles only: to lay them again after the
// player was away and to put back one that another program touched), and whether the hotkey put
// them aside.
struct PaddingState {
    std::vector<PaddingEntry> layout;
    bool aside = false;
};

// What the desktop told since the last pass, taken in as it came for the next pass to act on.
struct Told {
    bool woken = false;         // something worth a full pass came
    bool locationSeen = false;  // the player's moves are told
    bool playerHeard = false;   // the player's changes are told
    bool displaysChanged = false;
    uint32_t nextFullLookMs = 0;  // the panels and the padding are looked at then
};

// The hotkey, grabbed for the session, and its presses since the last look.
struct HotkeyState {
    bool grabbed = false;
    int presses = 0;
};

// A run while the movie plays, by concern.
struct Session {
    desktop::Desk* desktop = nullptr;
    const SessionSettings* settings = nullptr;
    FILE* out = nullptr;
    FILE* err = nullptr;
    // The screens and the target area on them.
    MonitorSet* monitors = nullptr;
    TargetArea area;
    PlayerBox box;
    int32_t runOn = 0;  // the monitor the movie is on now, or kRunOnAll

    PlayerState player;
    PaddingState padding;
    // What is changed, to be put back once (the panels and the guard are the desktop's).
    FrameChanged frame;
    bool restored = false;
    bool stopsCaught = false;  // by the wait, let go by CloseSession
    Told told;
    Person person;
    HotkeyState hotkey;
    FollowState follow;
};

// A session on the desktop and the screens read: its settings and streams, the target area
// (the player box from it, the monitor from the settings), all of which must outlive it. The
// hotkey is the session's from here on (a warning when another program holds it).
void OpenSession(Session* session, desktop::Desk* desk, const SessionSettings* settings,
                 FILE* out, FILE* err, MonitorSet* monitors, const TargetArea& area);

// From a player that answers to the black laid, in order: the player marked as served, the
// screens taken in again, the player restored, watched, its frame taken off (borderless), the
// three passes, the padding made ready, the black laid. False after the error line (another
// Velmora serves it, the padding cannot be made), with what was begun ended.
bool BeginServing(Session* session, bool borderless, PlacementResult* placement);

// From "done. waiting for MPlayer to finish" to "finished ...": the cursor hidden also over the
// movie, the panels hidden while the player's window exists, the end learnt from the desktop,
// and everything put back at the end, on a stop or at the end of the logon session.
void WaitForPlayerToEnd(Session* session, const PlacementResult& placement);

// The padding windows' teardown, the watches, the mark and the hotkey, then what came is taken
// in once more. Also for a session that never began serving.
void CloseSession(Session* session);

// A press of the hotkey, as the icon's menu asks for one (the black aside, or back), taken by
// the wait's next pass.
void PressHotkey(Session* session);

// What session.cpp and session_looks.cpp share.

// Whether the session is to stop now: a stop caught or asked for, the end of the logon
// session, the player's movie ended.
bool StopNow(Session* s);
// What the desktop told, recorded for the next pass (the resident's own handed on).
void TakeIn(Session* s, const desktop::Event& event);
// The screens again when a display change was told since the last look: the report written
// again, the target chosen again. False when nothing changed, when the screens are a file's,
// or when the desktop gives none (the layout stays).
bool TakeInScreenChanges(Session* s);
// The movie placed again where the player is now (neither activated nor raised: another
// program may be in front), and the padding laid around it.
void PlaceAgain(Session* s);
// The padding laid around the movie as measured, with its lines; raised and the player
// activated when raise (unless another program is in front).
void LayPadding(Session* s, const PlayerMeasure& measure, bool raise);

// The looks of a pass (session_looks.cpp). Each gives how soon it wants a look again (kNoSooner:
// no sooner than the poll).
// A player found by a pattern whose title has stopped matching for a while has ended its movie.
uint32_t LookAtTheTitle(Session* s);
// Minimized or hidden, the player leaves the screens to the person (a line each way).
uint32_t LookAtThePlayer(Session* s);
// The hotkey's presses since the last look: the black put aside, or back.
void LookAtTheHotkey(Session* s);
// --follow: the player's window as it is now, fitted again or followed by the padding.
uint32_t FollowThePlayer(Session* s);
// How soon the next pass comes: the next full one (the poll from a full pass, sooner when a
// look asked for it), or a light one for the looks that want it sooner.
struct NextLooks {
    uint32_t full = kNoSooner;
    uint32_t light = kNoSooner;
};
void Sooner(uint32_t* soon, uint32_t ms);
uint32_t NextPassIn(Session* s, bool full, const NextLooks& looks);
