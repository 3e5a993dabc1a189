// The platform operations on the real Windows API: each one converts our plain types and
// forwards the call unchanged.
#include "winapi/winapi.h"
#include "winapi/text.h"

#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

namespace winapi {

static_assert(sizeof(WindowClass) == sizeof(WNDCLASSEXA), "WindowClass must mirror WNDCLASSEXA");
static_assert(sizeof(MonitorInfo) == sizeof(MONITORINFOEXA), "MonitorInfo must mirror MONITORINFOEXA");
static_assert(offsetof(MonitorInfo, dwFlags) == offsetof(MONITORINFO, dwFlags));
static_assert(offsetof(MonitorInfo, szDevice) == sizeof(MONITORINFO));
static_assert(sizeof(Rect) == sizeof(RECT) && sizeof(Point) == sizeof(POINT));

namespace {

HWND ToHwnd(Window window) { return reinterpret_cast<HWND>(window); }
Window FromHwnd(HWND window) { return reinterpret_cast<Window>(window); }

RECT ToRECT(const Rect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }
Rect FromRECT(const RECT& rect) { return Rect{rect.left, rect.top, rect.right, rect.bottom}; }

MSG ToMSG(const Message& message) {
    MSG result{};
    result.hwnd = ToHwnd(message.hwnd);
    result.message = message.message;
    result.wParam = message.wParam;
    result.lParam = message.lParam;
    result.time = message.time;
    result.pt = POINT{message.pt.x, message.pt.y};
    return result;
}

// GetProcAddress gives a generic FARPROC; going through void* keeps -Wcast-function-type quiet.
template <typename Function>
Function FunctionCast(Proc proc) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(proc));
}

struct EnumContext {
    MonitorEnumCallback callback;
    intptr_t user;
};

BOOL CALLBACK EnumTrampoline(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data) {
    const EnumContext* context = reinterpret_cast<const EnumContext*>(data);
    Rect ours = FromRECT(*rect);
    bool goOn = context->callback(reinterpret_cast<Monitor>(monitor),
                                  reinterpret_cast<DeviceContext>(dc), &ours, context->user);
    return goOn ? TRUE : FALSE;
}

// Set on the driver's thread, read on the thread that the system runs handlers on.
std::atomic<ConsoleHandler> g_consoleHandler{nullptr};

BOOL WINAPI ConsoleTrampoline(DWORD event) {
    ConsoleHandler handler = g_consoleHandler.load();
    return handler != nullptr && handler(event) ? TRUE : FALSE;
}

// The hooks of the process and their callbacks; a handful at most, on the driver's thread.
struct HookEntry {
    HWINEVENTHOOK hook;
    WinEventCallback callback;
    intptr_t user;
};
std::vector<HookEntry> g_hooks;

void CALLBACK WinEventTrampoline(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                                 LONG child, DWORD, DWORD) {
    for (const HookEntry& entry : g_hooks) {
        if (entry.hook == hook) {
            entry.callback(reinterpret_cast<Hook>(hook), event, FromHwnd(window), object, child,
                           entry.user);
            return;
        }
    }
}

// A window of TargetWindowProcedure keeps its MessageTarget in its user data from WM_NCCREATE
// on; a broadcast window owns its target and frees it at WM_NCDESTROY.
struct TargetCreation {
    const MessageTarget* target;
    bool taken;  // by the window: from then on it frees the target
};

LRESULT AnswerThroughTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool owned) {
    if (message == WM_NCCREATE) {
        void* param = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams;
        const MessageTarget* target = static_cast<const MessageTarget*>(param);
        if (owned && param != nullptr) {
            TargetCreation* creation = static_cast<TargetCreation*>(param);
            creation->taken = true;
            target = creation->target;
        }
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(target));
    }
    const MessageTarget* target =
        reinterpret_cast<const MessageTarget*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY && target != nullptr) {
        ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (owned) delete target;
        target = nullptr;
    }
    intptr_t result = 0;
    if (target != nullptr && target->handler != nullptr &&
        target->handler(message, wParam, lParam, &result, target->user)) {
        return result;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK TargetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return AnswerThroughTarget(window, message, wParam, lParam, false);
}

LRESULT CALLBACK BroadcastWindowProcedure(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
    return AnswerThroughTarget(window, message, wParam, lParam, true);
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<Window>*>(list)->push_back(FromHwnd(window));
    return TRUE;
}

}  // namespace

Window FindWindowA(const char* className, const char* title) {
    return FromHwnd(::FindWindowA(className, title));
}

Window FindWindowExA(Window parent, Window after, const char* className, const char* title) {
    return FromHwnd(::FindWindowExA(ToHwnd(parent), ToHwnd(after), className, title));
}

bool IsWindowVisible(Window window) { return ::IsWindowVisible(ToHwnd(window)) != 0; }

int32_t GetWindowLongA(Window window, int32_t index) {
    return ::GetWindowLongA(ToHwnd(window), index);
}

int32_t SetWindowLongA(Window window, int32_t index, int32_t value) {
    return ::SetWindowLongA(ToHwnd(window), index, value);
}

uint32_t GetWindowThreadProcessId(Window window, uint32_t* process) {
    DWORD id = 0;
    DWORD thread = ::GetWindowThreadProcessId(ToHwnd(window), &id);
    if (process != nullptr) *process = id;
    return thread;
}

std::vector<Window> EnumWindows() {
    std::vector<Window> windows;
    ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::string GetWindowTextUtf8(Window window) {
    int length = ::GetWindowTextLengthW(ToHwnd(window));
    if (length <= 0) return std::string();
    std::wstring text(size_t(length) + 1, L'\0');
    int got = ::GetWindowTextW(ToHwnd(window), text.data(), length + 1);
    return Narrow(text.data(), size_t(got > 0 ? got : 0));
}

std::string GetClassNameUtf8(Window window) {
    wchar_t name[257] = {};  // class names hold at most 256 characters
    int got = ::GetClassNameW(ToHwnd(window), name, 257);
    return Narrow(name, size_t(got > 0 ? got : 0));
}

Window GetConsoleWindow() { return FromHwnd(::GetConsoleWindow()); }

std::string GetConsoleTitleUtf8() {
    wchar_t title[1024] = {};  // the documented limit of a console title is lower
    DWORD got = ::GetConsoleTitleW(title, 1024);
    return Narrow(title, got < 1024 ? got : 1023);
}

Window GetRootOwner(Window window) { return FromHwnd(::GetAncestor(ToHwnd(window), GA_ROOTOWNER)); }

bool IsWindowCloaked(Window window) {
    // dwmapi is looked up, not linked: a system without it has no cloaked windows.
    using GetAttribute = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
    static const GetAttribute get = [] {
        HMODULE dwm = ::LoadLibraryW(L"dwmapi.dll");
        return dwm != nullptr ? FunctionCast<GetAttribute>(reinterpret_cast<Proc>(
                                    reinterpret_cast<void*>(::GetProcAddress(dwm, "DwmGetWindowAttribute"))))
                              : nullptr;
    }();
    constexpr DWORD kDwmwaCloaked = 14;
    DWORD cloaked = 0;
    return get != nullptr && SUCCEEDED(get(ToHwnd(window), kDwmwaCloaked, &cloaked, sizeof cloaked)) &&
           cloaked != 0;
}

uint32_t GetDpiForWindow(Window window) {
    // Looked up: older systems have no scale per monitor.
    using GetDpi = UINT(WINAPI*)(HWND);
    static const GetDpi get = [] {
        HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
        return user32 != nullptr ? FunctionCast<GetDpi>(reinterpret_cast<Proc>(
                                       reinterpret_cast<void*>(::GetProcAddress(user32, "GetDpiForWindow"))))
                                 : nullptr;
    }();
    return get != nullptr ? uint32_t(get(ToHwnd(window))) : 0;
}

bool GetWindowRect(Window window, Rect* rect) {
    RECT result{};
    if (!::GetWindowRect(ToHwnd(window), &result)) return false;
    *rect = FromRECT(result);
    return true;
}

bool GetClientRect(Window window, Rect* rect) {
    RECT result{};
    if (!::GetClientRect(ToHwnd(window), &result)) return false;
    *rect = FromRECT(result);
    return true;
}

bool SetWindowPos(Window window, Window insertAfter, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t flags) {
    return ::SetWindowPos(ToHwnd(window), ToHwnd(insertAfter), x, y, width, height, flags) != 0;
}

bool ShowWindow(Window window, int32_t command) { return ::ShowWindow(ToHwnd(window), command) != 0; }
bool ShowWindowAsync(Window window, int32_t command) {
    return ::ShowWindowAsync(ToHwnd(window), command) != 0;
}
bool SendMessageTimeoutA(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                         uint32_t flags, uint32_t milliseconds, uintptr_t* result) {
    DWORD_PTR answer = 0;
    LRESULT done = ::SendMessageTimeoutA(ToHwnd(window), message, wParam, lParam, flags,
                                         milliseconds, &answer);
    if (result != nullptr) *result = answer;
    return done != 0;
}
bool UpdateWindow(Window window) { return ::UpdateWindow(ToHwnd(window)) != 0; }
bool IsWindow(Window window) { return ::IsWindow(ToHwnd(window)) != 0; }
bool IsIconic(Window window) { return ::IsIconic(ToHwnd(window)) != 0; }
bool IsZoomed(Window window) { return ::IsZoomed(ToHwnd(window)) != 0; }

namespace {

// Where workspace coordinates start in screen coordinates: the top-left corner of the work
// area of the monitor nearest the rectangle (WINDOWPLACEMENT's rectangles of a top-level window
// without WS_EX_TOOLWINDOW are in these coordinates).
POINT WorkspaceOrigin(HWND window, const RECT& rect) {
    POINT origin{0, 0};
    if (::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return origin;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoA(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) {
        origin.x = info.rcWork.left - info.rcMonitor.left;
        origin.y = info.rcWork.top - info.rcMonitor.top;
    }
    return origin;
}

}  // namespace

bool GetWindowPlacement(Window window, WindowPlacement* placement) {
    WINDOWPLACEMENT record{};
    record.length = sizeof record;
    if (!::GetWindowPlacement(ToHwnd(window), &record)) return false;
    POINT origin = WorkspaceOrigin(ToHwnd(window), record.rcNormalPosition);
    const RECT& r = record.rcNormalPosition;
    placement->showCommand = record.showCmd;
    placement->normal = Rect{int32_t(r.left + origin.x), int32_t(r.top + origin.y),
                             int32_t(r.right + origin.x), int32_t(r.bottom + origin.y)};
    return true;
}

bool SetWindowPlacement(Window window, const WindowPlacement& placement) {
    WINDOWPLACEMENT record{};
    record.length = sizeof record;
    if (!::GetWindowPlacement(ToHwnd(window), &record)) return false;
    const Rect& n = placement.normal;
    RECT screen{n.left, n.top, n.right, n.bottom};
    POINT origin = WorkspaceOrigin(ToHwnd(window), screen);
    record.flags = 0;
    record.showCmd = placement.showCommand;
    record.rcNormalPosition =
        RECT{n.left - origin.x, n.top - origin.y, n.right - origin.x, n.bottom - origin.y};
    return ::SetWindowPlacement(ToHwnd(window), &record) != 0;
}
bool SetForegroundWindow(Window window) { return ::SetForegroundWindow(ToHwnd(window)) != 0; }

Window GetForegroundWindow() { return FromHwnd(::GetForegroundWindow()); }
bool DestroyWindow(Window window) { return ::DestroyWindow(ToHwnd(window)) != 0; }

bool PostMessageA(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ::PostMessageA(ToHwnd(window), message, wParam, lParam) != 0;
}

intptr_t SendMessageA(Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ::SendMessageA(ToHwnd(window), message, wParam, lParam);
}

Window CreateWindowExA(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                       int32_t x, int32_t y, int32_t width, int32_t height, Window parent,
                       Object menu, Module instance, void* param) {
    return FromHwnd(::CreateWindowExA(exStyle, className, title, style, x, y, width, height,
                                      ToHwnd(parent), reinterpret_cast<HMENU>(menu),
                                      reinterpret_cast<HINSTANCE>(instance), param));
}

uint16_t RegisterClassExA(const WindowClass* windowClass) {
    WNDCLASSEXA record{};
    record.cbSize = windowClass->cbSize;
    record.style = windowClass->style;
    record.lpfnWndProc = FunctionCast<WNDPROC>(windowClass->lpfnWndProc);
    record.cbClsExtra = windowClass->cbClsExtra;
    record.cbWndExtra = windowClass->cbWndExtra;
    record.hInstance = reinterpret_cast<HINSTANCE>(windowClass->hInstance);
    record.hIcon = reinterpret_cast<HICON>(windowClass->hIcon);
    record.hCursor = reinterpret_cast<HCURSOR>(windowClass->hCursor);
    record.hbrBackground = reinterpret_cast<HBRUSH>(windowClass->hbrBackground);
    record.lpszMenuName = windowClass->lpszMenuName;
    record.lpszClassName = windowClass->lpszClassName;
    record.hIconSm = reinterpret_cast<HICON>(windowClass->hIconSm);
    return ::RegisterClassExA(&record);
}

Proc DefaultWindowProcedure() {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(&::DefWindowProcA));
}

Proc TargetWindowProcedure() {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(&TargetProcedure));
}

Object LoadIconA(Module module, uintptr_t resource) {
    return reinterpret_cast<Object>(
        ::LoadIconA(reinterpret_cast<HINSTANCE>(module), reinterpret_cast<LPCSTR>(resource)));
}

Object LoadCursorA(Module module, uintptr_t resource) {
    return reinterpret_cast<Object>(
        ::LoadCursorA(reinterpret_cast<HINSTANCE>(module), reinterpret_cast<LPCSTR>(resource)));
}

Object GetStockObject(int32_t object) { return reinterpret_cast<Object>(::GetStockObject(object)); }

bool PeekMessageA(Message* message, Window window, uint32_t first, uint32_t last, uint32_t remove) {
    MSG result{};
    if (!::PeekMessageA(&result, ToHwnd(window), first, last, remove)) return false;
    message->hwnd = FromHwnd(result.hwnd);
    message->message = result.message;
    message->wParam = result.wParam;
    message->lParam = result.lParam;
    message->time = result.time;
    message->pt = Point{result.pt.x, result.pt.y};
    return true;
}

bool TranslateMessage(const Message* message) {
    MSG record = ToMSG(*message);
    return ::TranslateMessage(&record) != 0;
}

intptr_t DispatchMessageA(const Message* message) {
    MSG record = ToMSG(*message);
    return ::DispatchMessageA(&record);
}

int32_t ShowCursor(bool show) { return ::ShowCursor(show ? TRUE : FALSE); }

bool GetCursorPos(Point* point) {
    POINT where{};
    if (!::GetCursorPos(&where)) return false;
    *point = Point{where.x, where.y};
    return true;
}

bool WatchMouse(Window window, bool watch) {
    // The generic desktop page's mouse; removing takes no window.
    RAWINPUTDEVICE device{};
    device.usUsagePage = 0x01;
    device.usUsage = 0x02;
    device.dwFlags = watch ? RIDEV_INPUTSINK : RIDEV_REMOVE;
    device.hwndTarget = watch ? ToHwnd(window) : nullptr;
    return ::RegisterRawInputDevices(&device, 1, sizeof device) != 0;
}

bool RegisterHotKey(Window window, int32_t id, uint32_t modifiers, uint32_t key) {
    return ::RegisterHotKey(ToHwnd(window), id, modifiers, key) != 0;
}

bool UnregisterHotKey(Window window, int32_t id) {
    return ::UnregisterHotKey(ToHwnd(window), id) != 0;
}

bool AttachThreadInput(uint32_t from, uint32_t to, bool attach) {
    return ::AttachThreadInput(from, to, attach ? TRUE : FALSE) != 0;
}

uint32_t GetCurrentThreadId() { return ::GetCurrentThreadId(); }
uint32_t GetCurrentProcessId() { return ::GetCurrentProcessId(); }

bool GetGuiThreadFlags(uint32_t thread, uint32_t* flags) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(thread, &info)) return false;
    *flags = info.flags;
    return true;
}

Module GetModuleHandleA(const char* name) {
    return reinterpret_cast<Module>(::GetModuleHandleA(name));
}

Proc GetProcAddress(Module module, const char* name) {
    return reinterpret_cast<Proc>(
        reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(module), name)));
}

int32_t CallGetSystemMetrics(Proc function, int32_t index) {
    return FunctionCast<int(WINAPI*)(int)>(function)(index);
}

bool CallGetMonitorInfoA(Proc function, Monitor monitor, MonitorInfo* info) {
    auto call = FunctionCast<BOOL(WINAPI*)(HMONITOR, LPMONITORINFO)>(function);
    return call(reinterpret_cast<HMONITOR>(monitor), reinterpret_cast<LPMONITORINFO>(info)) != 0;
}

int32_t CallEnumDisplayMonitors(Proc function, DeviceContext dc, const Rect* clip,
                                MonitorEnumCallback callback, intptr_t user) {
    auto call = FunctionCast<BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM)>(function);
    RECT clipRect{};
    if (clip != nullptr) clipRect = ToRECT(*clip);
    // Without a callback the system function is given none, so it fails as it would.
    EnumContext context{callback, user};
    return call(reinterpret_cast<HDC>(dc), clip != nullptr ? &clipRect : nullptr,
                callback != nullptr ? &EnumTrampoline : nullptr,
                reinterpret_cast<LPARAM>(&context));
}

int32_t GetSystemMetrics(int32_t index) { return ::GetSystemMetrics(index); }

bool EnumDisplaySettingsA(const char* device, uint32_t mode, DisplayMode* displayMode) {
    DEVMODEA record{};
    record.dmSize = sizeof(record);
    if (!::EnumDisplaySettingsA(device, mode, &record)) return false;
    displayMode->dmBitsPerPel = record.dmBitsPerPel;
    displayMode->dmDisplayFrequency = record.dmDisplayFrequency;
    return true;
}

bool SystemParametersInfoA(uint32_t action, uint32_t param, void* value, uint32_t winIni) {
    return ::SystemParametersInfoA(action, param, value, winIni) != 0;
}

int32_t GetClipBox(DeviceContext dc, Rect* rect) {
    RECT result{};
    int kind = ::GetClipBox(reinterpret_cast<HDC>(dc), &result);
    *rect = FromRECT(result);
    return kind;
}

bool GetDCOrgEx(DeviceContext dc, Point* origin) {
    POINT result{};
    if (!::GetDCOrgEx(reinterpret_cast<HDC>(dc), &result)) return false;
    *origin = Point{result.x, result.y};
    return true;
}

bool OffsetRect(Rect* rect, int32_t dx, int32_t dy) {
    RECT moved = ToRECT(*rect);
    bool result = ::OffsetRect(&moved, dx, dy) != 0;
    *rect = FromRECT(moved);
    return result;
}

bool IntersectRect(Rect* destination, const Rect* first, const Rect* second) {
    RECT a = ToRECT(*first);
    RECT b = ToRECT(*second);
    RECT result{};
    bool meets = ::IntersectRect(&result, &a, &b) != 0;
    *destination = FromRECT(result);
    return meets;
}

char* lstrcpyA(char* destination, const char* source) { return ::lstrcpyA(destination, source); }

void Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

uint32_t GetTickCount() { return ::GetTickCount(); }


Handle CreateEventA(bool manualReset, bool initialState) {
    return FromHANDLE(::CreateEventA(nullptr, manualReset, initialState, nullptr));
}

bool SetEvent(Handle event) { return ::SetEvent(ToHANDLE(event)) != 0; }
bool ResetEvent(Handle event) { return ::ResetEvent(ToHANDLE(event)) != 0; }
bool CloseHandle(Handle handle) { return ::CloseHandle(ToHANDLE(handle)) != 0; }

uint32_t WaitForSingleObject(Handle handle, uint32_t milliseconds) {
    return ::WaitForSingleObject(ToHANDLE(handle), milliseconds);
}

uint32_t MsgWaitForMultipleObjects(uint32_t count, const Handle* handles, uint32_t milliseconds,
                                   uint32_t wakeMask) {
    HANDLE objects[MAXIMUM_WAIT_OBJECTS];
    if (count >= MAXIMUM_WAIT_OBJECTS) return WAIT_FAILED;
    for (uint32_t i = 0; i < count; ++i) objects[i] = ToHANDLE(handles[i]);
    // Input already in the queue wakes the wait too, not only input that came since the last
    // look: a peek that left a message can never make the wait sleep through it.
    return ::MsgWaitForMultipleObjectsEx(count, objects, milliseconds, wakeMask,
                                         MWMO_INPUTAVAILABLE);
}

bool SetConsoleCtrlHandler(ConsoleHandler handler, bool add) {
    if (add) {
        g_consoleHandler = handler;
        return ::SetConsoleCtrlHandler(&ConsoleTrampoline, TRUE) != 0;
    }
    bool removed = ::SetConsoleCtrlHandler(&ConsoleTrampoline, FALSE) != 0;
    g_consoleHandler = nullptr;
    return removed;
}

Handle OpenProcess(uint32_t access, uint32_t process) {
    return FromHANDLE(::OpenProcess(access, FALSE, process));
}

bool GetProcessCreationTime(Handle process, uint64_t* time) {
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(ToHANDLE(process), &created, &exited, &kernel, &user)) return false;
    *time = (uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return true;
}

Handle GetCurrentProcess() { return FromHANDLE(::GetCurrentProcess()); }

bool TerminateProcess(Handle process, uint32_t exitCode) {
    return ::TerminateProcess(ToHANDLE(process), exitCode) != 0;
}

Hook SetWinEventHook(uint32_t eventMin, uint32_t eventMax, WinEventCallback callback,
                     intptr_t user, uint32_t process, uint32_t thread, uint32_t flags) {
    HWINEVENTHOOK hook = ::SetWinEventHook(eventMin, eventMax, nullptr, &WinEventTrampoline,
                                           process, thread, flags);
    if (hook != nullptr) g_hooks.push_back(HookEntry{hook, callback, user});
    return reinterpret_cast<Hook>(hook);
}

bool UnhookWinEvent(Hook hook) {
    HWINEVENTHOOK handle = reinterpret_cast<HWINEVENTHOOK>(hook);
    for (size_t i = 0; i < g_hooks.size(); ++i) {
        if (g_hooks[i].hook == handle) {
            g_hooks.erase(g_hooks.begin() + std::ptrdiff_t(i));
            break;
        }
    }
    return ::UnhookWinEvent(handle) != 0;
}

uint32_t RegisterWindowMessageA(const char* name) { return ::RegisterWindowMessageA(name); }

Window CreateBroadcastWindow(MessageHandler handler, intptr_t user) {
    static const char kClassName[] = "VelmoraSessionWndClass";
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    record.lpfnWndProc = &BroadcastWindowProcedure;
    record.hInstance = ::GetModuleHandleA(nullptr);
    record.lpszClassName = kClassName;
    ::RegisterClassExA(&record);  // a second broadcast window finds the class registered
    // Top-level, not message-only: only top-level windows are told of the logon session's end
    // and of display changes. Never shown.
    MessageTarget* target = new (std::nothrow) MessageTarget{handler, user};
    if (target == nullptr) return nullptr;
    TargetCreation creation{target, false};
    HWND window = ::CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0, 0, 0,
                                    nullptr, nullptr, record.hInstance, &creation);
    if (!creation.taken) delete target;
    return FromHwnd(window);
}

}  // namespace winapi
