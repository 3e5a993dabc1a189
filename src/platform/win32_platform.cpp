// The platform operations on the real Windows API: each one converts our plain types and
// forwards the call unchanged.
#include "platform/platform.h"

#include <windows.h>

#include <atomic>
#include <cstddef>

namespace platform {

// Passes window, message, display, process and hook calls to Win32, turning handles by cast and
// structures field by field. System callbacks come back through small trampolines here that find
// the caller's callback in a context structure, a global or the window's user data. These checks
// guard the places where layout matters: CallGetMonitorInfoA lets the system write straight into a
// MonitorInfo, and RegisterClassExA hands on the caller's cbSize, which Windows compares with its
// own structure size.
static_assert(sizeof(WindowClass) == sizeof(WNDCLASSEXA), "WindowClass must mirror WNDCLASSEXA");
static_assert(sizeof(MonitorInfo) == sizeof(MONITORINFOEXA), "MonitorInfo must mirror MONITORINFOEXA");
// Equal sizes do not prove equal layouts, so two offsets are pinned as well: the last field of the
// base structure, and the device name that MONITORINFOEXA puts right behind it.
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

// Lives on the stack of CallEnumDisplayMonitors. That is long enough because the system makes all
// its callbacks before the enumeration returns; a callback must not keep the pointer.
struct EnumContext {
    MonitorEnumCallback callback;
    intptr_t user;
};

BOOL CALLBACK EnumTrampoline(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data) {
    const EnumContext* context = reinterpret_cast<const EnumContext*>(data);
    // The callback gets the address of this copy, so the rectangle is good only during the call
    // and changes to it never reach the system.
    Rect ours = FromRECT(*rect);
    bool goOn = context->callback(reinterpret_cast<Monitor>(monitor),
                                  reinterpret_cast<DeviceContext>(dc), &ours, context->user);
    return goOn ? TRUE : FALSE;
}

// Set on the driver's thread, read on the thread that the system runs handlers on.
std::atomic<ConsoleHandler> g_consoleHandler{nullptr};

BOOL WINAPI ConsoleTrampoline(DWORD event) {
    // Loaded once into a local, so that a handler cleared by SetConsoleCtrlHandler on another
    // thread cannot turn null between the test and the call. A null or declining handler gives
    // FALSE, which lets the system try the next handler in its list.
    ConsoleHandler handler = g_consoleHandler.load();
    return handler != nullptr && handler(event) ? TRUE : FALSE;
}

}  // namespace

Window FindWindowA(const char* className, const char* title) {
    return FromHwnd(::FindWindowA(className, title));
}

bool GetWindowRect(Window window, Rect* rect) {
    RECT result{};
    // On failure the caller's rectangle is left as it was; GetClientRect, GetCursorPos and
    // GetDCOrgEx treat their outputs the same way.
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
bool UpdateWindow(Window window) { return ::UpdateWindow(ToHwnd(window)) != 0; }
bool IsWindow(Window window) { return ::IsWindow(ToHwnd(window)) != 0; }
bool SetForegroundWindow(Window window) { return ::SetForegroundWindow(ToHwnd(window)) != 0; }
bool DestroyWindow(Window window) { return ::DestroyWindow(ToHwnd(window)) != 0; }

// Waits until the window's procedure has answered, even when it belongs to another thread, so a
// hung window hangs the caller. SendMessageTimeoutA bounds that wait, and PostMessageA does not
// wait at all.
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
    // Must be a real window procedure, such as the one from DefaultWindowProcedure or
    // TargetWindowProcedure. With the latter, the window's creation parameter has to be a
    // MessageTarget or null.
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

// The resource is a number carried in the pointer argument, as MAKEINTRESOURCE does it. A null
// module selects the system's own icons; LoadCursorA works alike.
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
    // False means that no message was waiting, and the caller's message keeps its old contents.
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

Module GetModuleHandleA(const char* name) {
    return reinterpret_cast<Module>(::GetModuleHandleA(name));
}

Proc GetProcAddress(Module module, const char* name) {
    return reinterpret_cast<Proc>(
        reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(module), name)));
}

// The function comes from the caller and is called without a check: it must not be null and must
// have the signature of GetSystemMetrics. The two Call functions below ask the same for theirs.
int32_t CallGetSystemMetrics(Proc function, int32_t index) {
    return FunctionCast<int(WINAPI*)(int)>(function)(index);
}

bool CallGetMonitorInfoA(Proc function, Monitor monitor, MonitorInfo* info) {
    auto call = FunctionCast<BOOL(WINAPI*)(HMONITOR, LPMONITORINFO)>(function);
    // No copy is made, so the caller must have filled in the structure's size field, which also
    // tells the system whether to write the device name.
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
    // Only these two fields are handed back; the rest of the system's record is dropped.
    displayMode->dmBitsPerPel = record.dmBitsPerPel;
    displayMode->dmDisplayFrequency = record.dmDisplayFrequency;
    return true;
}

bool SystemParametersInfoA(uint32_t action, uint32_t param, void* value, uint32_t winIni) {
    return ::SystemParametersInfoA(action, param, value, winIni) != 0;
}

int32_t GetClipBox(DeviceContext dc, Rect* rect) {
    RECT result{};
    // The rectangle is stored whatever the kind, so the caller must look at the returned kind
    // before using it.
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
    // Both inputs are copied before the output is written, so destination may be one of them.
    // Squares from 0 to 100 and from 50 to 150 on both axes give 50 to 100; rectangles that do not
    // meet give an all-zero rectangle and false.
    RECT a = ToRECT(*first);
    RECT b = ToRECT(*second);
    RECT result{};
    bool meets = ::IntersectRect(&result, &a, &b) != 0;
    *destination = FromRECT(result);
    return meets;
}

char* lstrcpyA(char* destination, const char* source) { return ::lstrcpyA(destination, source); }

void Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

Event CreateEventA(bool manualReset, bool initialState) {
    return reinterpret_cast<Event>(::CreateEventA(nullptr, manualReset, initialState, nullptr));
}

bool SetEvent(Event event) { return ::SetEvent(reinterpret_cast<HANDLE>(event)) != 0; }
bool ResetEvent(Event event) { return ::ResetEvent(reinterpret_cast<HANDLE>(event)) != 0; }

uint32_t WaitForSingleObject(Event event, uint32_t milliseconds) {
    return ::WaitForSingleObject(reinterpret_cast<HANDLE>(event), milliseconds);
}

bool SetConsoleCtrlHandler(ConsoleHandler handler, bool add) {
    if (add) {
        // Stored before the trampoline is registered, and cleared below only after it is removed,
        // so an event in between still finds its handler. There is one slot: adding another
        // handler replaces the first, and removal ignores the handler argument.
        g_consoleHandler = handler;
        return ::SetConsoleCtrlHandler(&ConsoleTrampoline, TRUE) != 0;
    }
    bool removed = ::SetConsoleCtrlHandler(&ConsoleTrampoline, FALSE) != 0;
    g_consoleHandler = nullptr;
    return removed;
}

}  // namespace platform
