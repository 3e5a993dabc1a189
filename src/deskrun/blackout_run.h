// deskrun: --blackout on any desktop of the desktop interface: the black without a player, the
// target monitor and the kept ones lit, every other screen black until the run is ended.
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

// What --watch gives a blackout that it lays: asked, at the start and after each wait that
// something ended (a stop and the hotkey aside) or that lookMs ended (negative: none),
// whether the blackout ends now (a player came, the icon's menu lit the screens), with what
// ended the wait (Nothing at the start and when the time was up).
struct BlackoutWatch {
    bool (*ends)(desktop::Happened what, intptr_t user) = nullptr;
    int32_t lookMs = -1;
    intptr_t user = 0;
};

// A display change told: the monitors read again (a list file's never change); false when they
// cannot be read or place the same monitors as before, else taken in as TakeInScreens does.
bool TakeInScreenChanges(desktop::Desk* desk, const char* listPath,
                         const SessionSettings& settings, FILE* out, FILE* err,
                         MonitorSet* monitors, int32_t* runOn, TargetArea* area, PlayerBox* box);

// The report, the line that says which monitors are black, then the black until a stop, the
// end of the logon session, the hotkey or the watch's end; display changes taken in, and the
// covers and the panels looked at again (on what other programs did to them, told or not);
// everything put back. The exit status: 0, or -1 after the one error line. watch may be null.
int RunBlackout(desktop::Desk* desk, const BlackoutSettings& settings,
                const BlackoutWatch* watch, FILE* out, FILE* err);
