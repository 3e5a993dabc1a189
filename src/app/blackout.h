// app: --blackout, the black without a player: the target monitor and the kept ones stay lit,
// every other screen goes black until the run is ended.
#pragma once

#include <cstdint>
#include <cstdio>

#include "app/options.h"
#include "desktop/desktop.h"

struct Session;

// What a blackout that --watch lays is given, and what it tells.
struct BlackoutContext {
    desktop::Desk* desk = nullptr;    // the desktop it runs on
    // It ends too once this says so (a player came); asked at least every second.
    bool (*endWhen)(intptr_t user) = nullptr;
    intptr_t user = 0;
    const Session* session = nullptr;  // out: the blackout, while it goes on
    bool logonEnded = false;           // out
};

// The report, the line that says which monitors are black, then the black until Ctrl+C, the
// console's close, the end of the logon session or the hotkey; everything put back. The exit
// status: 0, or -1 after the one error line.
int Blackout(const RunOptions& options, FILE* out, FILE* err, BlackoutContext* context);
