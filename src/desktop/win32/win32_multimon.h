// The multi-monitor functions of "USER32", looked up by name once per process, all or nothing;
// without them every operation answers from a single monitor that covers the primary screen.
#pragma once

#include <cstdint>

#include "winapi/winapi.h"

// The one monitor of the single-monitor model.
inline winapi::Monitor PrimaryMonitorPseudoHandle() {
    return reinterpret_cast<winapi::Monitor>(uintptr_t(0x12340042));
}

// True when all seven functions were found, false when the single-monitor model is in use.
bool InitMultiMonApi();

int32_t QuerySystemMetric(int32_t index);
// info->cbSize is set by the caller: 40 or more for the rectangles, 72 or more for the name.
bool QueryMonitorInfo(winapi::Monitor monitor, winapi::MonitorInfo* info);
int32_t EnumerateMonitors(winapi::DeviceContext dc, const winapi::Rect* clip,
                          winapi::MonitorEnumCallback callback, intptr_t user);

// Forgets the lookup, so that tests can give each case a system of its own. The program never
// calls it.
void ResetMultiMonApiForTesting();
