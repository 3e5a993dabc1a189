#include "runs/screens.h"

#include "monitors/monitor_list.h"

bool ReadScreens(desktop::Desk* desk, const char* listPath, MonitorSet* set, FILE* err) {
    if (listPath != nullptr) return LoadMonitorList(listPath, set, err);
    return desktop::ReadMonitors(desk, set, err);
}

int32_t LitMonitor(desktop::Desk* desk, const MonitorSet& set, int32_t runOn, bool runOnGiven) {
    if (runOnGiven) return runOn;
    int32_t x = 0, y = 0;
    return desktop::PointerAt(desk, &x, &y) ? MonitorHolding(set, x, y) : 0;
}
