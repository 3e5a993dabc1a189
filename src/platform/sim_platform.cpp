// The platform operations answered by the simulated desktop of sim_desktop.h.
#include "platform/platform.h"
#include "platform/sim_desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace sim {

namespace {

Desktop g_desktop;

struct ScheduledEvent {
    int64_t atMs;
    uint32_t event;
    bool started;
};
std::vector<ScheduledEvent> g_scheduledEvents;
std::vector<std::thread> g_eventThreads;
std::deque<int> g_eventResults;  // one slot per thread, written by that thread only

const char* const kUser32Functions[] = {
    "GetSystemMetrics", "MonitorFromWindow",   "MonitorFromRect",    "MonitorFromPoint",
    "EnumDisplayMonitors", "GetMonitorInfoA", "EnumDisplayDevicesA",
};

// Module and object handles of the simulation; windows count from 1, these from far above.
constexpr uintptr_t kUser32Module = 0x7000;
constexpr uintptr_t kOwnModule = 0x7001;
constexpr uintptr_t kApplicationIcon = 0x7100;
constexpr uintptr_t kArrowCursor = 0x7101;
constexpr uintptr_t kStockObjectBase = 0x7200;
constexpr uintptr_t kDefWindowProc = 0x7300;
constexpr uintptr_t kProcBase = 0x7400;  // + slot index of kUser32Functions
constexpr uintptr_t kMonitorBase = 0x9000;

std::string Hex(uintptr_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

void Record(const std::string& call) { g_desktop.calls.push_back(call); }

// The window behind a handle while it exists, else null. Counts an operation on it, which may
// make a vanishing window go.
SimWindow* Live(platform::Window handle, bool countOperation = true) {
    uintptr_t id = reinterpret_cast<uintptr_t>(handle);
    if (id == 0 || id > g_desktop.windows.size()) return nullptr;
    SimWindow& window = g_desktop.windows[id - 1];
    if (!window.exists) return nullptr;
    if (countOperation && window.vanishAfterOperations >= 0) {
        if (window.operations >= window.vanishAfterOperations) {
            window.exists = false;
        } else {
            ++window.operations;
        }
    }
    if (!window.exists) {
        g_desktop.zOrder.erase(std::remove(g_desktop.zOrder.begin(), g_desktop.zOrder.end(), id),
                               g_desktop.zOrder.end());
        if (g_desktop.foreground == id) g_desktop.foreground = 0;
        return nullptr;
    }
    return &window;
}

void RemoveFromZOrder(uintptr_t id) {
    auto& z = g_desktop.zOrder;
    z.erase(std::remove(z.begin(), z.end(), id), z.end());
}

// Puts a window at the top of its band: topmost windows stay above all others.
void BringToTop(const SimWindow& window) {
    RemoveFromZOrder(window.id);
    auto& z = g_desktop.zOrder;
    auto at = z.begin();
    if (!window.topmost()) {
        at = std::find_if(z.begin(), z.end(),
                          [](uintptr_t id) { return !g_desktop.windows[id - 1].topmost(); });
    }
    z.insert(at, window.id);
}

void Destroy(SimWindow& window) {
    window.exists = false;
    window.visible = false;
    RemoveFromZOrder(window.id);
    if (g_desktop.foreground == window.id) g_desktop.foreground = 0;
    auto& queue = g_desktop.queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](const platform::Message& message) {
                                   return reinterpret_cast<uintptr_t>(message.hwnd) == window.id;
                               }),
                queue.end());
}

void VanishByClock() {
    for (SimWindow& window : g_desktop.windows) {
        if (window.exists && window.vanishAtMs >= 0 && g_desktop.clockMs >= window.vanishAtMs) {
            Destroy(window);
        }
    }
}

// What the player does when asked for the outer rectangle (x, y, width, height).
void MovePlayer(SimWindow& window, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (window.response == PlayerResponse::Ignores) return;
    int32_t frameWidth = window.frameLeft + window.frameRight;
    int32_t frameHeight = window.frameTop + window.frameBottom;
    int32_t clientWidth = std::max(0, width - frameWidth);
    int32_t clientHeight = std::max(0, height - frameHeight);
    if (window.response == PlayerResponse::KeepsAspect && window.aspectWidth > 0 &&
        window.aspectHeight > 0) {
        // Fit the player's own ratio into the client asked for, like a player that letterboxes
        // by resizing its window.
        int64_t byWidth = int64_t(clientWidth) * window.aspectHeight / window.aspectWidth;
        if (byWidth <= clientHeight) {
            clientHeight = int32_t(byWidth);
        } else {
            clientWidth = int32_t(int64_t(clientHeight) * window.aspectWidth / window.aspectHeight);
        }
    } else if (window.response == PlayerResponse::Clamps) {
        clientWidth = std::clamp(clientWidth, window.minClientWidth, window.maxClientWidth);
        clientHeight = std::clamp(clientHeight, window.minClientHeight, window.maxClientHeight);
    }
    window.outer = platform::Rect{x, y, x + clientWidth + frameWidth, y + clientHeight + frameHeight};
}

void StartDueConsoleEvents() {
    for (ScheduledEvent& scheduled : g_scheduledEvents) {
        if (scheduled.started || g_desktop.clockMs < scheduled.atMs) continue;
        scheduled.started = true;
        platform::ConsoleHandler handler = g_desktop.consoleHandler;
        uint32_t event = scheduled.event;
        // A deque keeps the slot in place while later slots are added.
        g_eventResults.push_back(0);
        int* slot = &g_eventResults.back();
        g_eventThreads.emplace_back([handler, event, slot] {
            *slot = handler != nullptr && handler(event) ? 1 : 0;
        });
    }
}

}  // namespace

Desktop& desktop() { return g_desktop; }

void Reset() {
    JoinConsoleEvents();
    g_desktop = Desktop{};
    for (const char* name : kUser32Functions) g_desktop.user32Functions.insert(name);
    g_scheduledEvents.clear();
    g_eventResults.clear();
}

void AddMonitor(platform::Rect rect, bool primary, const std::string& device, uint32_t bitsPerPel,
                uint32_t frequency) {
    SimMonitor monitor;
    monitor.rect = rect;
    monitor.work = platform::Rect{rect.left, rect.top, rect.right, rect.bottom - 40};
    monitor.primary = primary;
    monitor.device = device;
    monitor.bitsPerPel = bitsPerPel;
    monitor.frequency = frequency;
    g_desktop.monitors.push_back(monitor);
}

static uintptr_t AddWindow(SimWindow window) {
    window.id = g_desktop.windows.size() + 1;
    g_desktop.windows.push_back(window);
    BringToTop(g_desktop.windows.back());
    return window.id;
}

uintptr_t AddPlayer(const std::string& title, int32_t left, int32_t top, int32_t clientWidth,
                    int32_t clientHeight, int32_t frameSide, int32_t frameTop) {
    SimWindow window;
    window.title = title;
    window.className = "MPlayer - Video Window";
    window.frameLeft = frameSide;
    window.frameRight = frameSide;
    window.frameBottom = frameSide;
    window.frameTop = frameTop;
    window.outer = platform::Rect{left, top, left + clientWidth + 2 * frameSide,
                                  top + clientHeight + frameSide + frameTop};
    window.style = platform::kWsOverlappedWindow;
    window.visible = true;
    window.isPlayer = true;
    window.aspectWidth = clientWidth;
    window.aspectHeight = clientHeight;
    return AddWindow(window);
}

uintptr_t AddTaskbar(bool visible) {
    SimWindow window;
    window.className = "Shell_traywnd";
    window.visible = visible;
    window.exStyle = platform::kWsExTopmost;
    window.style = platform::kWsPopup;
    return AddWindow(window);
}

platform::DeviceContext AddDeviceContext(const SimDeviceContext& dc) {
    g_desktop.deviceContexts.push_back(dc);
    return reinterpret_cast<platform::DeviceContext>(g_desktop.deviceContexts.size());
}

platform::Window HandleOf(uintptr_t id) { return reinterpret_cast<platform::Window>(id); }
uintptr_t IdOf(platform::Window window) { return reinterpret_cast<uintptr_t>(window); }
SimWindow& WindowOf(uintptr_t id) { return g_desktop.windows.at(id - 1); }

std::vector<const SimWindow*> WindowsOfClass(const std::string& className) {
    std::vector<const SimWindow*> result;
    for (const SimWindow& window : g_desktop.windows) {
        if (window.exists && window.className == className) result.push_back(&window);
    }
    return result;
}

int32_t ZIndex(uintptr_t id) {
    const auto& z = g_desktop.zOrder;
    auto at = std::find(z.begin(), z.end(), id);
    return at == z.end() ? -1 : int32_t(at - z.begin());
}

int32_t CountCalls(const std::string& prefix) {
    return int32_t(std::count_if(g_desktop.calls.begin(), g_desktop.calls.end(),
                                 [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
}

void ScheduleConsoleEvent(int64_t atMs, uint32_t event) {
    g_scheduledEvents.push_back(ScheduledEvent{atMs, event, false});
}

int32_t JoinConsoleEvents() {
    for (std::thread& thread : g_eventThreads) thread.join();
    g_eventThreads.clear();
    int32_t handled = 0;
    for (int result : g_eventResults) handled += result;
    return handled;
}

}  // namespace sim

namespace platform {

using sim::g_desktop;
using sim::g_eventThreads;
using sim::Hex;
using sim::Live;
using sim::Record;

Window FindWindowA(const char* className, const char* title) {
    Record(std::string("FindWindowA(") + (className ? className : "null") + ", " +
           (title ? title : "null") + ")");
    for (uintptr_t id : g_desktop.zOrder) {
        const sim::SimWindow& window = g_desktop.windows[id - 1];
        if (className != nullptr && window.className != className) continue;
        if (title != nullptr && window.title != title) continue;
        return sim::HandleOf(id);
    }
    return nullptr;
}

bool GetWindowRect(Window handle, Rect* rect) {
    Record("GetWindowRect(" + Hex(sim::IdOf(handle)) + ")");
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    *rect = window->outer;
    return true;
}

bool GetClientRect(Window handle, Rect* rect) {
    Record("GetClientRect(" + Hex(sim::IdOf(handle)) + ")");
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    *rect = Rect{0, 0, std::max(0, window->clientWidth()), std::max(0, window->clientHeight())};
    return true;
}

bool SetWindowPos(Window handle, Window insertAfter, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t flags) {
    Record("SetWindowPos(" + Hex(sim::IdOf(handle)) + ", " +
           std::to_string(reinterpret_cast<intptr_t>(insertAfter)) + ", " + std::to_string(x) +
           ", " + std::to_string(y) + ", " + std::to_string(width) + ", " +
           std::to_string(height) + ", " + Hex(flags) + ")");
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    if ((flags & (kSwpNoMove | kSwpNoSize)) == 0) {
        if (window->isPlayer) {
            sim::MovePlayer(*window, x, y, width, height);
        } else {
            window->outer = Rect{x, y, x + width, y + height};
        }
    }
    if (insertAfter == TopmostInsertAfter()) window->exStyle |= kWsExTopmost;
    sim::BringToTop(*window);
    if ((flags & kSwpNoActivate) == 0) g_desktop.foreground = window->id;
    return true;
}

bool ShowWindow(Window handle, int32_t command) {
    Record("ShowWindow(" + Hex(sim::IdOf(handle)) + ", " + std::to_string(command) + ")");
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    bool wasVisible = window->visible;
    if (command == kSwHide) window->visible = false;
    if (command == kSwShow) window->visible = true;
    return wasVisible;
}

bool UpdateWindow(Window handle) {
    Record("UpdateWindow(" + Hex(sim::IdOf(handle)) + ")");
    return Live(handle) != nullptr;
}

bool IsWindow(Window handle) {
    Record("IsWindow(" + Hex(sim::IdOf(handle)) + ")");
    return Live(handle) != nullptr;
}

bool SetForegroundWindow(Window handle) {
    Record("SetForegroundWindow(" + Hex(sim::IdOf(handle)) + ")");
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    g_desktop.foreground = window->id;
    sim::BringToTop(*window);
    return true;
}

bool DestroyWindow(Window handle) {
    Record("DestroyWindow(" + Hex(sim::IdOf(handle)) + ")");
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    sim::Destroy(*window);
    return true;
}

intptr_t SendMessageA(Window handle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Record("SendMessageA(" + Hex(sim::IdOf(handle)) + ", " + Hex(message) + ", " + Hex(wParam) +
           ", " + std::to_string(lParam) + ")");
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return 0;
    g_desktop.sent.push_back(sim::SentMessage{window->id, message, wParam, lParam});
    // The default window procedure closes a window on WM_CLOSE; the rest needs no model.
    if (message == kWmClose) sim::Destroy(*window);
    return 0;
}

Window CreateWindowExA(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                       int32_t x, int32_t y, int32_t width, int32_t height, Window parent,
                       Object menu, Module instance, void* param) {
    Record("CreateWindowExA(" + Hex(exStyle) + ", " + className + ", '" + title + "', " +
           Hex(style) + ", " + std::to_string(x) + ", " + std::to_string(y) + ", " +
           std::to_string(width) + ", " + std::to_string(height) + ", " +
           Hex(reinterpret_cast<uintptr_t>(parent)) + ", " + Hex(reinterpret_cast<uintptr_t>(menu)) +
           ", " + Hex(reinterpret_cast<uintptr_t>(instance)) + ", " +
           Hex(reinterpret_cast<uintptr_t>(param)) + ")");
    ++g_desktop.creations;
    if (g_desktop.creations == g_desktop.refuseCreation) return nullptr;
    auto& names = g_desktop.registeredNames;
    if (std::find(names.begin(), names.end(), className) == names.end()) return nullptr;
    sim::SimWindow window;
    window.className = className;
    window.title = title;
    window.style = style;
    window.exStyle = exStyle;
    window.outer = Rect{x, y, x + width, y + height};
    if (style == kWsOverlappedWindow) {
        window.frameLeft = window.frameRight = window.frameBottom = 4;
        window.frameTop = 23;
    }
    window.visible = false;  // created hidden: no WS_VISIBLE
    return sim::HandleOf(sim::AddWindow(window));
}

uint16_t RegisterClassExA(const WindowClass* windowClass) {
    Record(std::string("RegisterClassExA(") + windowClass->lpszClassName + ")");
    // Windows refuses a record whose size is not its own.
    if (g_desktop.registrationRefused || windowClass->cbSize != sizeof(WindowClass)) return 0;
    auto& names = g_desktop.registeredNames;
    if (std::find(names.begin(), names.end(), windowClass->lpszClassName) != names.end()) return 0;
    g_desktop.registered.push_back(*windowClass);
    names.push_back(windowClass->lpszClassName);
    return uint16_t(0xC000 + names.size());
}

Proc DefaultWindowProcedure() { return reinterpret_cast<Proc>(sim::kDefWindowProc); }

Object LoadIconA(Module module, uintptr_t resource) {
    Record("LoadIconA(" + Hex(reinterpret_cast<uintptr_t>(module)) + ", " +
           std::to_string(resource) + ")");
    return resource == kIdiApplication ? reinterpret_cast<Object>(sim::kApplicationIcon) : nullptr;
}

Object LoadCursorA(Module module, uintptr_t resource) {
    Record("LoadCursorA(" + Hex(reinterpret_cast<uintptr_t>(module)) + ", " +
           std::to_string(resource) + ")");
    return resource == kIdcArrow ? reinterpret_cast<Object>(sim::kArrowCursor) : nullptr;
}

Object GetStockObject(int32_t object) {
    Record("GetStockObject(" + std::to_string(object) + ")");
    return reinterpret_cast<Object>(sim::kStockObjectBase + uintptr_t(object));
}

bool PeekMessageA(Message* message, Window window, uint32_t first, uint32_t last, uint32_t remove) {
    Record("PeekMessageA(" + Hex(sim::IdOf(window)) + ", " + std::to_string(first) + ", " +
           std::to_string(last) + ", " + std::to_string(remove) + ")");
    auto& queue = g_desktop.queue;
    if (queue.empty()) return false;
    *message = queue.front();
    if (remove & kPmRemove) queue.erase(queue.begin());
    return true;
}

bool TranslateMessage(const Message*) {
    Record("TranslateMessage");
    return false;
}

intptr_t DispatchMessageA(const Message* message) {
    Record("DispatchMessageA(" + Hex(message->message) + ")");
    g_desktop.dispatched.push_back(*message);
    sim::SimWindow* window = Live(message->hwnd, false);
    if (window != nullptr && message->message == kWmClose) sim::Destroy(*window);
    return 0;
}

int32_t ShowCursor(bool show) {
    Record(std::string("ShowCursor(") + (show ? "TRUE" : "FALSE") + ")");
    g_desktop.cursorCount += show ? 1 : -1;
    return g_desktop.cursorCount;
}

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
    for (uintptr_t slot = 0; slot < std::size(sim::kUser32Functions); ++slot) {
        if (std::strcmp(sim::kUser32Functions[slot], name) == 0) {
            return reinterpret_cast<Proc>(sim::kProcBase + slot);
        }
    }
    return nullptr;
}

int32_t GetSystemMetrics(int32_t index) {
    Record("GetSystemMetrics(" + std::to_string(index) + ")");
    const auto& monitors = g_desktop.monitors;
    Rect primary;
    for (const sim::SimMonitor& monitor : monitors) {
        if (monitor.primary) primary = monitor.rect;
    }
    Rect bounds;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const Rect& r = monitors[i].rect;
        if (i == 0) {
            bounds = r;
        } else {
            bounds.left = std::min(bounds.left, r.left);
            bounds.top = std::min(bounds.top, r.top);
            bounds.right = std::max(bounds.right, r.right);
            bounds.bottom = std::max(bounds.bottom, r.bottom);
        }
    }
    switch (index) {
    case kSmCxScreen: return primary.right - primary.left;
    case kSmCyScreen: return primary.bottom - primary.top;
    case kSmXVirtualScreen: return bounds.left;
    case kSmYVirtualScreen: return bounds.top;
    case kSmCxVirtualScreen: return bounds.right - bounds.left;
    case kSmCyVirtualScreen: return bounds.bottom - bounds.top;
    case kSmCMonitors:
        return g_desktop.reportedMonitorCount.value_or(int32_t(monitors.size()));
    case kSmSameDisplayFormat: return 1;
    default: return 1000 + index;  // any other metric: a value of its own, to see it pass through
    }
}

int32_t CallGetSystemMetrics(Proc function, int32_t index) {
    if (reinterpret_cast<uintptr_t>(function) != sim::kProcBase + 0) return 0;
    return GetSystemMetrics(index);
}

bool CallGetMonitorInfoA(Proc function, Monitor monitor, MonitorInfo* info) {
    Record("GetMonitorInfoA(" + Hex(reinterpret_cast<uintptr_t>(monitor)) + ")");
    if (reinterpret_cast<uintptr_t>(function) != sim::kProcBase + 5) return false;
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
    if (reinterpret_cast<uintptr_t>(function) != sim::kProcBase + 4 || callback == nullptr) return 0;
    for (size_t i = 0; i < g_desktop.monitors.size(); ++i) {
        Rect rect = g_desktop.monitors[i].rect;
        if (clip != nullptr && !IntersectRect(&rect, &rect, clip)) continue;
        Monitor monitor = reinterpret_cast<Monitor>(sim::kMonitorBase + i);
        if (!callback(monitor, dc, &rect, user)) break;
    }
    return g_desktop.enumerationReturnsZero ? 0 : 1;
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

void Sleep(uint32_t milliseconds) {
    Record("Sleep(" + std::to_string(milliseconds) + ")");
    g_desktop.clockMs += milliseconds;
    sim::VanishByClock();
    if (g_desktop.onSleep) g_desktop.onSleep(g_desktop);
    sim::StartDueConsoleEvents();
    // While a console handler runs on its thread, give it real time to act, as the system
    // would: simulated time alone would race past it.
    if (!sim::g_eventThreads.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(milliseconds, 20)));
    }
}

// Events are real: the console handler waits on one from a thread of its own. They are not
// recorded, since the call list belongs to the driver's thread.
struct SimEvent {
    std::mutex mutex;
    std::condition_variable signal;
    bool manualReset = false;
    bool set = false;
};

Event CreateEventA(bool manualReset, bool initialState) {
    auto* event = new SimEvent;  // lives for the process, as the program's one event does
    event->manualReset = manualReset;
    event->set = initialState;
    return reinterpret_cast<Event>(event);
}

bool SetEvent(Event handle) {
    auto* event = reinterpret_cast<SimEvent*>(handle);
    if (event == nullptr) return false;
    {
        std::lock_guard<std::mutex> lock(event->mutex);
        event->set = true;
    }
    event->signal.notify_all();
    return true;
}

bool ResetEvent(Event handle) {
    auto* event = reinterpret_cast<SimEvent*>(handle);
    if (event == nullptr) return false;
    std::lock_guard<std::mutex> lock(event->mutex);
    event->set = false;
    return true;
}

uint32_t WaitForSingleObject(Event handle, uint32_t milliseconds) {
    auto* event = reinterpret_cast<SimEvent*>(handle);
    if (event == nullptr) return 0xFFFFFFFF;
    std::unique_lock<std::mutex> lock(event->mutex);
    if (!event->signal.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                [event] { return event->set; })) {
        return kWaitTimeout;
    }
    if (!event->manualReset) event->set = false;
    return kWaitObject0;
}

bool SetConsoleCtrlHandler(ConsoleHandler handler, bool add) {
    Record(std::string("SetConsoleCtrlHandler(") + (add ? "add" : "remove") + ")");
    g_desktop.consoleHandler = add ? handler : nullptr;
    return true;
}

}  // namespace platform
