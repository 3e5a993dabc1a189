// The system's monitors, through the multi-monitor layer, as a MonitorSet.
#pragma once

#include <cstdint>
#include <cstdio>

#include "monitors/monitor_set.h"
#include "winapi/winapi.h"

// Refills set from the system; true when the enumeration succeeded.
bool Update_Monitors(MonitorSet* set);

// A set filled by Update_Monitors, its list emptied when that failed.
MonitorSet BuildSystemMonitorSet();

// The system's monitors into *set; on failure its one error line is written to err, and false.
bool ReadSystemMonitors(MonitorSet* set, FILE* err);

// The enumeration callback; user is the MonitorSet being filled. False stops the enumeration.
bool AddMonitorEntry(winapi::Monitor monitor, winapi::DeviceContext dc, winapi::Rect* rect,
                     intptr_t user);
