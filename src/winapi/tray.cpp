// Win32: the notification area's icon, its menu, and the console left behind.
#include "winapi/winapi.h"
#include "winapi/text.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <new>
#include <vector>

namespace winapi {

namespace {

constexpr UINT kIconId = 1;

NOTIFYICONDATAW IconData(Window window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = reinterpret_cast<HWND>(window);
    data.uID = kIconId;
    return data;
}

void SetTip(NOTIFYICONDATAW* data, const std::string& tip) {
    std::wstring wide = Widen(tip);
    size_t length = wide.size() < 127 ? wide.size() : 127;
    std::wmemcpy(data->szTip, wide.data(), length);
    data->szTip[length] = L'\0';
    data->uFlags |= NIF_TIP;
}

}  // namespace

bool AddTrayIcon(Window window, uint32_t callbackMessage, const std::string& tip) {
    NOTIFYICONDATAW data = IconData(window);
    data.uFlags = NIF_MESSAGE | NIF_ICON;
    data.uCallbackMessage = callbackMessage;
    // The exe's own icon where it has one, the system's application icon otherwise.
    data.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    if (data.hIcon == nullptr) data.hIcon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
    SetTip(&data, tip);
    return ::Shell_NotifyIconW(NIM_ADD, &data) != 0;
}

bool SetTrayTip(Window window, const std::string& tip) {
    NOTIFYICONDATAW data = IconData(window);
    SetTip(&data, tip);
    return ::Shell_NotifyIconW(NIM_MODIFY, &data) != 0;
}

bool RemoveTrayIcon(Window window) {
    NOTIFYICONDATAW data = IconData(window);
    return ::Shell_NotifyIconW(NIM_DELETE, &data) != 0;
}

struct OpaquePopupMenu {
    HWND notify = nullptr;
    UINT doneMessage = 0;
    HWND giveBackTo = nullptr;
    std::vector<MenuItem> items;
    HANDLE thread = nullptr;
    HANDLE ready = nullptr;  // set once the thread has made its window (or failed to)
    HWND owner = nullptr;    // written by the thread before ready
};

namespace {

// Runs one menu to its end: the menu's loop runs here, where nothing else waits for it.
DWORD WINAPI MenuThread(void* parameter) {
    OpaquePopupMenu* m = static_cast<OpaquePopupMenu*>(parameter);
    static const char kClassName[] = "VelmoraMenuWndClass";
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    record.lpfnWndProc = &::DefWindowProcA;
    record.hInstance = ::GetModuleHandleA(nullptr);
    record.lpszClassName = kClassName;
    ::RegisterClassExA(&record);  // a later menu finds it registered
    // A menu's owner must be of the thread that tracks it; hidden, never on the screen.
    m->owner = ::CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                 nullptr, record.hInstance, nullptr);
    ::SetEvent(m->ready);
    UINT chosen = 0;
    if (m->owner != nullptr) {
        HMENU menu = ::CreatePopupMenu();
        if (menu != nullptr) {
            for (const MenuItem& item : m->items) {
                ::AppendMenuW(menu, MF_STRING | (item.enabled ? 0u : MF_GRAYED), item.command,
                              Widen(item.text).c_str());
            }
            POINT at{};
            ::GetCursorPos(&at);
            // The documented way for a notification icon's menu: the owner in the foreground,
            // so that the menu closes when the user clicks elsewhere, and a message after it.
            ::SetForegroundWindow(m->owner);
            chosen = UINT(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                           at.x, at.y, 0, m->owner, nullptr));
            ::PostMessageW(m->owner, WM_NULL, 0, 0);
            ::DestroyMenu(menu);
            // Left to our hidden window, the keys would go nowhere; a window that the user
            // clicked meanwhile keeps the foreground.
            HWND front = ::GetForegroundWindow();
            if (m->giveBackTo != nullptr && (front == m->owner || front == nullptr)) {
                ::SetForegroundWindow(m->giveBackTo);
            }
        }
        ::DestroyWindow(m->owner);
    }
    ::PostMessageW(m->notify, m->doneMessage, chosen, 0);
    return 0;
}

}  // namespace

PopupMenu OpenMenu(Window notify, uint32_t doneMessage, const std::vector<MenuItem>& items,
                   Window giveBackTo) {
    OpaquePopupMenu* m = new (std::nothrow) OpaquePopupMenu;
    if (m == nullptr) return nullptr;
    m->notify = reinterpret_cast<HWND>(notify);
    m->doneMessage = doneMessage;
    m->giveBackTo = reinterpret_cast<HWND>(giveBackTo);
    m->items = items;
    m->ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m->ready != nullptr) m->thread = ::CreateThread(nullptr, 0, &MenuThread, m, 0, nullptr);
    if (m->thread == nullptr) {
        if (m->ready != nullptr) ::CloseHandle(m->ready);
        delete m;
        return nullptr;
    }
    return m;
}

void CloseMenu(PopupMenu m) {
    if (m == nullptr) return;
    constexpr DWORD kCloseMs = 1000;
    DWORD since = ::GetTickCount();
    if (::WaitForSingleObject(m->thread, 0) == WAIT_TIMEOUT) {
        // The default window procedure ends the menu that its window owns.
        if (::WaitForSingleObject(m->ready, kCloseMs) == WAIT_OBJECT_0 && m->owner != nullptr) {
            ::PostMessageW(m->owner, WM_CANCELMODE, 0, 0);
        }
        DWORD spent = ::GetTickCount() - since;
        DWORD left = spent < kCloseMs ? kCloseMs - spent : 0;
        // A thread still at it reads its record: both are left to the process's end.
        if (::WaitForSingleObject(m->thread, left) == WAIT_TIMEOUT) return;
    }
    ::CloseHandle(m->thread);
    ::CloseHandle(m->ready);
    delete m;
}

bool LeaveOwnConsole() {
    DWORD processes[2];
    if (::GetConsoleProcessList(processes, 2) != 1) return false;  // none, or shared
    return ::FreeConsole() != 0;
}

}  // namespace winapi
