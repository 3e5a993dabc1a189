// Win32: the notification area's icon, its menu, and the console left behind.
#include "platform/platform.h"
#include "platform/win32_text.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace platform {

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

uint32_t ShowMenu(Window window, const std::vector<MenuItem>& items) {
    HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr) return 0;
    for (const MenuItem& item : items) {
        ::AppendMenuW(menu, MF_STRING | (item.enabled ? 0u : MF_GRAYED), item.command,
                      Widen(item.text).c_str());
    }
    POINT at{};
    ::GetCursorPos(&at);
    HWND owner = reinterpret_cast<HWND>(window);
    // The documented way for a notification icon's menu: the owner in the foreground, so that
    // the menu closes when the user clicks elsewhere, and a message after it.
    ::SetForegroundWindow(owner);
    UINT chosen = UINT(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                        at.x, at.y, 0, owner, nullptr));
    ::PostMessageW(owner, WM_NULL, 0, 0);
    ::DestroyMenu(menu);
    return chosen;
}

bool LeaveOwnConsole() {
    DWORD processes[2];
    if (::GetConsoleProcessList(processes, 2) != 1) return false;  // none, or shared
    return ::FreeConsole() != 0;
}

}  // namespace platform
