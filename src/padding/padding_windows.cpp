#include "padding/padding_windows.h"

#include "io/output.h"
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

void ApplyPaddingLayout(const std::vector<PaddingEntry>& entries, PaddingList* list, FILE* out,
                        FILE* err, const platform::MessageTarget* target) {
    constexpr uint32_t kInPlace = platform::kSwpNoActivate;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PaddingEntry& entry = entries[i];
        if (out != nullptr) WritePaddingLine(entry, out);
        if (i < list->size() && (*list)[i] != nullptr &&
            platform::SetWindowPos((*list)[i], platform::TopmostInsertAfter(), entry.x, entry.y,
                                   entry.width, entry.height, kInPlace)) {
            continue;
        }
        // A new window, or one again where the last could not be made or has gone.
        if (i < list->size()) {
            (*list)[i] = CreatePaddingWindow(entry.x, entry.y, entry.width, entry.height, "", false,
                                             true, target);
        } else {
            AddPaddingWindow(list, entry.x, entry.y, entry.width, entry.height, target);
        }
        if ((*list)[i] == nullptr) {
            Print(err, "warning: padding window (%d, %d, %d, %d) could not be created\n", entry.x,
                  entry.y, entry.width, entry.height);
        }
    }
    if (list->size() > entries.size()) {
        DestroyPaddingWindows(PaddingList(list->begin() + std::ptrdiff_t(entries.size()), list->end()));
        list->resize(entries.size());
    }
}

bool RepairPaddingWindows(const std::vector<PaddingEntry>& entries, PaddingList* list, FILE* err,
                          const platform::MessageTarget* target) {
    bool repaired = false;
    for (size_t i = 0; i < entries.size() && i < list->size(); ++i) {
        const PaddingEntry& entry = entries[i];
        platform::Window& window = (*list)[i];
        const char* what = nullptr;
        platform::Rect rect;
        if (window == nullptr) {
            continue;  // never made: said when it was refused
        } else if (!platform::IsWindow(window)) {
            what = "closed by another program: made again";
            window = CreatePaddingWindow(entry.x, entry.y, entry.width, entry.height, "", false,
                                         true, target);
        } else if (!platform::IsWindowVisible(window)) {
            what = "hidden by another program: shown again";
            platform::ShowWindow(window, platform::kSwShowNa);
        } else if (entry.width > 0 && entry.height > 0 && platform::GetWindowRect(window, &rect) &&
                   (rect.left != entry.x || rect.top != entry.y ||
                    rect.right != Add32(entry.x, entry.width) ||
                    rect.bottom != Add32(entry.y, entry.height))) {
            what = "moved by another program: put back";
            platform::SetWindowPos(window, platform::TopmostInsertAfter(), entry.x, entry.y,
                                   entry.width, entry.height, platform::kSwpNoActivate);
        }
        if (what != nullptr) {
            repaired = true;
            Print(err, "warning: black window (%d, %d, %d, %d) was %s\n", entry.x, entry.y,
                  entry.width, entry.height, what);
        }
    }
    return repaired;
}
