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

#include "platform/platform.h"
#include "session/guard_order.h"

// The guard's run: waits for Velmora's process, then puts back what the order says. Status 0.
int RunGuard(const GuardOrder& order);
