#include "padding/padding_windows.h"

#include "base/output.h"

bool Register_WndClass() {
    platform::WindowClass record;
    // The system's own record size: a 64-bit system refuses any other.
    record.cbSize = sizeof(platform::WindowClass);
    record.style = platform::kCsVRedraw | platform::kCsHRedraw;
    record.lpfnWndProc = platform::DefaultWindowProcedure();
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

platform::Window CreatePaddingWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                                     const char* title, bool overlapped, bool topmost) {
    platform::Module module = platform::GetModuleHandleA(nullptr);
    platform::Window window = platform::CreateWindowExA(
        topmost ? platform::kWsExTopmost : 0, kPaddingWindowClass, title,
        overlapped ? platform::kWsOverlappedWindow : platform::kWsPopup, x, y, width, height,
        nullptr, nullptr, module, nullptr);
    if (window == nullptr) return nullptr;
    platform::ShowWindow(window, platform::kSwShow);
    // Painted black before we go on, so the screen never shows what lies beneath.
    platform::UpdateWindow(window);
    return window;
}

void AddPaddingWindow(PaddingList* list, int32_t x, int32_t y, int32_t width, int32_t height) {
    list->push_back(CreatePaddingWindow(x, y, width, height, "", false, true));
}

void RaisePaddingWindows(const PaddingList& list) {
    constexpr uint32_t kFlags = platform::kSwpNoSize | platform::kSwpNoMove | platform::kSwpNoActivate;
    for (platform::Window window : list) {
        platform::SetWindowPos(window, platform::TopmostInsertAfter(), 0, 0, 0, 0, kFlags);
        platform::UpdateWindow(window);
        platform::SetForegroundWindow(window);
        PumpMessages();
    }
}

void ShowPaddingWindows(const PaddingList& list, bool show) {
    for (platform::Window window : list) {
        if (window != nullptr) platform::ShowWindow(window, show ? platform::kSwShowNa : platform::kSwHide);
    }
}

void DestroyPaddingWindows(const PaddingList& list) {
    for (platform::Window window : list) {
        platform::SendMessageA(window, platform::kWmSysCommand, platform::kScMonitorPower, -1);
        platform::DestroyWindow(window);
    }
}

void ApplyPaddingLayout(const std::vector<PaddingEntry>& entries, PaddingList* list, FILE* out,
                        FILE* err) {
    constexpr uint32_t kInPlace = platform::kSwpNoActivate;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PaddingEntry& entry = entries[i];
        WritePaddingLine(entry, out);
        if (i < list->size() && (*list)[i] != nullptr &&
            platform::SetWindowPos((*list)[i], platform::TopmostInsertAfter(), entry.x, entry.y,
                                   entry.width, entry.height, kInPlace)) {
            continue;
        }
        // A new window, or one again where the last could not be made or has gone.
        if (i < list->size()) {
            (*list)[i] = CreatePaddingWindow(entry.x, entry.y, entry.width, entry.height, "", false, true);
        } else {
            AddPaddingWindow(list, entry.x, entry.y, entry.width, entry.height);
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
