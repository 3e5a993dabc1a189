// A simulated desktop behind the platform operations, for tests: windows with frames, z-order,
// topmost band, visibility, foreground and existence; a player window with a configurable answer
// to being moved; the taskbar; the cursor count; the thread's message queue; monitors with
// display modes; the functions that "USER32" offers by name; device contexts; a clock that Sleep
// advances; and failures to inject. Every operation done to it is recorded in `calls`.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim {

// How the player answers a request to move and resize it.
enum class PlayerResponse {
    TakesSize,    // takes the outer rectangle asked for
    KeepsAspect,  // moves; fits a client of its own aspect ratio into the one asked for
    Clamps,       // moves; clamps the client size to [minClient, maxClient]
    Ignores,      // neither moves nor resizes
};

struct SimWindow {
    uintptr_t id = 0;
    std::string title;
    std::string className;
    platform::Rect outer;
    // Frame widths between the outer rectangle and the client area.
    int32_t frameLeft = 0;
    int32_t frameTop = 0;
    int32_t frameRight = 0;
    int32_t frameBottom = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    bool visible = false;
    bool exists = true;
    bool isPlayer = false;
    PlayerResponse response = PlayerResponse::TakesSize;
    int32_t minClientWidth = 0;
    int32_t minClientHeight = 0;
    int32_t maxClientWidth = INT32_MAX;
    int32_t maxClientHeight = INT32_MAX;
    int32_t aspectWidth = 0;  // the player's own aspect ratio, for KeepsAspect
    int32_t aspectHeight = 0;
    // The window vanishes when this many operations have been done to it (-1: never) or when
    // the clock reaches vanishAtMs (-1: never).
    int32_t vanishAfterOperations = -1;
    int64_t vanishAtMs = -1;
    int32_t operations = 0;
    bool topmost() const { return (exStyle & platform::kWsExTopmost) != 0; }
    int32_t clientWidth() const { return outer.right - outer.left - frameLeft - frameRight; }
    int32_t clientHeight() const { return outer.bottom - outer.top - frameTop - frameBottom; }
};

struct SimMonitor {
    platform::Rect rect;
    platform::Rect work;
    bool primary = false;
    std::string device;
    uint32_t bitsPerPel = 32;
    uint32_t frequency = 60;
    bool infoFails = false;  // GetMonitorInfoA fails for this monitor
    bool modeFails = false;  // EnumDisplaySettingsA fails for its device
};

struct SimDeviceContext {
    int32_t clipResult = platform::kClipSimpleRegion;
    platform::Rect clipBox;
    platform::Point origin;
    bool originFails = false;
};

struct SentMessage {
    uintptr_t window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

struct Desktop {
    std::vector<SimWindow> windows;  // windows[id - 1]; destroyed ones stay, exists = false
    std::vector<uintptr_t> zOrder;   // top first; topmost windows above all others
    uintptr_t foreground = 0;
    int32_t cursorCount = 0;
    std::vector<platform::Message> queue;
    std::vector<SentMessage> sent;
    std::vector<platform::Message> dispatched;

    std::vector<SimMonitor> monitors;
    std::optional<int32_t> reportedMonitorCount;  // SM_CMONITORS; none: the number of monitors
    bool workAreaFails = false;
    std::vector<SimDeviceContext> deviceContexts;  // handle = index + 1

    bool user32Loaded = true;
    std::set<std::string> user32Functions;  // names GetProcAddress finds in "USER32"
    int32_t moduleLookups = 0;              // GetModuleHandleA("USER32") calls
    int32_t functionLookups = 0;            // GetProcAddress calls
    bool enumerationReturnsZero = false;

    bool registrationRefused = false;
    int32_t refuseCreation = 0;  // the k-th CreateWindowExA (from 1) fails; 0: none
    int32_t creations = 0;
    std::vector<platform::WindowClass> registered;
    std::vector<std::string> registeredNames;  // class names, kept as text

    int64_t clockMs = 0;
    // Called after each Sleep has advanced the clock: tests act as the shell or the user here.
    std::function<void(Desktop&)> onSleep;
    platform::ConsoleHandler consoleHandler = nullptr;

    std::vector<std::string> calls;
};

Desktop& desktop();

// A fresh desktop: no windows, no monitors, all seven multi-monitor functions offered.
void Reset();

// One monitor per call, in enumeration order; the work area is the rectangle less 40 pixels at
// the bottom.
void AddMonitor(platform::Rect rect, bool primary, const std::string& device,
                uint32_t bitsPerPel = 32, uint32_t frequency = 60);

// A top-level overlapped window with a client area of the given size whose outer rectangle
// starts at (left, top); frame as Wine draws it: 4 at the sides and bottom, 23 at the top.
uintptr_t AddPlayer(const std::string& title, int32_t left, int32_t top, int32_t clientWidth,
                    int32_t clientHeight, int32_t frameSide = 4, int32_t frameTop = 23);
uintptr_t AddTaskbar(bool visible);
platform::DeviceContext AddDeviceContext(const SimDeviceContext& dc);

platform::Window HandleOf(uintptr_t id);
uintptr_t IdOf(platform::Window window);
SimWindow& WindowOf(uintptr_t id);

// The windows of a class that still exist, in creation order.
std::vector<const SimWindow*> WindowsOfClass(const std::string& className);
// Position of a window in the z-order (0 = top), or -1 when it does not exist.
int32_t ZIndex(uintptr_t id);
// How many recorded calls begin with this text.
int32_t CountCalls(const std::string& prefix);

// Calls the installed console handler as the system would, on a thread of its own, when the
// clock reaches atMs.
void ScheduleConsoleEvent(int64_t atMs, uint32_t event);
// Waits for console handler threads started so far; gives how many handlers returned true.
int32_t JoinConsoleEvents();

}  // namespace sim
