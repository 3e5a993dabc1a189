#include "desktop/win32/win32_multimon.h"

namespace {

bool g_initialised = false;
winapi::Proc g_functions[winapi::kUser32SlotCount] = {};

winapi::Rect PrimaryScreen() {
    return winapi::Rect{0, 0, winapi::GetSystemMetrics(winapi::kSmCxScreen),
                          winapi::GetSystemMetrics(winapi::kSmCyScreen)};
}

}  // namespace

bool InitMultiMonApi() {
    if (g_initialised) return g_functions[winapi::kSlotGetMonitorInfoA] != nullptr;
    g_initialised = true;
    winapi::Module user32 = winapi::GetModuleHandleA("USER32");
    if (user32 != nullptr) {
        bool all = true;
        for (int slot = 0; slot < winapi::kUser32SlotCount && all; ++slot) {
            g_functions[slot] = winapi::GetProcAddress(user32, winapi::kUser32EntryPoints[slot]);
            all = g_functions[slot] != nullptr;
        }
        if (all) return true;
    }
    for (winapi::Proc& function : g_functions) function = nullptr;
    return false;
}

int32_t QuerySystemMetric(int32_t index) {
    if (InitMultiMonApi()) return winapi::CallGetSystemMetrics(g_functions[winapi::kSlotGetSystemMetrics], index);
    switch (index) {
    case winapi::kSmXVirtualScreen:
    case winapi::kSmYVirtualScreen: return 0;
    case winapi::kSmCxVirtualScreen: return winapi::GetSystemMetrics(winapi::kSmCxScreen);
    case winapi::kSmCyVirtualScreen: return winapi::GetSystemMetrics(winapi::kSmCyScreen);
    case winapi::kSmCMonitors:
    case winapi::kSmSameDisplayFormat: return 1;
    default: return winapi::GetSystemMetrics(index);
    }
}

bool QueryMonitorInfo(winapi::Monitor monitor, winapi::MonitorInfo* info) {
    if (InitMultiMonApi()) {
        return winapi::CallGetMonitorInfoA(g_functions[winapi::kSlotGetMonitorInfoA], monitor, info);
    }
    winapi::Rect work;
    if (monitor != PrimaryMonitorPseudoHandle() || info == nullptr ||
        info->cbSize < winapi::kMonitorInfoSize ||
        !winapi::SystemParametersInfoA(winapi::kSpiGetWorkArea, 0, &work, 0)) {
        return false;
    }
    info->rcMonitor = PrimaryScreen();
    info->rcWork = work;
    info->dwFlags = winapi::kMonitorInfoPrimary;
    if (info->cbSize >= winapi::kMonitorInfoExSize) winapi::lstrcpyA(info->szDevice, "DISPLAY");
    return true;
}

int32_t EnumerateMonitors(winapi::DeviceContext dc, const winapi::Rect* clip,
                          winapi::MonitorEnumCallback callback, intptr_t user) {
    if (InitMultiMonApi()) {
        return winapi::CallEnumDisplayMonitors(g_functions[winapi::kSlotEnumDisplayMonitors], dc, clip,
                                                 callback, user);
    }
    if (callback == nullptr) return 0;
    winapi::Rect rect = PrimaryScreen();
    if (dc != nullptr) {
        winapi::Rect clipBox;
        int32_t kind = winapi::GetClipBox(dc, &clipBox);
        if (kind == winapi::kClipError) return 0;
        if (kind == winapi::kClipNullRegion) return 1;
        winapi::Point origin;
        if (!winapi::GetDCOrgEx(dc, &origin)) return 0;
        // Into the device context's own coordinates.
        winapi::OffsetRect(&rect, int32_t(0u - uint32_t(origin.x)), int32_t(0u - uint32_t(origin.y)));
        if (!winapi::IntersectRect(&rect, &rect, &clipBox)) return 1;
    }
    if (clip != nullptr && !winapi::IntersectRect(&rect, &rect, clip)) return 1;
    return callback(PrimaryMonitorPseudoHandle(), dc, &rect, user) ? 1 : 0;
}

void ResetMultiMonApiForTesting() {
    g_initialised = false;
    for (winapi::Proc& function : g_functions) function = nullptr;
}
