// The answers to the window calls: windows, classes, messages, input, hooks and broadcasts.
#include "winapi/winapi.h"

#include <algorithm>
#include <cstring>

#include "winapi/sim/model.h"
#include "values/text.h"

namespace winapi {

using sim::Answering;
using sim::Dead;
using sim::g_desktop;
using sim::Hex;
using sim::Live;
using sim::Record;

Window FindWindowA(const char* className, const char* title) {
    if (!Answering(std::string("FindWindowA(") + (className ? className : "null") + ", " +
                       (title ? title : "null") + ")")) {
        return nullptr;
    }
    for (uintptr_t id : g_desktop.zOrder) {
        const sim::SimWindow& window = g_desktop.windows[id - 1];
        if (className != nullptr && !SameAsciiText(window.className, className)) continue;
        if (title != nullptr && !SameAsciiText(window.title, title)) continue;
        return sim::HandleOf(id);
    }
    return nullptr;
}

Window FindWindowExA(Window parent, Window after, const char* className, const char* title) {
    if (!Answering(std::string("FindWindowExA(") + Hex(sim::IdOf(after)) + ", " +
                       (className ? className : "null") + ")") || parent != nullptr) {
        return nullptr;
    }
    const auto& z = g_desktop.zOrder;
    auto at = z.begin();
    if (after != nullptr) {
        at = std::find(z.begin(), z.end(), sim::IdOf(after));
        if (at == z.end()) return nullptr;
        ++at;
    }
    for (; at != z.end(); ++at) {
        const sim::SimWindow& window = g_desktop.windows[*at - 1];
        if (className != nullptr && !SameAsciiText(window.className, className)) continue;
        if (title != nullptr && !SameAsciiText(window.title, title)) continue;
        return sim::HandleOf(*at);
    }
    return nullptr;
}

bool IsWindowVisible(Window handle) {
    if (!Answering("IsWindowVisible(" + Hex(sim::IdOf(handle)) + ")")) return false;
    sim::SimWindow* window = Live(handle, false);
    return window != nullptr && window->visible;
}

int32_t GetWindowLongA(Window handle, int32_t index) {
    if (!Answering("GetWindowLongA(" + Hex(sim::IdOf(handle)) + ", " + std::to_string(index) +
                       ")")) {
        return 0;
    }
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return 0;
    if (index == kGwlStyle) return int32_t(window->style);
    if (index == kGwlExStyle) return int32_t(window->exStyle);
    return 0;
}

int32_t SetWindowLongA(Window handle, int32_t index, int32_t value) {
    if (!Answering("SetWindowLongA(" + Hex(sim::IdOf(handle)) + ", " + std::to_string(index) +
                       ", " + Hex(uint32_t(value)) + ")")) {
        return 0;
    }
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return 0;
    if (window->refusesChanges && window->process != sim::kOwnProcess) return 0;
    // A style is changed with WM_STYLECHANGING and WM_STYLECHANGED sent to the window's thread.
    sim::WaitForAnswer(*window);
    if (Dead() || !window->exists) return 0;
    int32_t previous = 0;
    if (index == kGwlStyle) {
        previous = int32_t(window->style);
        window->style = uint32_t(value);
    } else if (index == kGwlExStyle) {
        previous = int32_t(window->exStyle);
        window->exStyle = uint32_t(value);
    }
    return previous;
}

uint32_t GetWindowThreadProcessId(Window handle, uint32_t* process) {
    Record("GetWindowThreadProcessId(" + Hex(sim::IdOf(handle)) + ")");
    if (process != nullptr) *process = 0;
    if (Dead()) return 0;
    sim::SimWindow* window = Live(handle, false);
    if (window == nullptr) return 0;
    if (process != nullptr) *process = window->process;
    return window->thread;
}

std::vector<Window> EnumWindows() {
    Record("EnumWindows");
    std::vector<Window> windows;
    if (Dead()) return windows;
    for (uintptr_t id : g_desktop.zOrder) windows.push_back(sim::HandleOf(id));
    return windows;
}

std::string GetWindowTextUtf8(Window handle) {
    if (Dead()) return std::string();
    sim::SimWindow* window = Live(handle, false);
    return window == nullptr ? std::string() : window->title;
}

std::string GetClassNameUtf8(Window handle) {
    if (Dead()) return std::string();
    sim::SimWindow* window = Live(handle, false);
    return window == nullptr ? std::string() : window->className;
}

Window GetConsoleWindow() { return sim::HandleOf(g_desktop.consoleWindow); }

std::string GetConsoleTitleUtf8() { return Dead() ? std::string() : g_desktop.consoleTitle; }

Window GetRootOwner(Window handle) {
    sim::SimWindow* window = Live(handle, false);
    if (window == nullptr) return nullptr;
    while (window->owner != 0 && Live(sim::HandleOf(window->owner), false) != nullptr) {
        window = &sim::WindowOf(window->owner);
    }
    return sim::HandleOf(window->id);
}

bool IsWindowCloaked(Window handle) {
    sim::SimWindow* window = Live(handle, false);
    return window != nullptr && window->cloaked;
}

uint32_t GetDpiForWindow(Window handle) {
    if (!Answering("GetDpiForWindow(" + Hex(sim::IdOf(handle)) + ")") || g_desktop.noDpiForWindow) {
        return 0;
    }
    sim::SimWindow* window = Live(handle, false);
    return window != nullptr ? window->dpi : 0;
}

bool GetWindowRect(Window handle, Rect* rect) {
    if (!Answering("GetWindowRect(" + Hex(sim::IdOf(handle)) + ")")) return false;
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    *rect = window->outer;
    return true;
}

bool GetClientRect(Window handle, Rect* rect) {
    if (!Answering("GetClientRect(" + Hex(sim::IdOf(handle)) + ")")) return false;
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    *rect = window->minimized ? Rect{}
                              : Rect{0, 0, std::max(0, window->clientWidth()),
                                     std::max(0, window->clientHeight())};
    return true;
}

bool SetWindowPos(Window handle, Window insertAfter, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t flags) {
    if (!Answering("SetWindowPos(" + Hex(sim::IdOf(handle)) + ", " +
                       std::to_string(reinterpret_cast<intptr_t>(insertAfter)) + ", " +
                       std::to_string(x) + ", " + std::to_string(y) + ", " +
                       std::to_string(width) + ", " + std::to_string(height) + ", " + Hex(flags) +
                       ")")) {
        return false;
    }
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    if (window->refusesChanges && window->process != sim::kOwnProcess) return false;
    sim::WaitForAnswer(*window);
    if (Dead() || !window->exists) return false;
    sim::ApplyPosition(*window, insertAfter, x, y, width, height, flags);
    return true;
}

bool ShowWindow(Window handle, int32_t command) {
    if (!Answering("ShowWindow(" + Hex(sim::IdOf(handle)) + ", " + std::to_string(command) + ")")) {
        return false;
    }
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    sim::WaitForAnswer(*window);
    if (Dead() || !window->exists) return false;
    return sim::ShowState(*window, command);
}

bool ShowWindowAsync(Window handle, int32_t command) {
    if (!Answering("ShowWindowAsync(" + Hex(sim::IdOf(handle)) + ", " + std::to_string(command) +
                   ")")) {
        return false;
    }
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    if (!sim::Hung(*window)) {
        sim::ShowState(*window, command);
        return true;
    }
    uintptr_t id = window->id;
    sim::At(g_desktop.threads.at(window->thread).hungUntilMs, [id, command] {
        sim::SimWindow& w = sim::WindowOf(id);
        if (w.exists) sim::ShowState(w, command);
    });
    return true;
}

bool UpdateWindow(Window handle) {
    if (!Answering("UpdateWindow(" + Hex(sim::IdOf(handle)) + ")")) return false;
    return Live(handle) != nullptr;
}

bool IsWindow(Window handle) {
    if (!Answering("IsWindow(" + Hex(sim::IdOf(handle)) + ")")) return false;
    return Live(handle) != nullptr;
}

bool IsIconic(Window handle) {
    if (!Answering("IsIconic(" + Hex(sim::IdOf(handle)) + ")")) return false;
    sim::SimWindow* window = Live(handle, false);
    return window != nullptr && window->minimized;
}

bool IsZoomed(Window handle) {
    if (!Answering("IsZoomed(" + Hex(sim::IdOf(handle)) + ")")) return false;
    sim::SimWindow* window = Live(handle, false);
    return window != nullptr && window->maximized && !window->minimized;
}

bool GetWindowPlacement(Window handle, WindowPlacement* placement) {
    if (!Answering("GetWindowPlacement(" + Hex(sim::IdOf(handle)) + ")")) return false;
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    bool away = window->minimized || window->maximized;
    placement->showCommand = window->minimized   ? kSwShowMinimized
                             : window->maximized ? kSwShowMaximized
                                                 : kSwShowNormal;
    placement->normal = away ? window->normal : window->outer;
    return true;
}

bool SetWindowPlacement(Window handle, const WindowPlacement& placement) {
    const Rect& n = placement.normal;
    if (!Answering("SetWindowPlacement(" + Hex(sim::IdOf(handle)) + ", " +
                   std::to_string(placement.showCommand) + ", " + std::to_string(n.left) + ", " +
                   std::to_string(n.top) + ", " + std::to_string(n.right) + ", " +
                   std::to_string(n.bottom) + ")")) {
        return false;
    }
    sim::SimWindow* window = Live(handle);
    if (window == nullptr || window->refusesChanges) return false;
    sim::WaitForAnswer(*window);
    if (Dead() || !window->exists) return false;
    window->normal = n;
    if (!window->minimized && !window->maximized) window->outer = n;
    sim::ShowState(*window, int32_t(placement.showCommand));
    return true;
}

bool SetForegroundWindow(Window handle) {
    if (!Answering("SetForegroundWindow(" + Hex(sim::IdOf(handle)) + ")")) return false;
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    sim::BringToTop(*window);
    sim::SetForeground(window->id);
    return true;
}

Window GetForegroundWindow() {
    if (!Answering("GetForegroundWindow()")) return nullptr;
    sim::SimWindow* window = Live(sim::HandleOf(g_desktop.foreground), false);
    return window != nullptr ? sim::HandleOf(window->id) : nullptr;
}

bool DestroyWindow(Window handle) {
    if (!Answering("DestroyWindow(" + Hex(sim::IdOf(handle)) + ")")) return false;
    sim::SimWindow* window = Live(handle);
    // Only the thread that made a window may destroy it.
    if (window == nullptr || window->thread != sim::kOwnThread) return false;
    sim::Destroy(*window);
    return true;
}

bool PostMessageA(Window handle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!Answering("PostMessageA(" + Hex(sim::IdOf(handle)) + ", " + Hex(message) + ", " +
                   Hex(wParam) + ")")) {
        return false;
    }
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    // Only ours take messages in the model; another program's are taken and dropped.
    if (window->process == sim::kOwnProcess) sim::PostToWindow(window->id, message, wParam, lParam);
    return true;
}

intptr_t SendMessageA(Window handle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!Answering("SendMessageA(" + Hex(sim::IdOf(handle)) + ", " + Hex(message) + ", " +
                       Hex(wParam) + ", " + std::to_string(lParam) + ")")) {
        return 0;
    }
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return 0;
    sim::WaitForAnswer(*window);
    if (Dead() || !window->exists) return 0;
    g_desktop.sent.push_back(sim::SentMessage{window->id, message, wParam, lParam, nullptr});
    if (window->process == sim::kOwnProcess)
        return sim::AnswerMessage(*window, message, wParam, lParam);
    // Another program's window: its default window procedure closes it on WM_CLOSE; the rest
    // needs no model.
    if (message == kWmClose) sim::Destroy(*window);
    return 0;
}

bool SendMessageTimeoutA(Window handle, uint32_t message, uintptr_t wParam, intptr_t lParam,
                         uint32_t flags, uint32_t milliseconds, uintptr_t* result) {
    if (!Answering("SendMessageTimeoutA(" + Hex(sim::IdOf(handle)) + ", " + Hex(message) + ", " +
                   Hex(flags) + ", " + std::to_string(milliseconds) + ")")) {
        return false;
    }
    if (result != nullptr) *result = 0;
    sim::SimWindow* window = Live(handle, false);
    if (window == nullptr) return false;
    if (sim::Hung(*window)) {
        // A thread the system already knows as hung is not waited for; else the time runs out.
        if (!(flags & kSmtoAbortIfHung)) sim::AdvanceTo(g_desktop.clockMs + milliseconds);
        return false;
    }
    g_desktop.sent.push_back(sim::SentMessage{window->id, message, wParam, lParam, nullptr});
    return true;
}

Window CreateWindowExA(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                       int32_t x, int32_t y, int32_t width, int32_t height, Window parent,
                       Object menu, Module instance, void* param) {
    if (!Answering("CreateWindowExA(" + Hex(exStyle) + ", " + className + ", '" + title + "', " +
                       Hex(style) + ", " + std::to_string(x) + ", " + std::to_string(y) + ", " +
                       std::to_string(width) + ", " + std::to_string(height) + ", " +
                       Hex(reinterpret_cast<uintptr_t>(parent)) + ", " +
                       Hex(reinterpret_cast<uintptr_t>(menu)) + ", " +
                       Hex(reinterpret_cast<uintptr_t>(instance)) + ", " +
                       Hex(reinterpret_cast<uintptr_t>(param)) + ")")) {
        return nullptr;
    }
    ++g_desktop.creations;
    if (g_desktop.creations == g_desktop.refuseCreation) return nullptr;
    auto& names = g_desktop.registeredNames;
    if (std::find(names.begin(), names.end(), className) == names.end()) return nullptr;
    sim::SimWindow window;
    window.className = className;
    window.title = title;
    window.style = style;
    window.exStyle = exStyle;
    window.outer = Rect{x, y, sim::Wrap(int64_t(x) + width), sim::Wrap(int64_t(y) + height)};
    window.process = sim::kOwnProcess;
    window.thread = sim::kOwnThread;
    size_t index = size_t(std::find(names.begin(), names.end(), className) - names.begin());
    if (reinterpret_cast<uintptr_t>(g_desktop.registered[index].lpfnWndProc) ==
        sim::kTargetWindowProc) {
        window.target = static_cast<const MessageTarget*>(param);
    }
    sim::FrameForStyle(&window);
    window.visible = false;  // created hidden: no WS_VISIBLE
    return sim::HandleOf(sim::NewWindow(window));
}

uint16_t RegisterClassExA(const WindowClass* windowClass) {
    if (!Answering(std::string("RegisterClassExA(") + windowClass->lpszClassName + ")")) return 0;
    // Windows refuses a record whose size is not its own.
    if (g_desktop.registrationRefused || windowClass->cbSize != sizeof(WindowClass)) return 0;
    auto& names = g_desktop.registeredNames;
    if (std::find(names.begin(), names.end(), windowClass->lpszClassName) != names.end()) return 0;
    g_desktop.registered.push_back(*windowClass);
    names.push_back(windowClass->lpszClassName);
    return uint16_t(0xC000 + names.size());
}

Proc DefaultWindowProcedure() { return reinterpret_cast<Proc>(sim::kDefWindowProc); }
Proc TargetWindowProcedure() { return reinterpret_cast<Proc>(sim::kTargetWindowProc); }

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
    if (!Answering("PeekMessageA(" + Hex(sim::IdOf(window)) + ", " + std::to_string(first) +
                       ", " + std::to_string(last) + ", " + std::to_string(remove) + ")")) {
        return false;
    }
    // Messages sent from other threads and window events are served inside the call, and the
    // input state it shares with another thread.
    sim::g_serving = true;
    sim::DeliverDueInput();
    sim::g_serving = false;
    while (!g_desktop.pendingSent.empty()) {
        sim::SentMessage sent = g_desktop.pendingSent.front();
        g_desktop.pendingSent.erase(g_desktop.pendingSent.begin());
        g_desktop.sent.push_back(sent);
        sim::SimWindow* target = Live(sim::HandleOf(sent.window), false);
        if (target == nullptr) continue;
        intptr_t result = sim::AnswerMessage(*target, sent.message, sent.wParam, sent.lParam);
        if (sent.then) sent.then(result);
        if (Dead()) return false;
        // The session may end as soon as every program has answered WM_ENDSESSION.
        if (sent.message == kWmEndSession && sent.wParam != 0 && !sent.fromProgram) {
            sim::g_processEnded = true;
            return false;
        }
    }
    while (!g_desktop.pendingEvents.empty()) {
        sim::WinEvent event = g_desktop.pendingEvents.front();
        g_desktop.pendingEvents.erase(g_desktop.pendingEvents.begin());
        const sim::SimHook& hook = g_desktop.hooks[event.hook - 1];
        if (hook.removed) continue;
        hook.callback(reinterpret_cast<Hook>(event.hook), event.event, sim::HandleOf(event.window),
                      event.object, kChildIdSelf, hook.user);
        if (Dead()) return false;
    }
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
    if (!Answering("DispatchMessageA(" + Hex(message->message) + ")")) return 0;
    g_desktop.dispatched.push_back(*message);
    sim::SimWindow* window = Live(message->hwnd, false);
    if (window == nullptr) return 0;
    return sim::AnswerMessage(*window, message->message, message->wParam, message->lParam);
}

int32_t ShowCursor(bool show) {
    if (!Answering(std::string("ShowCursor(") + (show ? "TRUE" : "FALSE") + ")")) return 0;
    sim::SimThread& thread = sim::ThreadOf(sim::kOwnThread);
    thread.cursorLevel += show ? 1 : -1;
    return sim::InputCount(thread.input);
}

bool AttachThreadInput(uint32_t from, uint32_t to, bool attach) {
    if (!Answering("AttachThreadInput(" + std::to_string(from) + ", " + std::to_string(to) +
                       ", " + (attach ? "TRUE" : "FALSE") + ")") ||
        g_desktop.attachRefused || from == to) {
        return false;
    }
    if (g_desktop.threads.count(from) == 0 || g_desktop.threads.count(to) == 0) return false;
    auto& pairs = g_desktop.attachments;
    auto pair = std::find(pairs.begin(), pairs.end(), std::make_pair(from, to));
    if (attach) {
        if (pair == pairs.end()) pairs.emplace_back(from, to);
    } else {
        if (pair == pairs.end()) return false;  // not attached
        pairs.erase(pair);
    }
    sim::ShareInputs();
    return true;
}

uint32_t GetCurrentThreadId() { return sim::kOwnThread; }
uint32_t GetCurrentProcessId() { return sim::kOwnProcess; }

bool GetGuiThreadFlags(uint32_t thread, uint32_t* flags) {
    auto found = g_desktop.threads.find(thread);
    if (Dead() || found == g_desktop.threads.end()) return false;
    *flags = found->second.inMoveSize ? kGuiInMoveSize : 0;
    return true;
}

Hook SetWinEventHook(uint32_t eventMin, uint32_t eventMax, WinEventCallback callback,
                     intptr_t user, uint32_t process, uint32_t thread, uint32_t flags) {
    if (!Answering("SetWinEventHook(" + Hex(eventMin) + ", " + Hex(eventMax) + ", " +
                       std::to_string(process) + ", " + std::to_string(thread) + ")") ||
        g_desktop.winEventHookRefused || callback == nullptr) {
        return nullptr;
    }
    sim::SimHook hook;
    hook.eventMin = eventMin;
    hook.eventMax = eventMax;
    hook.callback = callback;
    hook.user = user;
    hook.process = process;
    hook.thread = thread;
    hook.flags = flags;
    g_desktop.hooks.push_back(hook);
    return reinterpret_cast<Hook>(g_desktop.hooks.size());
}

bool UnhookWinEvent(Hook hook) {
    Record("UnhookWinEvent");
    uintptr_t index = reinterpret_cast<uintptr_t>(hook);
    if (Dead() || index == 0 || index > g_desktop.hooks.size() ||
        g_desktop.hooks[index - 1].removed) {
        return false;
    }
    g_desktop.hooks[index - 1].removed = true;
    return true;
}

Window CreateBroadcastWindow(MessageHandler handler, intptr_t user) {
    if (!Answering("CreateBroadcastWindow") || g_desktop.sessionWindowRefused) return nullptr;
    uintptr_t id = sim::AddWindow(sim::kSessionWindowClass, "", Rect{}, kWsPopup, false,
                                  sim::kOwnThread);
    sim::WindowOf(id).ownTarget = MessageTarget{handler, user};
    sim::WindowOf(id).hearsBroadcasts = true;
    return sim::HandleOf(id);
}

static sim::SimTrayIcon* TrayIconOf(Window window) {
    for (sim::SimTrayIcon& icon : g_desktop.trayIcons) {
        if (icon.window == sim::IdOf(window)) return &icon;
    }
    return nullptr;
}

bool AddTrayIcon(Window window, uint32_t callbackMessage, const std::string& tip) {
    if (!Answering("AddTrayIcon(" + tip + ")") || g_desktop.trayRefused) return false;
    if (TrayIconOf(window) != nullptr || Live(window, false) == nullptr) return false;
    g_desktop.trayIcons.push_back(sim::SimTrayIcon{sim::IdOf(window), callbackMessage, tip});
    return true;
}

bool SetTrayTip(Window window, const std::string& tip) {
    if (!Answering("SetTrayTip(" + tip + ")")) return false;
    sim::SimTrayIcon* icon = TrayIconOf(window);
    if (icon == nullptr) return false;
    icon->tip = tip;
    return true;
}

bool RemoveTrayIcon(Window window) {
    if (!Answering("RemoveTrayIcon")) return false;
    auto& icons = g_desktop.trayIcons;
    for (auto it = icons.begin(); it != icons.end(); ++it) {
        if (it->window == sim::IdOf(window)) {
            icons.erase(it);
            return true;
        }
    }
    return false;
}

bool LeaveOwnConsole() {
    if (!Answering("LeaveOwnConsole") || !g_desktop.consoleOwnOnly) return false;
    g_desktop.consoleLeft = true;
    return true;
}

uint32_t RegisterWindowMessageA(const char* name) {
    if (!Answering(std::string("RegisterWindowMessageA(") + name + ")")) return 0;
    return sim::RegisteredMessage(name);
}

}  // namespace winapi
