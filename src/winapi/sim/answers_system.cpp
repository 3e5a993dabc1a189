// The answers to the system calls: modules, functions by name, displays, device contexts.
#include "winapi/winapi.h"

#include <cstring>
#include <iterator>
#include "winapi/sim/model.h"
#include "values/text.h"

namespace winapi {

using sim::Answering;
using sim::g_desktop;
using sim::Hex;
using sim::Live;
using sim::Record;

Module GetModuleHandleA(const char* name) {
    Record(std::string("GetModuleHandleA(") + (name ? name : "null") + ")");
    if (name == nullptr) return reinterpret_cast<Module>(sim::kOwnModule);
    ++g_desktop.moduleLookups;
    if (std::strcmp(name, "USER32") == 0 && g_desktop.user32Loaded) {
        return reinterpret_cast<Module>(sim::kUser32Module);
    }
    return nullptr;
}

Proc GetProcAddress(Module module, const char* name) {
    Record(std::string("GetProcAddress(") + name + ")");
    ++g_desktop.functionLookups;
    if (reinterpret_cast<uintptr_t>(module) != sim::kUser32Module) return nullptr;
    if (g_desktop.user32Functions.count(name) == 0) return nullptr;
    for (uintptr_t slot = 0; slot < std::size(kUser32EntryPoints); ++slot) {
        if (std::strcmp(kUser32EntryPoints[slot], name) == 0) {
            return reinterpret_cast<Proc>(sim::kProcBase + slot);
        }
    }
    return nullptr;
}

int32_t GetSystemMetrics(int32_t index) {
    Record("GetSystemMetrics(" + std::to_string(index) + ")");
    Rect primary;
    for (const sim::SimMonitor& monitor : g_desktop.monitors) {
        if (monitor.primary) primary = monitor.rect;
    }
    int64_t left, top, right, bottom;
    sim::VirtualScreen(&left, &top, &right, &bottom);
    switch (index) {
    case kSmCxScreen: return sim::Wrap(int64_t(primary.right) - primary.left);
    case kSmCyScreen: return sim::Wrap(int64_t(primary.bottom) - primary.top);
    case kSmXVirtualScreen: return sim::Wrap(left);
    case kSmYVirtualScreen: return sim::Wrap(top);
    case kSmCxVirtualScreen: return sim::Wrap(right - left);
    case kSmCyVirtualScreen: return sim::Wrap(bottom - top);
    case kSmCMonitors:
        return g_desktop.reportedMonitorCount.value_or(int32_t(g_desktop.monitors.size()));
    case kSmSameDisplayFormat: return 1;
    case kSmCxMaxTrack: return sim::MaxTrack(true);
    case kSmCyMaxTrack: return sim::MaxTrack(false);
    case kSmCxMinTrack: return sim::kMinTrackWidth;
    case kSmCyMinTrack: return sim::kMinTrackHeight;
    default: return 1000 + index;  // any other metric: a value of its own, to see it pass through
    }
}

int32_t CallGetSystemMetrics(Proc function, int32_t index) {
    if (reinterpret_cast<uintptr_t>(function) != sim::kProcBase + kSlotGetSystemMetrics) return 0;
    return GetSystemMetrics(index);
}

bool CallGetMonitorInfoA(Proc function, Monitor monitor, MonitorInfo* info) {
    Record("GetMonitorInfoA(" + Hex(reinterpret_cast<uintptr_t>(monitor)) + ")");
    if (reinterpret_cast<uintptr_t>(function) != sim::kProcBase + kSlotGetMonitorInfoA) return false;
    uintptr_t index = reinterpret_cast<uintptr_t>(monitor) - sim::kMonitorBase;
    if (index >= g_desktop.monitors.size() || info == nullptr) return false;
    const sim::SimMonitor& source = g_desktop.monitors[index];
    if (source.infoFails) return false;
    if (info->cbSize != kMonitorInfoSize && info->cbSize != kMonitorInfoExSize) return false;
    info->rcMonitor = source.rect;
    info->rcWork = source.work;
    info->dwFlags = source.primary ? kMonitorInfoPrimary : 0;
    if (info->cbSize == kMonitorInfoExSize) {
        std::memset(info->szDevice, 0, sizeof info->szDevice);
        std::strncpy(info->szDevice, source.device.c_str(), sizeof info->szDevice - 1);
    }
    return true;
}

int32_t CallEnumDisplayMonitors(Proc function, DeviceContext dc, const Rect* clip,
                                MonitorEnumCallback callback, intptr_t user) {
    Record("EnumDisplayMonitors");
    if (reinterpret_cast<uintptr_t>(function) != sim::kProcBase + kSlotEnumDisplayMonitors || callback == nullptr) return 0;
    for (size_t i = 0; i < g_desktop.monitors.size(); ++i) {
        Rect rect = g_desktop.monitors[i].rect;
        if (clip != nullptr && !IntersectRect(&rect, &rect, clip)) continue;
        Monitor monitor = reinterpret_cast<Monitor>(sim::kMonitorBase + i);
        // A callback that stops the enumeration makes it fail, on Windows as on Wine.
        if (!callback(monitor, dc, &rect, user)) return 0;
    }
    return g_desktop.enumerationFails ? 0 : 1;
}

bool EnumDisplaySettingsA(const char* device, uint32_t mode, DisplayMode* displayMode) {
    Record(std::string("EnumDisplaySettingsA(") + (device ? device : "null") + ", " + Hex(mode) +
           ")");
    if (device == nullptr || mode != kEnumCurrentSettings) return false;
    for (const sim::SimMonitor& monitor : g_desktop.monitors) {
        // "DISPLAY" names the primary screen, as on a system without multi-monitor support.
        bool named = monitor.device == device ||
                     (std::strcmp(device, "DISPLAY") == 0 && monitor.primary);
        if (!named) continue;
        if (monitor.modeFails) return false;
        displayMode->dmBitsPerPel = monitor.bitsPerPel;
        displayMode->dmDisplayFrequency = monitor.frequency;
        return true;
    }
    return false;
}

bool SystemParametersInfoA(uint32_t action, uint32_t, void* value, uint32_t) {
    Record("SystemParametersInfoA(" + std::to_string(action) + ")");
    if (action != kSpiGetWorkArea || value == nullptr || g_desktop.workAreaFails) return false;
    for (const sim::SimMonitor& monitor : g_desktop.monitors) {
        if (monitor.primary) {
            *static_cast<Rect*>(value) = monitor.work;
            return true;
        }
    }
    return false;
}

int32_t GetClipBox(DeviceContext dc, Rect* rect) {
    Record("GetClipBox");
    uintptr_t index = reinterpret_cast<uintptr_t>(dc);
    if (index == 0 || index > g_desktop.deviceContexts.size()) return kClipError;
    const sim::SimDeviceContext& context = g_desktop.deviceContexts[index - 1];
    *rect = context.clipBox;
    return context.clipResult;
}

bool GetDCOrgEx(DeviceContext dc, Point* origin) {
    Record("GetDCOrgEx");
    uintptr_t index = reinterpret_cast<uintptr_t>(dc);
    if (index == 0 || index > g_desktop.deviceContexts.size()) return false;
    const sim::SimDeviceContext& context = g_desktop.deviceContexts[index - 1];
    if (context.originFails) return false;
    *origin = context.origin;
    return true;
}

// Plain rectangle arithmetic, as the system does it (wrapping on overflow).
bool OffsetRect(Rect* rect, int32_t dx, int32_t dy) {
    if (rect == nullptr) return false;
    rect->left = int32_t(uint32_t(rect->left) + uint32_t(dx));
    rect->right = int32_t(uint32_t(rect->right) + uint32_t(dx));
    rect->top = int32_t(uint32_t(rect->top) + uint32_t(dy));
    rect->bottom = int32_t(uint32_t(rect->bottom) + uint32_t(dy));
    return true;
}

bool IntersectRect(Rect* destination, const Rect* first, const Rect* second) {
    Rect result{std::max(first->left, second->left), std::max(first->top, second->top),
                std::min(first->right, second->right), std::min(first->bottom, second->bottom)};
    if (result.left >= result.right || result.top >= result.bottom) {
        *destination = Rect{};
        return false;
    }
    *destination = result;
    return true;
}

char* lstrcpyA(char* destination, const char* source) {
    Record(std::string("lstrcpyA(") + source + ")");
    return std::strcpy(destination, source);
}

// The Run key: value names without regard to ASCII case, as the registry compares them.
static std::map<std::string, std::string>::iterator RunValue(const std::string& name) {
    auto& values = g_desktop.runValues;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (SameAsciiText(it->first.c_str(), name.c_str())) return it;
    }
    return values.end();
}

RegistryResult ReadRunValue(const std::string& name, std::string* value) {
    if (!Answering("ReadRunValue(" + name + ")") || g_desktop.registryFails) {
        return RegistryResult::Failed;
    }
    auto found = RunValue(name);
    if (found == g_desktop.runValues.end()) return RegistryResult::Missing;
    *value = found->second;
    return RegistryResult::Ok;
}

bool WriteRunValue(const std::string& name, const std::string& value) {
    if (!Answering("WriteRunValue(" + name + ")") || g_desktop.registryFails) return false;
    auto found = RunValue(name);
    if (found != g_desktop.runValues.end()) {
        found->second = value;  // the name keeps its first spelling
    } else {
        g_desktop.runValues[name] = value;
    }
    return true;
}

RegistryResult DeleteRunValue(const std::string& name) {
    if (!Answering("DeleteRunValue(" + name + ")") || g_desktop.registryFails) {
        return RegistryResult::Failed;
    }
    auto found = RunValue(name);
    if (found == g_desktop.runValues.end()) return RegistryResult::Missing;
    g_desktop.runValues.erase(found);
    return RegistryResult::Ok;
}

std::string OwnExePath() { return g_desktop.exePath; }

std::string AbsolutePath(const std::string& path) {
    // A drive and a root, or a share: absolute already; a path on this host's own file system
    // (the tests' files) too.
    bool absolute = (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) ||
                    path.rfind("\\\\", 0) == 0 || path.rfind("/", 0) == 0;
    if (absolute) return path;
    // A folder of the tests' host is joined as the host joins paths.
    const std::string& folder = g_desktop.currentFolder;
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder + path;
    return folder + (folder.find('/') != std::string::npos ? '/' : '\\') + path;
}

}  // namespace winapi
