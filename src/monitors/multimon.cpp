/*
 * Answers metric, monitor and enumeration queries either through function pointers taken from
 * USER32 or from a model with one monitor. Each query first calls InitMultiMonApi, whose cached
 * result picks the path, so no set-up call is needed. The pointer table is either completely
 * filled or completely null once that call returns. In the model, the handle from
 * PrimaryMonitorPseudoHandle is the one accepted by QueryMonitorInfo and handed to the enumeration
 * callback.
 */
#include "monitors/multimon.h"

namespace {

bool g_initialised = false;
platform::Proc g_functions[platform::kUser32SlotCount] = {};

platform::Rect PrimaryScreen() {
    return platform::Rect{0, 0, platform::GetSystemMetrics(platform::kSmCxScreen),
                          platform::GetSystemMetrics(platform::kSmCyScreen)};
}

}  // namespace

bool InitMultiMonApi() {
    // One slot can speak for the whole table, because a lookup that misses any name clears every
    // slot.
    if (g_initialised) return g_functions[platform::kSlotGetMonitorInfoA] != nullptr;
    // Set before the lookup, so that a failed one is remembered too and not tried again.
    g_initialised = true;
    platform::Module user32 = platform::GetModuleHandleA("USER32");
    if (user32 != nullptr) {
        bool all = true;
        for (int slot = 0; slot < platform::kUser32SlotCount && all; ++slot) {
            g_functions[slot] = platform::GetProcAddress(user32, platform::kUser32EntryPoints[slot]);
            all = g_functions[slot] != nullptr;
        }
        if (all) return true;
    }
    // Drops the pointers found before the missing name; otherwise the test of one slot above could
    // report a partial table as complete.
    for (platform::Proc& function : g_functions) function = nullptr;
    return false;
}

int32_t QuerySystemMetric(int32_t index) {
    if (InitMultiMonApi()) return platform::CallGetSystemMetrics(g_functions[platform::kSlotGetSystemMetrics], index);
    switch (index) {
    case platform::kSmXVirtualScreen:
    case platform::kSmYVirtualScreen: return 0;
    case platform::kSmCxVirtualScreen: return platform::GetSystemMetrics(platform::kSmCxScreen);
    case platform::kSmCyVirtualScreen: return platform::GetSystemMetrics(platform::kSmCyScreen);
    case platform::kSmCMonitors:
    case platform::kSmSameDisplayFormat: return 1;
    default: return platform::GetSystemMetrics(index);
    }
}

bool QueryMonitorInfo(platform::Monitor monitor, platform::MonitorInfo* info) {
    if (InitMultiMonApi()) {
        return platform::CallGetMonitorInfoA(g_functions[platform::kSlotGetMonitorInfoA], monitor, info);
    }
    platform::Rect work;
    // The order matters: info is tested before cbSize is read, and the work area is fetched into a
    // local, so a refused call leaves info unwritten.
    if (monitor != PrimaryMonitorPseudoHandle() || info == nullptr ||
        info->cbSize < platform::kMonitorInfoSize ||
        !platform::SystemParametersInfoA(platform::kSpiGetWorkArea, 0, &work, 0)) {
        return false;
    }
    info->rcMonitor = PrimaryScreen();
    info->rcWork = work;
    info->dwFlags = platform::kMonitorInfoPrimary;
    // A cbSize from 40 to 71 still succeeds, but szDevice is left as it was.
    if (info->cbSize >= platform::kMonitorInfoExSize) platform::lstrcpyA(info->szDevice, "DISPLAY");
    return true;
}

int32_t EnumerateMonitors(platform::DeviceContext dc, const platform::Rect* clip,
                          platform::MonitorEnumCallback callback, intptr_t user) {
    if (InitMultiMonApi()) {
        return platform::CallEnumDisplayMonitors(g_functions[platform::kSlotEnumDisplayMonitors], dc, clip,
                                                 callback, user);
    }
    if (callback == nullptr) return 0;
    platform::Rect rect = PrimaryScreen();
    if (dc != nullptr) {
        platform::Rect clipBox;
        int32_t kind = platform::GetClipBox(dc, &clipBox);
        if (kind == platform::kClipError) return 0;
        if (kind == platform::kClipNullRegion) return 1;
        platform::Point origin;
        // The origin is negated below in unsigned arithmetic, because negating the lowest int32_t
        // would overflow.
        if (!platform::GetDCOrgEx(dc, &origin)) return 0;
        // Into the device context's own coordinates.
        platform::OffsetRect(&rect, int32_t(0u - uint32_t(origin.x)), int32_t(0u - uint32_t(origin.y)));
        // Nothing visible is still a successful enumeration: the result is 1 and the callback is
        // not called.
        if (!platform::IntersectRect(&rect, &rect, &clipBox)) return 1;
    }
    if (clip != nullptr && !platform::IntersectRect(&rect, &rect, clip)) return 1;
    return callback(PrimaryMonitorPseudoHandle(), dc, &rect, user) ? 1 : 0;
}

void ResetMultiMonApiForTesting() {
    g_initialised = false;
    for (platform::Proc& function : g_functions) function = nullptr;
}
