#include "desktop/win32/win32_monitors.h"

#include <cstring>
#include <new>

#include "io/output.h"
#include "desktop/win32/win32_multimon.h"
#include "values/geometry.h"

bool AddMonitorEntry(winapi::Monitor monitor, winapi::DeviceContext, winapi::Rect*,
                     intptr_t user) {
    MonitorSet* set = reinterpret_cast<MonitorSet*>(user);
    winapi::MonitorInfo info;
    info.cbSize = winapi::kMonitorInfoExSize;
    if (!QueryMonitorInfo(monitor, &info)) return false;
    MonitorEntry entry;
    SetMonitorName(&entry, info.szDevice, strnlen(info.szDevice, sizeof info.szDevice));
    winapi::DisplayMode mode;
    if (!winapi::EnumDisplaySettingsA(entry.name, winapi::kEnumCurrentSettings, &mode)) {
        return true;  // no entry for this monitor; the next one takes the next id
    }
    entry.primary = (info.dwFlags & winapi::kMonitorInfoPrimary) != 0;
    entry.x = info.rcMonitor.left;
    entry.y = info.rcMonitor.top;
    entry.width = Sub32(info.rcMonitor.right, info.rcMonitor.left);
    entry.height = Sub32(info.rcMonitor.bottom, info.rcMonitor.top);
    entry.colorBits = int32_t(mode.dmBitsPerPel);
    entry.refreshRate = int32_t(mode.dmDisplayFrequency);
    try {
        set->monitors.push_back(entry);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool Update_Monitors(MonitorSet* set) {
    set->monitors.clear();
    MonitorEntry& screen = set->virtualScreen;
    SetMonitorName(&screen, "<virtual screen>", std::strlen("<virtual screen>"));
    screen.x = QuerySystemMetric(winapi::kSmXVirtualScreen);
    screen.y = QuerySystemMetric(winapi::kSmYVirtualScreen);
    screen.width = QuerySystemMetric(winapi::kSmCxVirtualScreen);
    screen.height = QuerySystemMetric(winapi::kSmCyVirtualScreen);
    screen.colorBits = 0;
    screen.refreshRate = 0;
    // A first capacity only, so that the common case moves no entry while filling.
    uint32_t reported = uint32_t(QuerySystemMetric(winapi::kSmCMonitors));
    if (set->monitors.capacity() < reported) {
        try {
            set->monitors.reserve(reported);
        } catch (const std::exception&) {
            return false;  // bad_alloc, or length_error for a count no list can hold
        }
    }
    return EnumerateMonitors(nullptr, nullptr, &AddMonitorEntry,
                             reinterpret_cast<intptr_t>(set)) != 0;
}

MonitorSet BuildSystemMonitorSet() {
    MonitorSet set;
    if (!Update_Monitors(&set)) set.monitors.clear();
    return set;
}

bool ReadSystemMonitors(MonitorSet* set, FILE* err) {
    MonitorSet system = BuildSystemMonitorSet();
    if (system.monitors.empty()) {
        PutText(err, "error: Update_Monitors() failed\n");
        return false;
    }
    try {
        set->virtualScreen = system.virtualScreen;
        set->monitors.reserve(system.monitors.size());
        set->monitors.assign(system.monitors.begin(), system.monitors.end());
    } catch (const std::bad_alloc&) {
        PutText(err, "error: not enough memory\n");
        return false;
    }
    return true;
}
