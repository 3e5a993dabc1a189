// The part of a run while the movie plays: everything Velmora changes on the desktop (the
// hidden taskbars, the cursor, the player's frame) and how it is put back, the guard that puts
// it back after a forced end, the wait for the player's end, and what --follow follows.
#pragma once

#include <cstdint>
#include <cstdio>

#include "app/follow.h"
#include "app/options.h"
#include "app/taskbars.h"
#include "monitors/monitor_set.h"
#include "padding/padding_windows.h"
#include "placement/fitting.h"
#include "platform/platform.h"

struct Session {
    const RunOptions* options = nullptr;
    FILE* out = nullptr;
    FILE* err = nullptr;
    MonitorSet* monitors = nullptr;
    TargetArea area;
    PlayerBox box;
    int32_t runOn = 0;  // the monitor the movie is on now, or kRunOnAll
    PaddingList padding;

    platform::Window player = nullptr;
    uint32_t playerThread = 0;
    uint32_t playerProcess = 0;

    // What is changed, to be put back once.
    platform::Window taskbar = nullptr;
    bool taskbarsHidden = false;
    HiddenTaskbars hidden;
    bool cursorHidden = false;
    bool inputAttached = false;
    bool frameTaken = false;
    uint32_t playerStyle = 0;
    uint32_t playerExStyle = 0;
    platform::Rect playerRect;
    bool restored = false;
    platform::Handle guard = nullptr;
    bool guardWarned = false;
    bool moveWarned = false;

    // What the events told.
    platform::Handle playerProcessHandle = nullptr;
    platform::Hook destroyHook = nullptr;
    platform::Hook showHook = nullptr;
    platform::Hook locationHook = nullptr;
    platform::Window sessionWindow = nullptr;
    bool locationEventSeen = false;
    bool displaysChanged = false;
    bool sessionEnded = false;

    FollowState follow;
};

// Before the placement: for --follow, the player's moves are reported from here on.
void WatchPlayerMoves(Session* session);

// --borderless: the guard first, then the player's caption and sizing frame go.
void TakeFrameOff(Session* session);

// An error before the wait: the player's frame goes back, the guard ends.
void EndBeforeTheWait(Session* session);

// Warns once when the system refused to move the player.
void WarnIfNotMoved(Session* session, const PlacementResult& placement);

// From "done. waiting for MPlayer to finish" to "finished ...": the cursor hidden also over the
// movie, the taskbars hidden while the player's window exists, the end learnt from events, and
// everything put back at the end, on an interruption or at the end of the session.
void WaitForPlayer(Session* session, const PlacementResult& placement);

// The padding windows' teardown, then one more pump.
void EndSession(Session* session);
