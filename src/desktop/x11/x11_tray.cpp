// The X11 backend's notification icon (XEmbed) and its menu: a click on the icon asks for the
// menu at the pointer; the menu takes the pointer until a pick or a click elsewhere, never the
// keys.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "desktop/x11/x11_desk.h"

namespace desktop {
namespace x11 {

namespace {

constexpr int kTrayIconSize = 22;
constexpr int kMenuRowHeight = 20;
constexpr int kMenuWidth = 230;

void DockTrayIcon(X11Desk* d) {
    const Window owner = XGetSelectionOwner(d->display, d->trayAtom);
    if (owner == 0) return;
    // SYSTEM_TRAY_REQUEST_DOCK (0)
    SendMessage(d, owner, NoEventMask, owner, d->trayOpcode,
                {CurrentTime, 0, long(d->trayIcon)});
}

void DrawTrayIcon(X11Desk* d) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d->display, d->trayIcon, &attributes)) return;
    const int w = attributes.width, h = attributes.height;
    XSetForeground(d->display, d->trayGc, BlackPixel(d->display, d->screen));
    XFillRectangle(d->display, d->trayIcon, d->trayGc, 0, 0, unsigned(w), unsigned(h));
    // A lit screen in the black: what Velmora leaves of the screens.
    XSetForeground(d->display, d->trayGc, WhitePixel(d->display, d->screen));
    XFillRectangle(d->display, d->trayIcon, d->trayGc, w / 4, h / 3, unsigned(w / 2),
                   unsigned(h / 3));
    XFlush(d->display);
}

void DrawTrayMenu(X11Desk* d, int hovered) {
    if (d->trayMenu == 0) return;
    const int rows = int(d->trayItems.size());
    XSetForeground(d->display, d->trayGc, WhitePixel(d->display, d->screen));
    XFillRectangle(d->display, d->trayMenu, d->trayGc, 0, 0, kMenuWidth,
                   unsigned(rows * kMenuRowHeight));
    for (int i = 0; i < rows; ++i) {
        const TrayItem& item = d->trayItems[size_t(i)];
        const bool lit = i == hovered && item.enabled;
        if (lit) {
            XSetForeground(d->display, d->trayGc, BlackPixel(d->display, d->screen));
            XFillRectangle(d->display, d->trayMenu, d->trayGc, 0, i * kMenuRowHeight, kMenuWidth,
                           kMenuRowHeight);
        }
        unsigned long ink = lit ? WhitePixel(d->display, d->screen) : BlackPixel(d->display, d->screen);
        if (!item.enabled) ink = 0x808080;  // grey, on the true-colour visuals of today's screens
        XSetForeground(d->display, d->trayGc, ink);
        if (d->font != nullptr) {
            XDrawString(d->display, d->trayMenu, d->trayGc, 10,
                        i * kMenuRowHeight + (kMenuRowHeight + d->font->ascent) / 2 - 1,
                        item.label.c_str(), int(item.label.size()));
        }
    }
    XFlush(d->display);
}

void CloseTrayMenu(X11Desk* d) {
    if (d->trayMenu == 0) return;
    XUngrabPointer(d->display, CurrentTime);
    XDestroyWindow(d->display, d->trayMenu);
    d->trayMenu = 0;
    XFlush(d->display);
}

void OpenMenuAt(X11Desk* d, int x, int y) {
    CloseTrayMenu(d);
    if (d->trayItems.empty()) return;
    const int height = int(d->trayItems.size()) * kMenuRowHeight;
    // Within the screen, just beside the pointer (the release of the click that opened it
    // picks nothing): above it when there is no room below (a panel at the bottom).
    const int screenWidth = DisplayWidth(d->display, d->screen);
    const int screenHeight = DisplayHeight(d->display, d->screen);
    if (x + kMenuWidth + 2 > screenWidth) x = screenWidth - kMenuWidth - 2;
    y = y + height + 4 > screenHeight ? y - height - 4 : y + 2;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(d->display, d->screen);
    attributes.border_pixel = BlackPixel(d->display, d->screen);
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    d->trayMenu = XCreateWindow(d->display, d->root, x, y, kMenuWidth, unsigned(height), 1,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask,
                                &attributes);
    XClassHint hint;
    char name[] = "velmora";
    char className[] = "VelmoraMenu";
    hint.res_name = name;
    hint.res_class = className;
    XSetClassHint(d->display, d->trayMenu, &hint);
    d->menuArmed = false;
    XMapRaised(d->display, d->trayMenu);
    // The pointer only: a click anywhere else closes the menu; the keys stay where they are.
    XGrabPointer(d->display, d->trayMenu, True,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, None, None, CurrentTime);
    XFlush(d->display);
}


int MenuRowAt(const X11Desk* d, int x, int y) {
    if (x < 0 || x >= kMenuWidth || y < 0) return -1;
    const int row = y / kMenuRowHeight;
    return row < int(d->trayItems.size()) ? row : -1;
}


}  // namespace

bool TakeTrayEvent(Desk* desk, const XEvent& event) {
    X11Desk* d = X(desk);
    if (d->trayIcon == 0) return false;
    const Window w = event.xany.window;
    if (event.type == ClientMessage && w == d->root && event.xclient.message_type == d->manager &&
        Atom(event.xclient.data.l[1]) == d->trayAtom) {
        DockTrayIcon(d);  // the notification area started again
        return true;
    }
    if (w == d->trayIcon) {
        if (event.type == Expose && event.xexpose.count == 0) DrawTrayIcon(d);
        if (event.type == ButtonPress) {
            Event clicked{Happened::TrayClicked};
            clicked.x = event.xbutton.x_root;
            clicked.y = event.xbutton.y_root;
            Post(desk, clicked);
        }
        return true;
    }
    if (d->trayMenu == 0 || w != d->trayMenu) return false;
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0) DrawTrayMenu(d, -1);
        break;
    case MotionNotify: {
        const int row = MenuRowAt(d, event.xmotion.x, event.xmotion.y);
        if (row >= 0) d->menuArmed = true;
        DrawTrayMenu(d, row);
        break;
    }
    case ButtonPress:
        // A press outside the menu closes it; inside, the release picks.
        if (MenuRowAt(d, event.xbutton.x, event.xbutton.y) < 0) {
            CloseTrayMenu(d);
        } else {
            d->menuArmed = true;
        }
        break;
    case ButtonRelease: {
        const int row = MenuRowAt(d, event.xbutton.x, event.xbutton.y);
        // The release of the click that opened it picks nothing.
        if (row < 0 || !d->menuArmed) break;
        const TrayItem item = d->trayItems[size_t(row)];
        if (!item.enabled) break;
        CloseTrayMenu(d);
        Event picked{Happened::TrayPicked};
        picked.command = item.command;
        Post(desk, picked);
        break;
    }
    default: break;
    }
    return true;
}

bool ShowTrayIconOn(Desk* desk, const std::string& tip) {
    X11Desk* d = X(desk);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(d->screen);
    d->trayAtom = XInternAtom(d->display, name.c_str(), False);
    d->trayOpcode = XInternAtom(d->display, "_NET_SYSTEM_TRAY_OPCODE", False);
    d->manager = XInternAtom(d->display, "MANAGER", False);
    d->xembedInfo = XInternAtom(d->display, "_XEMBED_INFO", False);
    if (XGetSelectionOwner(d->display, d->trayAtom) == 0) return false;
    if (d->trayIcon == 0) {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(d->display, d->screen);
        attributes.event_mask = ExposureMask | ButtonPressMask | StructureNotifyMask;
        d->trayIcon = XCreateWindow(d->display, d->root, 0, 0, kTrayIconSize, kTrayIconSize, 0,
                                    CopyFromParent, InputOutput, CopyFromParent,
                                    CWBackPixel | CWEventMask, &attributes);
        unsigned long info[2] = {0, 1};  // XEmbed version 0, mapped
        XChangeProperty(d->display, d->trayIcon, d->xembedInfo, d->xembedInfo, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(info), 2);
        XClassHint hint;
        char resName[] = "velmora";
        char resClass[] = "Velmora";
        hint.res_name = resName;
        hint.res_class = resClass;
        XSetClassHint(d->display, d->trayIcon, &hint);
        d->trayGc = XCreateGC(d->display, d->trayIcon, 0, nullptr);
        d->font = XLoadQueryFont(d->display, "fixed");
        if (d->font != nullptr) XSetFont(d->display, d->trayGc, d->font->fid);
    }
    SetTrayTipOn(desk, tip);
    DockTrayIcon(d);
    return true;
}

bool TrayIconShownOn(Desk* desk) { return X(desk)->trayIcon != 0; }

void SetTrayTipOn(Desk* desk, const std::string& tip) {
    X11Desk* d = X(desk);
    if (d->trayIcon == 0) return;
    XChangeProperty(d->display, d->trayIcon, d->netWmName, d->utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(tip.data()), int(tip.size()));
    XFlush(d->display);
}

void OpenTrayMenuOn(Desk* desk, const std::vector<TrayItem>& items, int32_t x, int32_t y,
                    WindowId) {
    X11Desk* d = X(desk);
    d->trayItems = items;
    OpenMenuAt(d, x, y);  // the window manager gives the keys where they were
}

void RemoveTrayIconOn(Desk* desk) {
    X11Desk* d = X(desk);
    CloseTrayMenu(d);
    if (d->trayIcon == 0) return;
    if (d->font != nullptr) XFreeFont(d->display, d->font);
    d->font = nullptr;
    XFreeGC(d->display, d->trayGc);
    d->trayGc = nullptr;
    XDestroyWindow(d->display, d->trayIcon);
    d->trayIcon = 0;
    XFlush(d->display);
}

}  // namespace x11
}  // namespace desktop
