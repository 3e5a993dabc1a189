// The X11 backend's connection: the display opened and its atoms, the table of entries, and the
// properties and messages its files share.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

#include "desktop/x11/x11_desk.h"
#include "io/output.h"

namespace desktop {
namespace x11 {

namespace {

// Another client's window may go at any moment: its errors are expected, never fatal. The
// last one's code is kept for the one request that asks (a key grab another client holds).
int g_lastError = 0;
int IgnoreErrors(Display*, XErrorEvent* error) {
    g_lastError = error->error_code;
    return 0;
}

std::string Latin1ToUtf8(const unsigned char* text, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = text[i];
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void CloseOn(Desk* d) {
    X11Desk* x = X(d);
    TrimPaddingOn(d, 0);
    RemoveTrayIconOn(d);
    SetCursorOn(d, Cursor::GivenBack);
    XCloseDisplay(x->display);
    EndGuard(x);
    CloseStops(x);
    delete x;
}

Capabilities CapabilitiesOn(Desk*) {
    Capabilities can;
    // The server tells every client of every window; nobody touches an override-redirect
    // window, and a panel's return is not told but never comes by itself.
    can.playerChangesSure = true;
    can.looksEveryMs = -1;
    // Every new, shown and renamed window is told; only another Velmora's giving a player up
    // is not.
    can.playersLookMs = 5000;
    return can;
}

uint64_t NowOn(Desk*) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

const Backend kX11 = {
    "x11",
    &CloseOn, &CapabilitiesOn, &NowOn,
    &WaitOn, &SleepOn, &WatchPlayerOn, &WatchDeskOn, &WatchNewWindowsOn, &WatchMotionOn,
    &CatchStopsOn, &LetStopsGoOn, &StoppedOn,
    &ClientWindowsOn, &FactsOn, &TitleOn, &FindPlayerOn, &InstanceOn, &ExistsOn, &MinimizedOn,
    &VisibleOn, &MaximizedOn, &RestoreOn, &MaximizeOn,
    nullptr,  // every window answers: a request to the server never waits for a client
    nullptr,  // the window manager moves windows for the person and tells no one
    &ActiveWindowOn, &ActivateOn, &IsPanelOn, &OwnWindowOn,
    &MeasureWindowOn, &MoveWindowOn,
    nullptr,  // dots per inch unknown
    &ReadFrameOn, &TakeFrameOffOn, &PutFrameBackOn,
    &ReadMonitorsOn, &PointerAtOn,
    nullptr,  // padding windows can always be made
    &SetPaddingWindowOn, &TrimPaddingOn,
    nullptr,  // nobody touches an override-redirect window
    &RaisePaddingOn, &StepPaddingBehindOn,
    &HidePanelsOn, &ShowPanelsOn, &PanelsHiddenOn, &ShowHiddenPanelsOn, &EndChangesOn,
    &SetCursorOn, &CursorHiddenOn, &GrabKeyOn, &ReleaseKeyOn,
    &ShowTrayIconOn, &TrayIconShownOn, &SetTrayTipOn, &OpenTrayMenuOn, &RemoveTrayIconOn,
    &ClaimMarkOn, &MarkHolderOn, &ReleaseMarkOn,
};

}  // namespace

void ResetLastError() { g_lastError = 0; }
int LastError() { return g_lastError; }

std::vector<unsigned long> Longs(X11Desk* x, Window w, Atom property, Atom type) {
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(x->display, w, property, 0, 4096, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

std::string TitleOf(X11Desk* x, Window w) {
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(x->display, w, x->netWmName, 0, 4096, False, x->utf8String,
                           &actualType, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8 && count > 0) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return title;
    }
    if (data != nullptr) XFree(data);
    XTextProperty property;
    if (XGetWMName(x->display, w, &property) && property.value != nullptr) {
        if (property.encoding == XA_STRING) {
            title = Latin1ToUtf8(property.value, property.nitems);
        } else {
            char** list = nullptr;
            int items = 0;
            if (Xutf8TextPropertyToTextList(x->display, &property, &list, &items) >= Success &&
                list != nullptr && items > 0) {
                title = list[0];
            }
            if (list != nullptr) XFreeStringList(list);
        }
        XFree(property.value);
    }
    return title;
}

bool Iconic(X11Desk* x, Window w) {
    std::vector<unsigned long> state = Longs(x, w, x->wmState, x->wmState);
    return !state.empty() && state[0] == IconicState;
}

Window WindowManagerCheck(X11Desk* x) {
    std::vector<unsigned long> check = Longs(x, x->root, x->supportingWmCheck, XA_WINDOW);
    if (check.empty()) return 0;
    std::vector<unsigned long> again = Longs(x, Window(check[0]), x->supportingWmCheck, XA_WINDOW);
    return !again.empty() && again[0] == check[0] ? Window(check[0]) : 0;
}

bool WindowExists(X11Desk* x, Window w) {
    if (w == x->destroyed) return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(x->display, w, &attributes) != 0;
}

void SendMessage(X11Desk* x, Window to, long mask, Window window, Atom type,
                 std::initializer_list<long> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    int i = 0;
    for (long value : data) event.xclient.data.l[i++] = value;
    XSendEvent(x->display, to, False, mask, &event);
    XFlush(x->display);
}

void SendToWindowManager(X11Desk* x, Window window, Atom type, std::initializer_list<long> data) {
    SendMessage(x, x->root, SubstructureRedirectMask | SubstructureNotifyMask, window, type, data);
}

}  // namespace x11

Desk* OpenX11(FILE* err) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        if (std::getenv("WAYLAND_DISPLAY") != nullptr) {
            PutText(err, "error: this is a Wayland session without X11 (DISPLAY is not set): "
                         "Velmora needs an X11 desktop\n");
        } else {
            PutText(err, "error: no X11 display: DISPLAY is not set\n");
        }
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        Print(err, "error: cannot open the X11 display '%s'\n", name);
        return nullptr;
    }
    XSetErrorHandler(&x11::IgnoreErrors);
    x11::X11Desk* x = new x11::X11Desk;
    x->display = display;
    x->err = err;
    x->screen = DefaultScreen(display);
    x->root = RootWindow(display, x->screen);
    // Many terminals name their window in $WINDOWID; its title may hold the command line.
    if (const char* terminal = std::getenv("WINDOWID")) {
        x->terminal = Window(std::strtoull(terminal, nullptr, 10));
    }
    x->netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    x->utf8String = XInternAtom(display, "UTF8_STRING", False);
    x->wmState = XInternAtom(display, "WM_STATE", False);
    x->netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    x->netWmWindowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    x->dockType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    x->frameExtents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    x->clientListStacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
    x->clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    x->supportingWmCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    x->moveResize = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
    x->motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    x->netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    x->activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    x->maximizedVert = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    x->maximizedHorz = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    int event, error;
    x->fixes = XFixesQueryExtension(display, &event, &error);
    int xiEvent, xiError;
    int major = 2, minor = 0;
    if (XQueryExtension(display, "XInputExtension", &x->xiOpcode, &xiEvent, &xiError) &&
        XIQueryVersion(display, &major, &minor) != Success) {
        x->xiOpcode = -1;
    }
    int randrError;
    if (XRRQueryExtension(display, &x->randrEvent, &randrError)) {
        XRRSelectInput(display, x->root, RRScreenChangeNotifyMask);
    } else {
        x->randrEvent = -1;
    }
    XSelectInput(display, x->root, StructureNotifyMask | PropertyChangeMask);
    return MakeDesk(&x11::kX11, x);
}

}  // namespace desktop
