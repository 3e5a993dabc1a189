// The X11 backend's client windows: the list and their facts, their state as the window manager
// keeps it, the player's placing, its frame (_MOTIF_WM_HINTS), and the active window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include "desktop/x11/x11_desk.h"

namespace desktop {
namespace x11 {

namespace {

constexpr long kMoveResizeFlags = 10 /* StaticGravity: the client's own place */ |
                                  (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11) |
                                  (2L << 12) /* from a pager, not the application */;

// How long a restore is waited for, looked at this often.
constexpr int kRestoreMs = 500;
constexpr int kRestoreLookMs = 10;

// _NET_WM_STATE's actions.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;

std::string ClassName(X11Desk* x, Window w) {
    XClassHint hint{nullptr, nullptr};
    std::string name;
    if (XGetClassHint(x->display, w, &hint)) {
        if (hint.res_class != nullptr) name = hint.res_class;
    }
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return name;
}

// Asks for the client area at box (through the window manager when there is one); the window
// manager may round it: read it back.
bool PlaceClient(X11Desk* x, Window w, const Box& client) {
    if (client.width <= 0 || client.height <= 0) return false;
    if (WindowManagerCheck(x) != 0) {
        SendToWindowManager(x, w, x->moveResize,
                            {kMoveResizeFlags, client.x, client.y, client.width, client.height});
    } else {
        XMoveResizeWindow(x->display, w, client.x, client.y, unsigned(client.width),
                          unsigned(client.height));
        XFlush(x->display);
    }
    return WindowExists(x, w);
}

// Which ways the window manager keeps the window maximized; neither without one.
void MaximizedWays(X11Desk* x, Window w, bool* vertically, bool* horizontally) {
    *vertically = *horizontally = false;
    if (WindowManagerCheck(x) == 0) return;
    for (unsigned long atom : Longs(x, w, x->netWmState, XA_ATOM)) {
        *vertically = *vertically || Atom(atom) == x->maximizedVert;
        *horizontally = *horizontally || Atom(atom) == x->maximizedHorz;
    }
}

void AskMaximized(X11Desk* x, Window w, long action, bool vertically, bool horizontally) {
    // Source 2, from a pager, as for the activation. The first property, and the second one
    // or 0.
    const long first = vertically ? long(x->maximizedVert) : long(x->maximizedHorz);
    const long second = vertically && horizontally ? long(x->maximizedHorz) : 0;
    SendToWindowManager(x, w, x->netWmState, {action, first, second, 2});
}

}  // namespace

std::vector<Window> StackedClients(X11Desk* x) {
    std::vector<Window> clients;
    if (WindowManagerCheck(x) != 0) {
        std::vector<unsigned long> list = Longs(x, x->root, x->clientListStacking, XA_WINDOW);
        if (list.empty()) list = Longs(x, x->root, x->clientList, XA_WINDOW);
        for (unsigned long w : list) clients.push_back(Window(w));
        if (!clients.empty()) return clients;
    }
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x->display, x->root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (IsPadding(x, children[i]) ||
                !XGetWindowAttributes(x->display, children[i], &attributes) ||
                attributes.override_redirect || attributes.c_class != InputOutput) {
                continue;
            }
            clients.push_back(children[i]);
        }
    }
    if (children != nullptr) XFree(children);
    return clients;
}

bool FactsOn(Desk* d, WindowId id, WindowFacts* facts) {
    X11Desk* x = X(d);
    const Window w = Window(id);
    XWindowAttributes attributes;
    if (w == 0 || w == x->destroyed || !XGetWindowAttributes(x->display, w, &attributes))
        return false;
    WindowFacts f;
    f.id = id;
    f.shown = attributes.map_state == IsViewable;
    f.minimized = !f.shown && Iconic(x, w);
    f.title = TitleOf(x, w);
    f.className = ClassName(x, w);
    std::vector<unsigned long> pid = Longs(x, w, x->netWmPid, XA_CARDINAL);
    f.process = pid.empty() ? 0 : uint32_t(pid[0]);
    for (unsigned long type : Longs(x, w, x->netWmWindowType, XA_ATOM)) {
        if (Atom(type) == x->dockType) f.dock = true;
    }
    int left = 0, top = 0;
    Window child;
    XTranslateCoordinates(x->display, w, x->root, 0, 0, &left, &top, &child);
    f.client = Box{left, top, attributes.width, attributes.height};
    std::vector<unsigned long> extents = Longs(x, w, x->frameExtents, XA_CARDINAL);
    if (extents.size() == 4) {
        f.frame = Extents{int32_t(extents[0]), int32_t(extents[1]), int32_t(extents[2]),
                          int32_t(extents[3])};
    }
    // Gone while it was read: nothing of it holds.
    if (!XGetWindowAttributes(x->display, w, &attributes)) return false;
    *facts = f;
    return true;
}

std::vector<WindowFacts> ClientWindowsOn(Desk* d) {
    std::vector<Window> stacked = StackedClients(X(d));
    std::vector<WindowFacts> windows;
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
        WindowFacts facts;
        if (FactsOn(d, *it, &facts)) windows.push_back(facts);
    }
    return windows;
}

std::string TitleOn(Desk* d, WindowId window) {
    X11Desk* x = X(d);
    return WindowExists(x, Window(window)) ? TitleOf(x, Window(window)) : std::string();
}

WindowId FindPlayerOn(Desk* d, const PlayerQuery& query, std::string* title) {
    return FindPlayerAmong(ClientWindowsOn(d), query, X(d)->terminal, title);
}

// An id comes back only after a long time: a window is the one it was while it lives.
uint32_t InstanceOn(Desk* d, WindowId window) {
    return window != 0 && WindowExists(X(d), Window(window)) ? 1 : 0;
}

bool ExistsOn(Desk* d, WindowId window) { return window != 0 && WindowExists(X(d), Window(window)); }

bool MinimizedOn(Desk* d, WindowId window) {
    WindowFacts facts;
    return FactsOn(d, window, &facts) && facts.minimized;
}

bool VisibleOn(Desk* d, WindowId window) {
    WindowFacts facts;
    return FactsOn(d, window, &facts) && facts.shown;
}

// _NET_WM_STATE_MAXIMIZED_VERT or _HORZ: one way alone holds that side's length too. Without a
// window manager nobody holds a window to a size.
bool MaximizedOn(Desk* d, WindowId window) {
    bool vertically = false, horizontally = false;
    MaximizedWays(X(d), Window(window), &vertically, &horizontally);
    return vertically || horizontally;
}

// Asked of the window manager (an iconic window mapped, the maximized state removed), and
// waited for briefly (the state gone, and the size changed; a stop ends it sooner).
void RestoreOn(Desk* d, WindowId window) {
    X11Desk* x = X(d);
    const Window w = Window(window);
    const bool iconic = Iconic(x, w);
    bool vertically = false, horizontally = false;
    MaximizedWays(x, w, &vertically, &horizontally);
    const bool maximized = vertically || horizontally;
    if (!iconic && !maximized) return;
    XWindowAttributes before;
    if (!XGetWindowAttributes(x->display, w, &before)) return;
    // A map takes an iconic window back to its normal state.
    if (iconic) XMapWindow(x->display, w);
    if (maximized) {
        x->unmaximized = w;
        x->wasVert = vertically;
        x->wasHorz = horizontally;
        AskMaximized(x, w, kStateRemove, true, true);
    }
    XFlush(x->display);
    // openbox drops the state before it gives the window its normal size: both are waited for.
    const timespec look{0, kRestoreLookMs * 1000000L};
    for (int waited = 0; waited < kRestoreMs && Stopped(d) == Stop::NotAsked;
         waited += kRestoreLookMs) {
        XWindowAttributes now;
        if (!XGetWindowAttributes(x->display, w, &now)) return;
        const bool resized = now.width != before.width || now.height != before.height;
        if (!Iconic(x, w) && !MaximizedOn(d, window) && (!maximized || resized)) return;
        nanosleep(&look, nullptr);
    }
}

// The ways Restore took off that window, both for another.
void MaximizeOn(Desk* d, WindowId window) {
    X11Desk* x = X(d);
    if (WindowManagerCheck(x) == 0) return;
    const Window w = Window(window);
    const bool known = x->unmaximized == w;
    AskMaximized(x, w, kStateAdd, !known || x->wasVert, !known || x->wasHorz);
    XFlush(x->display);
}

WindowId ActiveWindowOn(Desk* d) {
    X11Desk* x = X(d);
    std::vector<unsigned long> active = Longs(x, x->root, x->activeWindow, XA_WINDOW);
    return active.empty() ? 0 : WindowId(active[0]);
}

// As a pager asks it (source 2: the person's own choice); the window manager decides.
void ActivateOn(Desk* d, WindowId window) {
    X11Desk* x = X(d);
    if (WindowManagerCheck(x) == 0) return;
    SendToWindowManager(x, Window(window), x->activeWindow, {2, CurrentTime});
}

bool IsPanelOn(Desk* d, WindowId window) {
    WindowFacts facts;
    return FactsOn(d, window, &facts) && facts.dock;
}

Own OwnWindowOn(Desk* d, WindowId window) {
    X11Desk* x = X(d);
    const Window w = Window(window);
    if (IsPadding(x, w)) return Own::Padding;
    if (w == x->trayIcon || w == x->trayMenu) return Own::Menu;
    if (w == x->markOwner) return Own::Hidden;
    return Own::NotOurs;
}

PlayerMeasure MeasureWindowOn(Desk* d, WindowId window) {
    WindowFacts facts;
    return FactsOn(d, window, &facts) ? MeasureOfClient(facts) : PlayerMeasure{};
}

// The client asked for where that outer rectangle puts it, with the frame as it is now; the
// window manager decides what comes to the front.
bool MoveWindowOn(Desk* d, WindowId window, const OuterRect& outer, bool) {
    WindowFacts facts;
    return FactsOn(d, window, &facts) &&
           PlaceClient(X(d), Window(window), ClientForOuter(facts, outer));
}

bool ReadFrameOn(Desk* d, WindowId id, SavedFrame* saved) {
    X11Desk* x = X(d);
    std::vector<unsigned long> hints = Longs(x, Window(id), x->motifHints, x->motifHints);
    *saved = SavedFrame{};
    saved->window = id;
    if (hints.size() >= 5) {
        saved->had = true;
        for (int i = 0; i < 5; ++i) saved->hints[i] = hints[size_t(i)];
    }
    return true;  // decorations can always be turned off by the hints
}

bool TakeFrameOffOn(Desk* d, const SavedFrame& saved) {
    X11Desk* x = X(d);
    const WindowId id = saved.window;
    const Window w = Window(id);
    unsigned long now[5] = {2 /* decorations given */, 0, 0, 0, 0};
    if (saved.had) {
        for (int i = 0; i < 5; ++i) now[i] = (unsigned long)saved.hints[i];
        now[0] |= 2;
        now[2] = 0;
    }
    std::string line = GuardKey("frame", id) + (saved.had ? " 1" : " 0");
    for (uint64_t hint : saved.hints) line += " " + std::to_string(hint);
    TellGuard(x, line);
    XChangeProperty(x->display, w, x->motifHints, x->motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(now), 5);
    XFlush(x->display);
    return WindowExists(x, w);
}

FrameBack PutFrameBackOn(Desk* d, const SavedFrame& saved) {
    X11Desk* x = X(d);
    const WindowId id = saved.window;
    const Window w = Window(id);
    if (saved.had) {
        unsigned long hints[5];
        for (int i = 0; i < 5; ++i) hints[i] = (unsigned long)saved.hints[i];
        XChangeProperty(x->display, w, x->motifHints, x->motifHints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(hints), 5);
    } else {
        XDeleteProperty(x->display, w, x->motifHints);
    }
    XFlush(x->display);
    TellGuard(x, "forget " + GuardKey("frame", id));
    return FrameBack::Back;
}

}  // namespace x11
}  // namespace desktop
