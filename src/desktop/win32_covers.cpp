#include "desktop/win32_covers.h"

#include "values/geometry.h"

namespace {

bool AnswerAlone(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result, intptr_t) {
    return AnswerPaddingMessage(message, wParam, result);
}

// The black's own answers, for a window made without a target of its caller's.
constexpr platform::MessageTarget kOwnAnswers{&AnswerAlone, 0};

}  // namespace

bool Register_WndClass() {
    platform::WindowClass record;
    // The system's own record size: a 64-bit system refuses any other.
    record.cbSize = sizeof(platform::WindowClass);
    record.style = platform::kCsVRedraw | platform::kCsHRedraw;
    record.lpfnWndProc = platform::TargetWindowProcedure();
    record.cbClsExtra = 0;
    record.cbWndExtra = 0;
    record.hInstance = platform::GetModuleHandleA(nullptr);
    record.hIcon = platform::LoadIconA(nullptr, platform::kIdiApplication);
    record.hCursor = platform::LoadCursorA(nullptr, platform::kIdcArrow);
    record.hbrBackground = platform::GetStockObject(platform::kBlackBrush);
    record.lpszMenuName = nullptr;
    record.lpszClassName = kPaddingWindowClass;
    record.hIconSm = platform::LoadIconA(nullptr, platform::kIdiApplication);
    return platform::RegisterClassExA(&record) != 0;
}

bool AnswerPaddingMessage(uint32_t message, uintptr_t wParam, intptr_t* result) {
    switch (message) {
    case platform::kWmMouseActivate:
        *result = platform::kMaNoActivate;  // the click itself still comes
        return true;
    case platform::kWmClose:
        *result = 0;
        return true;
    case platform::kWmSysCommand:
        if ((wParam & 0xFFF0) != platform::kScClose) return false;
        *result = 0;
        return true;
    default: return false;
    }
}

platform::Window CreatePaddingWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                                     const char* title, bool overlapped, bool topmost,
                                     const platform::MessageTarget* target) {
    constexpr uint32_t kNeverActive = platform::kWsExToolWindow | platform::kWsExNoActivate;
    platform::Module module = platform::GetModuleHandleA(nullptr);
    platform::Window window = platform::CreateWindowExA(
        (topmost ? platform::kWsExTopmost : 0) | kNeverActive, kPaddingWindowClass, title,
        overlapped ? platform::kWsOverlappedWindow : platform::kWsPopup, x, y, width, height,
        nullptr, nullptr, module,
        const_cast<platform::MessageTarget*>(target != nullptr ? target : &kOwnAnswers));
    if (window == nullptr) return nullptr;
    // Shown without taking the foreground; a window that was never active also goes at once
    // under Wine (it waits for a window manager only for windows that were).
    platform::ShowWindow(window, platform::kSwShowNa);
    // Painted black before we go on, so the screen never shows what lies beneath.
    platform::UpdateWindow(window);
    return window;
}

void AddPaddingWindow(PaddingList* list, int32_t x, int32_t y, int32_t width, int32_t height,
                      const platform::MessageTarget* target) {
    list->push_back(CreatePaddingWindow(x, y, width, height, "", false, true, target));
}

void RaisePaddingWindows(const PaddingList& list) {
    constexpr uint32_t kFlags = platform::kSwpNoSize | platform::kSwpNoMove | platform::kSwpNoActivate;
    for (platform::Window window : list) {
        platform::SetWindowPos(window, platform::TopmostInsertAfter(), 0, 0, 0, 0, kFlags);
        platform::UpdateWindow(window);
        PumpMessages();
    }
}

void StepPaddingBehind(const PaddingList& list, platform::Window front) {
    constexpr uint32_t kFlags = platform::kSwpNoSize | platform::kSwpNoMove | platform::kSwpNoActivate;
    platform::Window above = front;
    for (platform::Window window : list) {
        if (window == nullptr) continue;
        // Placed after a window that is not topmost, it leaves the topmost band. No
        // HWND_NOTOPMOST first: that would make it the top window for a moment, and Wine raises
        // a window over every other on the screen then, but never lowers it again.
        platform::SetWindowPos(window, above, 0, 0, 0, 0, kFlags);
        above = window;
    }
}

void DestroyPaddingWindows(const PaddingList& list) {
    for (platform::Window window : list) {
        platform::SendMessageA(window, platform::kWmSysCommand, platform::kScMonitorPower, -1);
        platform::DestroyWindow(window);
    }
}

bool PlacePaddingWindow(PaddingList* list, size_t index, int32_t x, int32_t y, int32_t width,
                        int32_t height, const platform::MessageTarget* target) {
    if (index < list->size() && (*list)[index] != nullptr &&
        platform::SetWindowPos((*list)[index], platform::TopmostInsertAfter(), x, y, width,
                               height, platform::kSwpNoActivate)) {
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

desktop::CoverMended MendPaddingWindow(PaddingList* list, size_t index, int32_t x, int32_t y,
                                       int32_t width, int32_t height,
                                       const platform::MessageTarget* target) {
    if (index >= list->size()) return desktop::CoverMended::Untouched;
    platform::Window& window = (*list)[index];
    platform::Rect rect;
    if (window == nullptr) return desktop::CoverMended::Untouched;  // said when it was refused
    if (!platform::IsWindow(window)) {
        window = CreatePaddingWindow(x, y, width, height, "", false, true, target);
        return desktop::CoverMended::Remade;
    }
    if (!platform::IsWindowVisible(window)) {
        platform::ShowWindow(window, platform::kSwShowNa);
        return desktop::CoverMended::Shown;
    }
    if (width > 0 && height > 0 && platform::GetWindowRect(window, &rect) &&
        (rect.left != x || rect.top != y || rect.right != Add32(x, width) ||
         rect.bottom != Add32(y, height))) {
        platform::SetWindowPos(window, platform::TopmostInsertAfter(), x, y, width, height,
                               platform::kSwpNoActivate);
        return desktop::CoverMended::PutBack;
    }
    return desktop::CoverMended::Untouched;
}
