// session: the run's target as the screens change, one rule for every desktop.
#pragma once

#include <cstdint>
#include <cstdio>

#include "monitors/monitor_set.h"
#include "placement/fitting.h"
#include "session/settings.h"

// Takes in the monitors read after a change (fresh, not empty): the monitor asked for
// (settings.runOn) again, or monitor 0 with a line when it has gone; the report written again;
// the target area and the player box chosen again.
void TakeInScreens(const MonitorSet& fresh, const SessionSettings& settings, FILE* out,
                   FILE* err, MonitorSet* monitors, int32_t* runOn, TargetArea* area,
                   PlayerBox* box);

// Whether two readings of the monitors place the same monitors at the same rectangles, in the
// same order (a desktop may tell of a change that moved none).
bool SameMonitors(const MonitorSet& a, const MonitorSet& b);
