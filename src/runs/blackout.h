// runs: --blackout on every desktop: the black without a player, the target monitor and the
// kept ones lit, every other screen black until the run is ended.
#pragma once

#include <cstdint>
#include <cstdio>

#include "desktop/desktop.h"
#include "monitors/monitor_set.h"
#include "placement/fitting.h"
#include "session/settings.h"

struct BlackoutSettings {
    SessionSettings session;  // runOn (the monitor asked for), keepRunning, hideTaskbar, hotkey
    bool runOnGiven = false;  // else the lit monitor is the pointer's
    const char* monitorListPath = nullptr;
};

// What --watch gives a blackout that it lays: asked at the start (Nothing), after each
// happening, and when lookMs is up (Nothing; negative: never), whether the blackout ends now (a
// player came, the icon's menu lit the screens); it takes the resident's own happenings (the
// icon's).
struct BlackoutWatch {
    bool (*ends)(const desktop::Event& event, intptr_t user) = nullptr;
    int32_t lookMs = -1;
    intptr_t user = 0;
};

// The report, the line that says which monitors are black, then the black until a stop, the
// end of the logon session, the hotkey or the watch's end; display changes taken in, and the
// padding and the panels looked at again (on what other programs did to them, told or not);
// everything put back. The exit status: 0, or -1 after the one error line. watch may be null.
int RunBlackout(desktop::Desk* desk, const BlackoutSettings& settings,
                const BlackoutWatch* watch, FILE* out, FILE* err);
