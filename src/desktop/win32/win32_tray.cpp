// The Windows backend's notification icon and its menu (on a thread of its own:
// winapi/tray.cpp), on a hidden window of their own that the icon's messages come to.
#include "desktop/win32/win32_desk.h"

namespace desktop {
namespace win32 {

namespace {

// The icon's mouse messages, and its menu's close.
constexpr uint32_t kTrayMessage = winapi::kWmApp + 1;
constexpr uint32_t kMenuClosedMessage = winapi::kWmApp + 2;

void Picked(Desk* d, uint32_t command) {
    if (command == 0) return;  // the menu closed with nothing picked
    Event picked{Happened::TrayPicked};
    picked.command = command;
    Post(d, picked);
}

// The icon, or, where the shell already has it (it took one although the call failed, or it
// said "TaskbarCreated" without a restart), the same icon found again.
bool AddIcon(Win32Desk* w) {
    w->trayShown = winapi::AddTrayIcon(w->trayWindow, kTrayMessage, w->trayTip) ||
                   winapi::SetTrayTip(w->trayWindow, w->trayTip);
    return w->trayShown;
}

bool OnTrayMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result,
                   intptr_t user) {
    Desk* d = reinterpret_cast<Desk*>(user);
    Win32Desk* w = W(d);
    switch (message) {
    case winapi::kWmQueryEndSession:
        *result = 1;
        return true;
    case winapi::kWmEndSession:
        // The shell goes with the logon session: the icon goes now.
        if (wParam != 0) {
            if (w->trayShown) winapi::RemoveTrayIcon(w->trayWindow);
            w->trayShown = false;
        }
        *result = 0;
        return true;
    case kTrayMessage: {
        const uint32_t mouse = uint32_t(lParam) & 0xFFFFu;
        if (mouse == winapi::kWmRButtonUp || mouse == winapi::kWmContextMenu ||
            mouse == winapi::kWmLButtonUp) {
            Post(d, Happened::TrayClicked);  // the menu opens at the cursor
        }
        *result = 0;
        return true;
    }
    case kMenuClosedMessage:
        winapi::CloseMenu(w->trayMenu);
        w->trayMenu = nullptr;
        Picked(d, uint32_t(wParam) & 0xFFFFu);
        *result = 0;
        return true;
    case winapi::kWmCommand:
        Picked(d, uint32_t(wParam) & 0xFFFFu);
        *result = 0;
        return true;
    default:
        // A new shell knows no icon of the old one's; one that did not restart still has it.
        if (w->taskbarCreated != 0 && message == w->taskbarCreated) AddIcon(w);
        return false;
    }
}

}  // namespace

bool ShowTrayIconOn(Desk* d, const std::string& tip) {
    Win32Desk* w = W(d);
    w->trayTip = tip;
    if (w->trayWindow == nullptr) {
        w->taskbarCreated = winapi::RegisterWindowMessageA("TaskbarCreated");
        w->trayWindow =
            winapi::CreateBroadcastWindow(&OnTrayMessage, reinterpret_cast<intptr_t>(d));
        if (w->trayWindow == nullptr) return false;
    }
    return w->trayShown || AddIcon(w);
}

bool TrayIconShownOn(Desk* d) { return W(d)->trayShown; }

void SetTrayTipOn(Desk* d, const std::string& tip) {
    Win32Desk* w = W(d);
    w->trayTip = tip;
    if (w->trayShown) winapi::SetTrayTip(w->trayWindow, tip);
}

// One menu at a time; it runs on a thread of its own, so that the run, Ctrl+C and the player's
// end go on while it is open.
void OpenTrayMenuOn(Desk* d, const std::vector<TrayItem>& items, int32_t, int32_t,
                    WindowId giveBackTo) {
    Win32Desk* w = W(d);
    if (w->trayMenu != nullptr || w->trayWindow == nullptr) return;
    std::vector<winapi::MenuItem> entries;
    for (const TrayItem& item : items) entries.push_back({item.command, item.label, item.enabled});
    w->trayMenu =
        winapi::OpenMenu(w->trayWindow, kMenuClosedMessage, entries, WindowOf(giveBackTo));
}

void RemoveTrayIconOn(Desk* d) {
    Win32Desk* w = W(d);
    if (w->trayMenu != nullptr) winapi::CloseMenu(w->trayMenu);
    w->trayMenu = nullptr;
    if (w->trayShown) winapi::RemoveTrayIcon(w->trayWindow);
    w->trayShown = false;
    if (w->trayWindow != nullptr) winapi::DestroyWindow(w->trayWindow);
    w->trayWindow = nullptr;
}

}  // namespace win32
}  // namespace desktop
