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
#include <cstdio>
#include <vector>

#include "desktop/win32/win32_guard_order.h"
#include "winapi/winapi.h"

// A run's guard: its process while it watches, and the warnings said once each (it could not
// start, it started within Velmora's process tree, it did not say in time that it watches).
struct GuardState {
    winapi::Handle process = nullptr;
    bool startWarned = false;
    bool parentWarned = false;
    bool readyWarned = false;
};

// What the guard of a run is to put back, as the run changed it so far: the taskbars given
// (the null ones left out) and the player's frame when frame is not null.
GuardOrder OrderForThisProcess(const std::vector<winapi::Window>& taskbars,
                               const desktop::SavedFrame* frame);

// A new guard with that order, waited for (messages served) until it watches; only then does
// the old one go. A guard that cannot start, or is late, is one warning each on err. The input
// is to be apart from the player's first: starting a process can take long, and the player's
// input would wait for a thread that shares it.
void StartGuard(GuardState* guard, const GuardOrder& order, FILE* err);
// Ends the guard; at the end of the run waits (briefly) until it is gone, so that nothing of
// Velmora outlives it.
void EndGuard(GuardState* guard, bool waitForItsEnd = true);
// Lets the guard go on by itself (it has a frame to give back once the player answers).
void LeaveGuardRunning(GuardState* guard);

// The guard's run: waits for Velmora's process, then puts back what the order says. Status 0.
int RunGuard(const GuardOrder& order);
