// The test builders: a desktop made, filled and acted on as users, shells and players do.
#include "winapi/sim/model.h"

#include <algorithm>

#include "values/text.h"

namespace sim {

Desktop& desktop() { return g_desktop; }

bool ProcessEnded() { return g_processEnded.load(); }

void Reset() {
    JoinConsoleEvents();
    g_processEnded = false;
    g_desktop = Desktop{};
    for (const char* name : winapi::kUser32EntryPoints) g_desktop.user32Functions.insert(name);
    SimProcess own;
    own.id = kOwnProcess;
    own.creationTime = kOwnCreationTime;
    g_desktop.processes[kOwnProcess] = own;
    SimThread thread;
    thread.id = kOwnThread;
    thread.process = kOwnProcess;
    thread.input = kOwnThread;
    g_desktop.threads[kOwnThread] = thread;
    g_scheduledEvents.clear();
    g_actions.clear();
    g_processHandles.clear();
    std::lock_guard<std::mutex> lock(g_lock);
    g_handlers.clear();
}

void AddMonitor(winapi::Rect rect, bool primary, const std::string& device, uint32_t bitsPerPel,
                uint32_t frequency) {
    SimMonitor monitor;
    monitor.rect = rect;
    monitor.work = winapi::Rect{rect.left, rect.top, rect.right, Wrap(int64_t(rect.bottom) - 40)};
    monitor.primary = primary;
    monitor.device = device;
    monitor.bitsPerPel = bitsPerPel;
    monitor.frequency = frequency;
    g_desktop.monitors.push_back(monitor);
}

uint32_t AddProcessWithThread(uint32_t* process) {
    uint32_t id = NewProcess();
    if (process != nullptr) *process = id;
    return NewThread(id);
}

uintptr_t AddWindow(const std::string& className, const std::string& title, winapi::Rect outer,
                    uint32_t style, bool visible, uint32_t thread) {
    SimWindow window;
    window.className = className;
    window.title = title;
    window.outer = outer;
    window.style = style;
    window.visible = visible;
    if (thread == 0) thread = AddProcessWithThread();
    window.thread = thread;
    window.process = g_desktop.threads.at(thread).process;
    FrameForStyle(&window);
    return NewWindow(window);
}

uintptr_t AddPlayer(const std::string& title, int32_t left, int32_t top, int32_t clientWidth,
                    int32_t clientHeight, int32_t frameSide, int32_t frameTop, uint32_t thread) {
    uintptr_t id = AddWindow("MPlayer - Video Window", title, winapi::Rect{},
                             winapi::kWsOverlappedWindow, true, thread);
    SimWindow& window = WindowOf(id);
    window.frameLeft = window.frameRight = window.frameBottom = frameSide;
    window.frameTop = frameTop;
    window.outer = winapi::Rect{left, top, left + clientWidth + 2 * frameSide,
                                  top + clientHeight + frameSide + frameTop};
    window.isPlayer = true;
    window.aspectWidth = clientWidth;
    window.aspectHeight = clientHeight;
    return id;
}

static uintptr_t AddShellWindow(const char* className, bool visible) {
    if (g_desktop.shellThread == 0) g_desktop.shellThread = AddProcessWithThread();
    uintptr_t id = AddWindow(className, "", winapi::Rect{}, winapi::kWsPopup, visible,
                             g_desktop.shellThread);
    WindowOf(id).exStyle = winapi::kWsExTopmost;
    BringToTop(WindowOf(id));
    return id;
}

uintptr_t AddTaskbar(bool visible) { return AddShellWindow("Shell_TrayWnd", visible); }
uintptr_t AddSecondaryTaskbar(bool visible) {
    return AddShellWindow("Shell_SecondaryTrayWnd", visible);
}

uintptr_t AddConsoleWindow(const std::string& title) {
    // The console window belongs to the console host, not to Velmora.
    uintptr_t id = AddWindow("ConsoleWindowClass", title, winapi::Rect{0, 0, 800, 600},
                             winapi::kWsOverlappedWindow, true);
    g_desktop.consoleWindow = id;
    g_desktop.consoleTitle = title;
    return id;
}

winapi::DeviceContext AddDeviceContext(const SimDeviceContext& dc) {
    g_desktop.deviceContexts.push_back(dc);
    return reinterpret_cast<winapi::DeviceContext>(g_desktop.deviceContexts.size());
}

winapi::Window HandleOf(uintptr_t id) { return reinterpret_cast<winapi::Window>(id); }
uintptr_t IdOf(winapi::Window window) { return reinterpret_cast<uintptr_t>(window); }
SimWindow& WindowOf(uintptr_t id) { return g_desktop.windows.at(id - 1); }
SimThread& ThreadOf(uint32_t id) { return g_desktop.threads.at(id); }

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

bool CursorShownOver(uintptr_t window) {
    const SimWindow& w = WindowOf(window);
    return InputCount(ThreadOf(w.thread).input) >= 0;
}

void MoveWindowAsUser(uintptr_t window, int32_t x, int32_t y, int32_t width, int32_t height) {
    SimWindow& w = WindowOf(window);
    if (!w.exists) return;
    // The user's and the player's own moves are not the player's answer to a request.
    bool wasPlayer = w.isPlayer;
    w.isPlayer = false;
    ApplyPosition(w, nullptr, x, y, width, height,
                  winapi::kSwpNoZOrder | winapi::kSwpNoActivate);
    w.isPlayer = wasPlayer;
}

void ShowWindowAsUser(uintptr_t window, int32_t command) {
    using namespace winapi;
    SimWindow& w = WindowOf(window);
    if (!w.exists) return;
    ShowState(w, command);
    // Restored or shown by the user (from the taskbar, say), a window comes to the front.
    if (command == kSwRestore || command == kSwShowNormal || command == kSwShowMaximized ||
        command == kSwShow) {
        BringToTop(w);
        SetForeground(window);
    }
}

void ShowWindowAsShell(uintptr_t window, bool show) {
    // A program in the background shows a window without taking the foreground.
    SimWindow& w = WindowOf(window);
    if (w.exists) ShowState(w, show ? winapi::kSwShowNa : winapi::kSwHide);
}

void DestroyWindowAsOwner(uintptr_t window) { Vanish(WindowOf(window)); }

void SetTitleAsOwner(uintptr_t window, const std::string& title) {
    WindowOf(window).title = title;
    Notify(winapi::kEventObjectNameChange, WindowOf(window));
}

void NotifyObjectEvent(uintptr_t window, uint32_t event, int32_t object) {
    size_t before = g_desktop.pendingEvents.size();
    Notify(event, WindowOf(window));
    for (size_t i = before; i < g_desktop.pendingEvents.size(); ++i) {
        g_desktop.pendingEvents[i].object = object;
    }
}

void BroadcastDisplayChange() {
    int64_t left, top, right, bottom;
    VirtualScreen(&left, &top, &right, &bottom);
    intptr_t size = intptr_t((uint32_t(Wrap(bottom - top)) << 16) | (uint32_t(Wrap(right - left)) & 0xFFFF));
    for (const SimWindow& window : g_desktop.windows) {
        if (window.exists && window.hearsBroadcasts) {
            g_desktop.pendingSent.push_back(SentMessage{window.id, winapi::kWmDisplayChange, 32, size, nullptr});
        }
    }
}

uint32_t RegisteredMessage(const std::string& name) {
    auto& names = g_desktop.registeredMessages;
    for (size_t i = 0; i < names.size(); ++i) {
        if (SameAsciiText(names[i], name)) return uint32_t(0xC000 + i);
    }
    names.push_back(name);
    return uint32_t(0xC000 + names.size() - 1);
}

void BroadcastRegisteredMessage(const std::string& name) {
    uint32_t message = RegisteredMessage(name);
    for (const SimWindow& window : g_desktop.windows) {
        if (window.exists && window.hearsBroadcasts) {
            g_desktop.pendingSent.push_back(SentMessage{window.id, message, 0, 0, nullptr});
        }
    }
}

void PostToWindow(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    winapi::Message posted;
    posted.hwnd = HandleOf(window);
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    g_desktop.queue.push_back(posted);
}

void SendFromOther(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    SentMessage sent{window, message, wParam, lParam, nullptr};
    sent.fromProgram = true;
    g_desktop.pendingSent.push_back(sent);
}

void ClickTrayIcon(uint32_t choice, int64_t pickAfterMs) {
    if (g_desktop.trayIcons.empty()) return;
    g_desktop.menuChoice = choice;
    g_desktop.menuPickAfterMs = pickAfterMs;
    const SimTrayIcon& icon = g_desktop.trayIcons.front();
    PostToWindow(icon.window, icon.callbackMessage, 1, winapi::kWmRButtonUp);
}

void EndLogonSession() {
    for (const SimWindow& window : g_desktop.windows) {
        if (window.exists && window.hearsBroadcasts) {
            g_desktop.pendingSent.push_back(SentMessage{window.id, winapi::kWmQueryEndSession, 0, 0, nullptr});
            g_desktop.pendingSent.push_back(SentMessage{window.id, winapi::kWmEndSession, 1, 0, nullptr});
        }
    }
}

}  // namespace sim
