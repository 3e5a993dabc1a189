/*
 * Works on a filled monitor set: it stores names, computes the rectangle around the monitors,
 * picks the area to run on, finds the monitor under a point and prints the report. A monitor's id
 * is its index in the vector throughout. ChooseTargetArea and PrintMonitorReport take the virtual
 * screen as it is stored, so it has to be up to date before they are called.
 */
#include "monitors/monitor_set.h"

#include <cstring>

#include "io/output.h"
#include "values/geometry.h"

// text needs no terminator, but length bytes of it must be readable. A length of 200 is cut to
// 127, which leaves one zero byte; a length of 2 leaves 126, so nothing of a longer earlier name
// survives when an entry is reused.
void SetMonitorName(MonitorEntry* entry, const char* text, size_t length) {
    if (length > kMonitorNameCapacity - 1) length = kMonitorNameCapacity - 1;
    std::memcpy(entry->name, text, length);
    std::memset(entry->name + length, 0, sizeof entry->name - length);
}

bool ChooseTargetArea(const MonitorSet& set, int32_t runOn, TargetArea* area, FILE* err) {
    // Tested before the range check, so 1000 means the virtual screen whatever the size of the
    // set.
    if (runOn == kRunOnAll) {
        const MonitorEntry& screen = set.virtualScreen;
        *area = TargetArea{screen.x, screen.y, screen.width, screen.height};
        return true;
    }
    // In an empty set no id passes. *area is left as it was on failure.
    if (runOn < 0 || size_t(runOn) >= set.monitors.size()) {
        Print(err, "error: specified invalid monitor to run on: %d\n", runOn);
        return false;
    }
    const MonitorEntry& monitor = set.monitors[size_t(runOn)];
    *area = TargetArea{monitor.x, monitor.y, monitor.width, monitor.height};
    return true;
}

// Right and bottom edges are outside: with two 1280 wide monitors side by side, x = 1279 gives 0
// and x = 1280 gives 1. Where monitors overlap the lowest id wins, and a width or height of 0 or
// less holds no point. The sums are 64-bit because x + width can pass INT32_MAX.
int32_t MonitorHolding(const MonitorSet& set, int32_t x, int32_t y) {
    for (size_t id = 0; id < set.monitors.size(); ++id) {
        const MonitorEntry& m = set.monitors[id];
        if (int64_t(x) >= m.x && int64_t(x) < int64_t(m.x) + m.width && int64_t(y) >= m.y &&
            int64_t(y) < int64_t(m.y) + m.height) {
            return int32_t(id);
        }
    }
    return 0;
}

void PrintMonitorReport(const MonitorSet& set, const char* monitorListPath, FILE* out) {
    int count = int(set.monitors.size());
    if (monitorListPath != nullptr) {
        Print(out, "there are %d monitors in '%s'\n", count, monitorListPath);
    } else {
        Print(out, "there are %d monitors\n", count);
    }
    const MonitorEntry& screen = set.virtualScreen;
    Print(out, "virtual-screen(size: %d x %d, position: (%d, %d))\n", screen.width,
                 screen.height, screen.x, screen.y);
    for (size_t id = 0; id < set.monitors.size(); ++id) {
        const MonitorEntry& m = set.monitors[id];
        Print(out,
                     "monitor(id: %d, name: '%s', size: %d x %d, position: (%d, %d), colors: %d "
                     "bit, refresh: %d Hz)\n",
                     int(id), m.name, m.width, m.height, m.x, m.y, m.colorBits, m.refreshRate);
    }
}

// Starting from the first monitor, not from zeros, keeps the origin out of the box when no monitor
// touches it. Just the rectangle of virtualScreen changes; its name and other fields stay.
void SurroundMonitors(MonitorSet* set) {
    const MonitorEntry& first = set->monitors[0];
    int64_t left = first.x, top = first.y;
    int64_t right = left + first.width, bottom = top + first.height;
    for (const MonitorEntry& m : set->monitors) {
        if (m.x < left) left = m.x;
        if (m.y < top) top = m.y;
        if (int64_t(m.x) + m.width > right) right = int64_t(m.x) + m.width;
        if (int64_t(m.y) + m.height > bottom) bottom = int64_t(m.y) + m.height;
    }
    set->virtualScreen.x = int32_t(left);
    set->virtualScreen.y = int32_t(top);
    // A span beyond 32 bits keeps its value modulo 2^32, as every coordinate does.
    set->virtualScreen.width = int32_t(uint32_t(uint64_t(right - left)));
    // For example, top -2147483648 and bottom 2147483648 span 2^32, which is stored as 0.
    set->virtualScreen.height = int32_t(uint32_t(uint64_t(bottom - top)));
}
