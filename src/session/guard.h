// The guard: a second Velmora.exe that outlives a forced end. When Velmora is about to
// change the desktop (hide a taskbar, take the player's frame off), it starts the guard with
// what to put back. The guard waits on Velmora's process; if that ends before Velmora has put
// everything back itself (Velmora ends the guard when it has), the guard shows the taskbars and
// puts the player's frame back, and ends. It never hides anything and writes nothing.
//
// It trusts only its command line, and checks that too: it shows a window only when the window
// is a taskbar now, and puts a frame back only on a window whose style is still the one Velmora
// gave it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "session/guard_order.h"

struct Session;

// A run's guard: its process while it watches, and the warnings said once each (it could not
// start, it started within Velmora's process tree, it did not say in time that it watches).
struct GuardState {
    platform::Handle process = nullptr;
    bool startWarned = false;
    bool parentWarned = false;
    bool readyWarned = false;
};

// A new guard for what the run has changed (the taskbars given, the player's frame), started
// with the input apart and waited for (messages served) until it watches; only then does the
// old one go. A guard that cannot start, or is late, is one warning each.
void StartGuard(Session* session, const std::vector<platform::Window>& taskbars);
// Ends the guard; at the end of the run waits (briefly) until it is gone, so that nothing of
// Velmora outlives it.
void EndGuard(Session* session, bool waitForItsEnd = true);
// Ends the guard unless it still has the player's frame to give back (a player that hangs).
void EndGuardUnlessNeeded(Session* session);

// The guard's run: waits for Velmora's process, then puts back what the order says. Status 0.
int RunGuard(const GuardOrder& order);
