#include "desktop/win32/win32_padding.h"

#include "desktop/win32/win32_desk.h"

#include "values/geometry.h"

namespace {

bool AnswerAlone(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result, intptr_t) {
    return AnswerPaddingMessage(message, wParam, result);
}

// The black's own answers, for a window made without a target of its caller's.
constexpr winapi::MessageTarget kOwnAnswers{&AnswerAlone, 0};

}  // namespace

bool Register_WndClass() {
    winapi::WindowClass record;
    // The system's own record size: a 64-bit system refuses any other.
    record.cbSize = sizeof(winapi::WindowClass);
    record.style = winapi::kCsVRedraw | winapi::kCsHRedraw;
    record.lpfnWndProc = winapi::TargetWindowProcedure();
    record.cbClsExtra = 0;
    record.cbWndExtra = 0;
    record.hInstance = winapi::GetModuleHandleA(nullptr);
    record.hIcon = winapi::LoadIconA(nullptr, winapi::kIdiApplication);
    record.hCursor = winapi::LoadCursorA(nullptr, winapi::kIdcArrow);
    record.hbrBackground = winapi::GetStockObject(winapi::kBlackBrush);
    record.lpszMenuName = nullptr;
    record.lpszClassName = kPaddingWindowClass;
    record.hIconSm = winapi::LoadIconA(nullptr, winapi::kIdiApplication);
    return winapi::RegisterClassExA(&record) != 0;
}

bool AnswerPaddingMessage(uint32_t message, uintptr_t wParam, intptr_t* result) {
    switch (message) {
    case winapi::kWmMouseActivate:
        *result = winapi::kMaNoActivate;  // the click itself still comes
        return true;
    case winapi::kWmClose:
        *result = 0;
        return true;
    case winapi::kWmSysCommand:
        if ((wParam & 0xFFF0) != winapi::kScClose) return false;
        *result = 0;
        return true;
    default: return false;
    }
}

winapi::Window CreatePaddingWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                                     const char* title, bool overlapped, bool topmost,
                                     const winapi::MessageTarget* target) {
    constexpr uint32_t kNeverActive = winapi::kWsExToolWindow | winapi::kWsExNoActivate;
    winapi::Module module = winapi::GetModuleHandleA(nullptr);
    winapi::Window window = winapi::CreateWindowExA(
        (topmost ? winapi::kWsExTopmost : 0) | kNeverActive, kPaddingWindowClass, title,
        overlapped ? winapi::kWsOverlappedWindow : winapi::kWsPopup, x, y, width, height,
        nullptr, nullptr, module,
        const_cast<winapi::MessageTarget*>(target != nullptr ? target : &kOwnAnswers));
    if (window == nullptr) return nullptr;
    // Shown without taking the foreground; a window that was never active also goes at once
    // under Wine (it waits for a window manager only for windows that were).
    winapi::ShowWindow(window, winapi::kSwShowNa);
    // Painted black before we go on, so the screen never shows what lies beneath.
    winapi::UpdateWindow(window);
    return window;
}

void AddPaddingWindow(PaddingList* list, int32_t x, int32_t y, int32_t width, int32_t height,
                      const winapi::MessageTarget* target) {
    list->push_back(CreatePaddingWindow(x, y, width, height, "", false, true, target));
}

void RaisePaddingWindows(const PaddingList& list) {
    constexpr uint32_t kFlags = winapi::kSwpNoSize | winapi::kSwpNoMove | winapi::kSwpNoActivate;
    for (winapi::Window window : list) {
        winapi::SetWindowPos(window, winapi::TopmostInsertAfter(), 0, 0, 0, 0, kFlags);
        winapi::UpdateWindow(window);
        PumpMessages();
    }
}

void StepPaddingBehind(const PaddingList& list, winapi::Window front) {
    constexpr uint32_t kFlags = winapi::kSwpNoSize | winapi::kSwpNoMove | winapi::kSwpNoActivate;
    winapi::Window above = front;
    for (winapi::Window window : list) {
        if (window == nullptr) continue;
        // Placed after a window that is not topmost, it leaves the topmost band. No
        // HWND_NOTOPMOST first: that would make it the top window for a moment, and Wine raises
        // a window over every other on the screen then, but never lowers it again.
        winapi::SetWindowPos(window, above, 0, 0, 0, 0, kFlags);
        above = window;
    }
}

void DestroyPaddingWindows(const PaddingList& list) {
    for (winapi::Window window : list) {
        winapi::SendMessageA(window, winapi::kWmSysCommand, winapi::kScMonitorPower, -1);
        winapi::DestroyWindow(window);
    }
}

bool PlacePaddingWindow(PaddingList* list, size_t index, int32_t x, int32_t y, int32_t width,
                        int32_t height, const winapi::MessageTarget* target) {
    if (index < list->size() && (*list)[index] != nullptr &&
        winapi::SetWindowPos((*list)[index], winapi::TopmostInsertAfter(), x, y, width,
                               height, winapi::kSwpNoActivate)) {
        return true;
    }
    // A new window, or one again where the last could not be made or has gone.
    if (index < list->size()) {
        (*list)[index] = CreatePaddingWindow(x, y, width, height, "", false, true, target);
    } else {
        list->resize(index, nullptr);
        AddPaddingWindow(list, x, y, width, height, target);
    }
    return (*list)[index] != nullptr;
}

void TrimPaddingWindows(PaddingList* list, size_t count) {
    if (list->size() <= count) return;
    DestroyPaddingWindows(PaddingList(list->begin() + std::ptrdiff_t(count), list->end()));
    list->resize(count);
}

desktop::PaddingMended MendPaddingWindow(PaddingList* list, size_t index, int32_t x, int32_t y,
                                       int32_t width, int32_t height,
                                       const winapi::MessageTarget* target) {
    if (index >= list->size()) return desktop::PaddingMended::Untouched;
    winapi::Window& window = (*list)[index];
    winapi::Rect rect;
    if (window == nullptr) return desktop::PaddingMended::Untouched;  // said when it was refused
    if (!winapi::IsWindow(window)) {
        window = CreatePaddingWindow(x, y, width, height, "", false, true, target);
        return desktop::PaddingMended::Remade;
    }
    if (!winapi::IsWindowVisible(window)) {
        winapi::ShowWindow(window, winapi::kSwShowNa);
        return desktop::PaddingMended::Shown;
    }
    if (width > 0 && height > 0 && winapi::GetWindowRect(window, &rect) &&
        (rect.left != x || rect.top != y || rect.right != Add32(x, width) ||
         rect.bottom != Add32(y, height))) {
        winapi::SetWindowPos(window, winapi::TopmostInsertAfter(), x, y, width, height,
                               winapi::kSwpNoActivate);
        return desktop::PaddingMended::PutBack;
    }
    return desktop::PaddingMended::Untouched;
}

namespace desktop {
namespace win32 {

namespace {

// A click on the black, or a padding window that the system made the active one: told.
bool OnPaddingMessage(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result,
                      intptr_t user) {
    Desk* d = reinterpret_cast<Desk*>(user);
    if (message == winapi::kWmMouseActivate) {
        Post(d, Happened::PaddingClicked);
    } else if (message == winapi::kWmActivate && (wParam & 0xFFFF) != winapi::kWaInactive) {
        Post(d, Happened::PaddingActivated);
    }
    return AnswerPaddingMessage(message, wParam, result);
}

const winapi::MessageTarget* Target(Desk* d) {
    Win32Desk* w = W(d);
    w->paddingMessages = winapi::MessageTarget{&OnPaddingMessage, reinterpret_cast<intptr_t>(d)};
    return &w->paddingMessages;
}

// While there is padding, what other programs do to it (hide, move, destroy) is told: the
// events of this process's windows.
void WatchTheWindows(Desk* d) {
    Win32Desk* w = W(d);
    if (w->ownHook != nullptr || w->padding.empty()) return;
    w->ownHook = Hook(d, winapi::kEventObjectDestroy, winapi::kEventObjectLocationChange,
                      winapi::GetCurrentProcessId(), winapi::kWinEventOutOfContext);
}

}  // namespace

bool IsPadding(const Win32Desk* w, winapi::Window window) {
    if (window == nullptr) return false;
    for (winapi::Window padding : w->padding) {
        if (padding == window) return true;
    }
    return false;
}

// The class, registered at the desk's first need (one desk per process: the class is the
// process's).
bool PreparePaddingOn(Desk* d) {
    Win32Desk* w = W(d);
    if (!w->paddingClass) w->paddingClass = Register_WndClass();
    return w->paddingClass;
}

// A box of no area gets a window of no area.
bool SetPaddingWindowOn(Desk* d, size_t index, const Box& box) {
    const bool made = ::PlacePaddingWindow(&W(d)->padding, index, box.x, box.y, box.width,
                                         box.height, Target(d));
    WatchTheWindows(d);
    return made;
}

void TrimPaddingOn(Desk* d, size_t count) {
    Win32Desk* w = W(d);
    ::TrimPaddingWindows(&w->padding, count);
    if (w->padding.empty()) Unhook(&w->ownHook);
}

PaddingMended MendPaddingWindowOn(Desk* d, size_t index, const Box& box) {
    return ::MendPaddingWindow(&W(d)->padding, index, box.x, box.y, box.width, box.height,
                             Target(d));
}

void RaisePaddingOn(Desk* d) { ::RaisePaddingWindows(W(d)->padding); }

void StepPaddingBehindOn(Desk* d, WindowId window) {
    ::StepPaddingBehind(W(d)->padding, WindowOf(window));
}

}  // namespace win32
}  // namespace desktop
