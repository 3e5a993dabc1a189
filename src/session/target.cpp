/*
 * Carries a new reading of the monitors through to the run's monitor, its target area and the
 * player box, and tells whether two readings differ in layout.
 */
#include "session/target.h"

#include "io/output.h"

void TakeInScreens(const MonitorSet& fresh, const SessionSettings& settings, FILE* out,
                   FILE* err, MonitorSet* monitors, int32_t* runOn, TargetArea* area,
                   PlayerBox* box) {
    *monitors = fresh;
    // settings.runOn stays as it was, so a monitor that comes back is chosen again at the next
    // change.
    int32_t target = settings.runOn;
    // With two monitors, 0 and 1 stay, while 2 falls back to 0.
    if (target != kRunOnAll && (target < 0 || size_t(target) >= fresh.monitors.size())) {
        Print(out, "monitor %d is gone: running on monitor 0\n", target);
        target = 0;
    }
    *runOn = target;
    PrintMonitorReport(*monitors, nullptr, out);
    ChooseTargetArea(*monitors, target, area, err);
    *box = ComputePlayerBox(*area, settings.maxWidth, settings.maxHeight);
}

bool SameMonitors(const MonitorSet& a, const MonitorSet& b) {
    if (a.monitors.size() != b.monitors.size()) return false;
    for (size_t i = 0; i < a.monitors.size(); ++i) {
        const MonitorEntry& x = a.monitors[i];
        const MonitorEntry& y = b.monitors[i];
        // Only rectangles count: a new name or refresh rate alone leaves the readings the same.
        if (x.x != y.x || x.y != y.y || x.width != y.width || x.height != y.height) return false;
    }
    return true;
}
