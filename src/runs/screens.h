// The screens a run works on, the same on every desktop: read through the desktop interface,
// or from a monitor list file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "desktop/desktop.h"
#include "monitors/monitor_set.h"

// The monitors of the list file at listPath, or the desktop's when it is null; false after the
// one error line.
bool ReadScreens(desktop::Desk* desk, const char* listPath, MonitorSet* set, FILE* err);

// The monitor a blackout leaves lit: the one asked for (runOnGiven), else the one the person
// looks at, which holds the pointer (0 when the pointer cannot be read).
int32_t LitMonitor(desktop::Desk* desk, const MonitorSet& set, int32_t runOn, bool runOnGiven);
