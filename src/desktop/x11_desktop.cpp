// The desktop on an X server, through Xlib: the window manager's _NET_* and ICCCM properties
// where one runs, plain windows where none does.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "desktop/client_windows.h"
#include "desktop/desktop.h"
#include "io/output.h"

namespace desktop {

namespace {

// A signal handler can reach nothing but these: the pipe that wakes the wait, and the flag.
int g_stopWrite = -1;
volatile sig_atomic_t g_stopped = 0;

void OnStopSignal(int) {
    g_stopped = 1;
    if (g_stopWrite >= 0) {
        const char byte = 1;
        ssize_t written = write(g_stopWrite, &byte, 1);
        (void)written;  // a full pipe already wakes the wait
    }
}

// Another client's window may go at any moment: its errors are expected, never fatal. The
// last one's code is kept for the one request that asks (a key grab another client holds).
int g_lastError = 0;
int IgnoreErrors(Display*, XErrorEvent* error) {
    g_lastError = error->error_code;
    return 0;
}

constexpr long kMoveResizeFlags = 10 /* StaticGravity: the client's own place */ |
                                  (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11) |
                                  (2L << 12) /* from a pager, not the application */;

}  // namespace

struct Desk {
    Display* display = nullptr;
    Window root = 0;
    int screen = 0;
    Atom netWmName, utf8String, wmState, netWmPid, netWmWindowType, dockType, frameExtents,
        clientListStacking, clientList, supportingWmCheck, moveResize, motifHints, netWmState,
        activeWindow, maximizedVert, maximizedHorz;
    std::vector<Window> covers;
    bool fixes = false;
    bool cursorHidden = false;
    int xiOpcode = -1;
    bool motionWatched = false;
    bool newWindowsWatched = false;
    // Other clients' windows whose renames those waits hear too (mpv names its window after
    // each file), by their PropertyNotify.
    std::vector<Window> named;
    int randrEvent = -1;
    Window watched = 0;
    bool unmapped = false;  // the watched window was unmapped, not yet told why
    // Its DestroyNotify read by the last wait: gone, known without a round trip to a server
    // that may be busy (the put-back follows at once), until the next wait.
    Window destroyed = 0;
    int stopRead = -1;
    int guard = -1;         // the write end of the guard's pipe
    pid_t guardProcess = 0;
    Window markOwner = 0;   // owns the marks' selections; says our process id
    std::vector<SavedPanel> panels;  // hidden by HidePanels
    // The notification icon, its menu and the command picked.
    Window trayIcon = 0;
    Window trayMenu = 0;
    bool menuArmed = false;  // the pointer went into the menu since it opened
    Atom trayAtom = 0, trayOpcode = 0, manager = 0, xembedInfo = 0;
    std::vector<TrayItem> trayItems;
    uint32_t trayCommand = 0;
    GC trayGc = nullptr;
    XFontStruct* font = nullptr;
    KeyCode key = 0;        // the grabbed key, 0 for none
    unsigned int keyModifiers = 0;
    bool keyDown = false;   // a held key repeats: one press until it is released
    Window terminal = 0;    // the terminal's own window ($WINDOWID), never the player
    // The ways Restore took the maximized state off a window, for Maximize to put back.
    Window unmaximized = 0;
    bool wasVert = false, wasHorz = false;
    RunHearing hearing;  // a movie's run's
};

namespace {

uint64_t Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

// A property's 32-bit items (which Xlib hands over as longs); empty when it has none.
std::vector<unsigned long> Longs(Desk* d, Window w, Atom property, Atom type) {
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(d->display, w, property, 0, 4096, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    return values;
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

std::string Title(Desk* d, Window w) {
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d->display, w, d->netWmName, 0, 4096, False, d->utf8String,
                           &actualType, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8 && count > 0) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return title;
    }
    if (data != nullptr) XFree(data);
    XTextProperty property;
    if (XGetWMName(d->display, w, &property) && property.value != nullptr) {
        if (property.encoding == XA_STRING) {
            title = Latin1ToUtf8(property.value, property.nitems);
        } else {
            char** list = nullptr;
            int items = 0;
            if (Xutf8TextPropertyToTextList(d->display, &property, &list, &items) >= Success &&
                list != nullptr && items > 0) {
                title = list[0];
            }
            if (list != nullptr) XFreeStringList(list);
        }
        XFree(property.value);
    }
    return title;
}

std::string ClassName(Desk* d, Window w) {
    XClassHint hint{nullptr, nullptr};
    std::string name;
    if (XGetClassHint(d->display, w, &hint)) {
        if (hint.res_class != nullptr) name = hint.res_class;
    }
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return name;
}

bool Iconic(Desk* d, Window w) {
    std::vector<unsigned long> state = Longs(d, w, d->wmState, d->wmState);
    return !state.empty() && state[0] == IconicState;
}

bool OneOfTheCovers(const Desk* d, Window w) {
    return w != 0 && std::find(d->covers.begin(), d->covers.end(), w) != d->covers.end();
}

Window WindowManagerCheck(Desk* d) {
    std::vector<unsigned long> check = Longs(d, d->root, d->supportingWmCheck, XA_WINDOW);
    if (check.empty()) return 0;
    std::vector<unsigned long> again = Longs(d, Window(check[0]), d->supportingWmCheck, XA_WINDOW);
    return !again.empty() && again[0] == check[0] ? Window(check[0]) : 0;
}

// Client windows, bottom of the stack first.
std::vector<Window> StackedClients(Desk* d) {
    std::vector<Window> clients;
    if (WindowManagerCheck(d) != 0) {
        std::vector<unsigned long> list = Longs(d, d->root, d->clientListStacking, XA_WINDOW);
        if (list.empty()) list = Longs(d, d->root, d->clientList, XA_WINDOW);
        for (unsigned long w : list) clients.push_back(Window(w));
        if (!clients.empty()) return clients;
    }
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d->display, d->root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (OneOfTheCovers(d, children[i]) ||
                !XGetWindowAttributes(d->display, children[i], &attributes) ||
                attributes.override_redirect || attributes.c_class != InputOutput) {
                continue;
            }
            clients.push_back(children[i]);
        }
    }
    if (children != nullptr) XFree(children);
    return clients;
}

void HearNamesOf(Desk* d, Window w);

void WatchWindow(Desk* d, Window w) {
    if (d->watched == w) return;
    const Window old = d->watched;
    d->watched = w;
    d->unmapped = false;
    if (w != 0) XSelectInput(d->display, w, StructureNotifyMask | PropertyChangeMask);
    if (old == 0) return;
    // While new windows are watched, the last one watched is heard for its renames still (a
    // player whose title stopped matching is taken again once it matches).
    d->named.erase(std::remove(d->named.begin(), d->named.end(), old), d->named.end());
    if (d->newWindowsWatched) {
        HearNamesOf(d, old);
    } else {
        XSelectInput(d->display, old, NoEventMask);
    }
}

// Our own windows: their masks are their own (the icon, docked, is reparented too).
bool Ours(const Desk* d, Window w) {
    return w == d->trayIcon || w == d->trayMenu || w == d->markOwner ||
           std::find(d->covers.begin(), d->covers.end(), w) != d->covers.end();
}

// A client window whose renames the waits hear while new windows are watched; the player's
// own mask has them already.
void HearNamesOf(Desk* d, Window w) {
    if (w == 0 || w == d->watched || w == d->root || Ours(d, w) ||
        std::find(d->named.begin(), d->named.end(), w) != d->named.end()) {
        return;
    }
    XSelectInput(d->display, w, PropertyChangeMask);
    d->named.push_back(w);
}

bool WindowExists(Desk* d, Window w) {
    if (w == d->destroyed) return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(d->display, w, &attributes) != 0;
}


constexpr int kTrayIconSize = 22;
constexpr int kMenuRowHeight = 20;
constexpr int kMenuWidth = 230;

// A client message about window, of five longs, sent to to: the window manager's way (to the
// root, for its redirect) and the tray's (to its owner).
void SendMessage(Desk* d, Window to, long mask, Window window, Atom type,
                 std::initializer_list<long> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    int i = 0;
    for (long value : data) event.xclient.data.l[i++] = value;
    XSendEvent(d->display, to, False, mask, &event);
    XFlush(d->display);
}

void SendToWindowManager(Desk* d, Window window, Atom type, std::initializer_list<long> data) {
    SendMessage(d, d->root, SubstructureRedirectMask | SubstructureNotifyMask, window, type, data);
}

void DockTrayIcon(Desk* d) {
    const Window owner = XGetSelectionOwner(d->display, d->trayAtom);
    if (owner == 0) return;
    // SYSTEM_TRAY_REQUEST_DOCK (0)
    SendMessage(d, owner, NoEventMask, owner, d->trayOpcode,
                {CurrentTime, 0, long(d->trayIcon)});
}

void DrawTrayIcon(Desk* d) {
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

void DrawTrayMenu(Desk* d, int hovered) {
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

void CloseTrayMenu(Desk* d) {
    if (d->trayMenu == 0) return;
    XUngrabPointer(d->display, CurrentTime);
    XDestroyWindow(d->display, d->trayMenu);
    d->trayMenu = 0;
    XFlush(d->display);
}

void OpenTrayMenu(Desk* d, int x, int y) {
    CloseTrayMenu(d);
    const TrayTarget* owner = d->hearing.tray;
    if (owner != nullptr && owner->opening != nullptr) owner->opening(owner->user);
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

int MenuRowAt(const Desk* d, int x, int y) {
    if (x < 0 || x >= kMenuWidth || y < 0) return -1;
    const int row = y / kMenuRowHeight;
    return row < int(d->trayItems.size()) ? row : -1;
}

Happened TrayMeaning(Desk* d, const XEvent& event) {
    const Window w = event.xany.window;
    if (event.type == ClientMessage && w == d->root && event.xclient.message_type == d->manager &&
        Atom(event.xclient.data.l[1]) == d->trayAtom) {
        DockTrayIcon(d);  // the notification area started again
        return Happened::Nothing;
    }
    if (w == d->trayIcon) {
        if (event.type == Expose && event.xexpose.count == 0) DrawTrayIcon(d);
        if (event.type == ButtonPress) OpenTrayMenu(d, event.xbutton.x_root, event.xbutton.y_root);
        return Happened::Nothing;
    }
    if (d->trayMenu == 0 || w != d->trayMenu) return Happened::Nothing;
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0) DrawTrayMenu(d, -1);
        return Happened::Nothing;
    case MotionNotify: {
        const int row = MenuRowAt(d, event.xmotion.x, event.xmotion.y);
        if (row >= 0) d->menuArmed = true;
        DrawTrayMenu(d, row);
        return Happened::Nothing;
    }
    case ButtonPress: {
        // A press outside the menu closes it; inside, the release picks.
        if (MenuRowAt(d, event.xbutton.x, event.xbutton.y) < 0) {
            CloseTrayMenu(d);
        } else {
            d->menuArmed = true;
        }
        return Happened::Nothing;
    }
    case ButtonRelease: {
        const int row = MenuRowAt(d, event.xbutton.x, event.xbutton.y);
        // The release of the click that opened it picks nothing.
        if (row < 0 || !d->menuArmed) return Happened::Nothing;
        const TrayItem item = d->trayItems[size_t(row)];
        if (!item.enabled) return Happened::Nothing;
        CloseTrayMenu(d);
        d->trayCommand = item.command;
        return Happened::TrayCommand;
    }
    default:
        return Happened::Nothing;
    }
}

// What one event means for the wait; Nothing: wait on.
Happened Meaning(Desk* d, const XEvent& event) {
    if (event.type == GenericEvent && event.xcookie.extension == d->xiOpcode) {
        return d->motionWatched ? Happened::Motion : Happened::Nothing;
    }
    if (d->randrEvent >= 0 && event.type == d->randrEvent + RRScreenChangeNotify) {
        return Happened::ScreensChanged;
    }
    if (d->trayIcon != 0) {
        Happened tray = TrayMeaning(d, event);
        if (tray != Happened::Nothing) return tray;
    }
    if (event.type == KeyPress || event.type == KeyRelease) {
        if (d->key == 0 || event.xkey.keycode != d->key) return Happened::Nothing;
        if (event.type == KeyRelease) {
            d->keyDown = false;
            return Happened::Nothing;
        }
        const unsigned int relevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
        if ((event.xkey.state & relevant) != d->keyModifiers || d->keyDown) return Happened::Nothing;
        d->keyDown = true;
        return Happened::Hotkey;
    }
    const Window w = event.xany.window;
    if (w == d->root) {
        if (event.type == ConfigureNotify && event.xconfigure.window == d->root)
            return Happened::ScreensChanged;
        if (event.type == PropertyNotify && event.xproperty.atom == d->activeWindow)
            return Happened::Foreground;
        if (!d->newWindowsWatched) return Happened::Nothing;
        // A client that a window manager takes is reparented into its frame first; one that
        // none takes is mapped itself.
        if (event.type == ReparentNotify && event.xreparent.parent != d->root) {
            HearNamesOf(d, event.xreparent.window);
        }
        if ((event.type == MapNotify && !event.xmap.override_redirect) ||
            (event.type == PropertyNotify && event.xproperty.atom == d->clientList)) {
            if (event.type == MapNotify) HearNamesOf(d, event.xmap.window);
            return Happened::WindowsChanged;
        }
        return Happened::Nothing;
    }
    if (d->newWindowsWatched && w != d->watched && event.type == PropertyNotify &&
        (event.xproperty.atom == d->netWmName || event.xproperty.atom == XA_WM_NAME)) {
        return Happened::WindowsChanged;
    }
    if (d->watched == 0 || w != d->watched) return Happened::Nothing;
    switch (event.type) {
    case DestroyNotify:
        d->destroyed = w;
        return Happened::Gone;
    case UnmapNotify: {
        // A window that goes is unmapped and destroyed at once: the destroy is most often
        // read with the unmap, and is taken without a round trip to a server that may be busy.
        XEvent destroyed;
        XEventsQueued(d->display, QueuedAfterReading);
        if (XCheckTypedWindowEvent(d->display, w, DestroyNotify, &destroyed)) {
            d->destroyed = w;
            return Happened::Gone;
        }
        // A minimize unmaps too: the window manager says which by WM_STATE. Without one,
        // nobody minimizes: the window was withdrawn.
        if (Iconic(d, w)) return Happened::Minimized;
        if (WindowManagerCheck(d) == 0) return Happened::Gone;
        d->unmapped = true;
        return Happened::Nothing;
    }
    case MapNotify:
        d->unmapped = false;
        return Happened::Shown;
    case ConfigureNotify:
        return Happened::Changed;
    case PropertyNotify:
        if (event.xproperty.atom == d->wmState && d->unmapped) {
            if (event.xproperty.state == PropertyDelete) return Happened::Gone;
            if (Iconic(d, w)) return Happened::Minimized;
            std::vector<unsigned long> state = Longs(d, w, d->wmState, d->wmState);
            if (!state.empty() && state[0] == WithdrawnState) return Happened::Gone;
            return Happened::Nothing;
        }
        if (event.xproperty.atom == d->netWmName || event.xproperty.atom == XA_WM_NAME) {
            return Happened::Changed;
        }
        return Happened::Nothing;
    default:
        return Happened::Nothing;
    }
}


// The guard: a process of its own, with its own connection, that holds what the run changed
// and the server does not undo when a client dies (a panel unmapped, a frame's hints). Each
// change and each put-back is a line on its pipe; a clean end says "done". The pipe's end
// without it (the run killed) puts back what is still held.
struct Held {
    std::vector<std::string> lines;
};

void Forget(Held* held, const std::string& key) {
    for (auto it = held->lines.begin(); it != held->lines.end();) {
        if (it->compare(0, key.size(), key) == 0) {
            it = held->lines.erase(it);
        } else {
            ++it;
        }
    }
}

void PutBackHeld(const char* displayName, const Held& held) {
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) return;
    XSetErrorHandler(&IgnoreErrors);
    const Atom netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    for (const std::string& line : held.lines) {
        std::vector<unsigned long> words;
        char kind[8] = {};
        const char* at = line.c_str();
        int used = 0;
        if (std::sscanf(at, "%7s%n", kind, &used) != 1) continue;
        at += used;
        unsigned long word;
        while (std::sscanf(at, "%lu%n", &word, &used) == 1) {
            words.push_back(word);
            at += used;
        }
        if (std::strcmp(kind, "panel") == 0 && words.size() >= 3) {
            const Window w = Window(words[0]);
            std::vector<unsigned long> state(words.begin() + 3, words.end());
            XChangeProperty(display, w, netWmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(state.data()), int(state.size()));
            XMapWindow(display, w);
            XMoveWindow(display, w, int(long(words[1])), int(long(words[2])));
        } else if (std::strcmp(kind, "frame") == 0 && words.size() == 7) {
            const Window w = Window(words[0]);
            if (words[1] != 0) {
                unsigned long hints[5] = {words[2], words[3], words[4], words[5], words[6]};
                XChangeProperty(display, w, motif, motif, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(hints), 5);
            } else {
                XDeleteProperty(display, w, motif);
            }
        }
    }
    XCloseDisplay(display);
}

[[noreturn]] void RunGuard(int pipeRead, const char* displayName) {
    // Ctrl+C and a closed terminal reach the whole process group: the run puts back itself
    // then, and says so.
    signal(SIGINT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    signal(SIGTERM, SIG_DFL);
    Held held;
    std::string pending;
    bool done = false;
    char buffer[512];
    for (;;) {
        ssize_t got = read(pipeRead, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, size_t(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "done") {
                done = true;
            } else if (line.compare(0, 7, "forget ") == 0) {
                Forget(&held, line.substr(7) + " ");
            } else {
                held.lines.push_back(line);
            }
        }
    }
    if (!done && !held.lines.empty()) PutBackHeld(displayName, held);
    _exit(0);
}

void TellGuard(Desk* d, const std::string& line) {
    if (d->guard < 0) {
        int ends[2];
        if (pipe(ends) != 0) return;
        // The display's name is read before the fork: the child touches no Xlib state of ours.
        const char* name = DisplayString(d->display);
        std::string displayName = name != nullptr ? name : "";
        std::fflush(nullptr);
        pid_t child = fork();
        if (child < 0) {
            close(ends[0]);
            close(ends[1]);
            return;
        }
        if (child == 0) {
            close(ends[1]);
            // Nothing of the run's: its X connection, its stop pipe, its output (a reader of
            // that waits for its end, not the guard's).
            int nothing = open("/dev/null", O_RDWR);
            if (nothing >= 0) {
                dup2(nothing, 0);
                dup2(nothing, 1);
                dup2(nothing, 2);
                if (nothing > 2) close(nothing);
            }
            close(ConnectionNumber(d->display));
            if (d->stopRead >= 0) close(d->stopRead);
            if (g_stopWrite >= 0) close(g_stopWrite);
            RunGuard(ends[0], displayName.c_str());
        }
        close(ends[0]);
        fcntl(ends[1], F_SETFD, FD_CLOEXEC);
        d->guard = ends[1];
        d->guardProcess = child;
        signal(SIGPIPE, SIG_IGN);  // a guard that died is no reason to end
    }
    std::string text = line + "\n";
    ssize_t written = write(d->guard, text.data(), text.size());
    (void)written;  // a guard that died holds nothing: the run still puts back itself
}

void EndGuard(Desk* d) {
    if (d->guard < 0) return;
    TellGuard(d, "done");
    close(d->guard);
    d->guard = -1;
    waitpid(d->guardProcess, nullptr, 0);
    d->guardProcess = 0;
}

std::string Key(const char* kind, WindowId id) { return std::string(kind) + " " + std::to_string(id); }

}  // namespace

Desk* Open(FILE* err) {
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
    XSetErrorHandler(&IgnoreErrors);
    Desk* d = new Desk;
    d->display = display;
    d->screen = DefaultScreen(display);
    d->root = RootWindow(display, d->screen);
    // Many terminals name their window in $WINDOWID; its title may hold the command line.
    if (const char* terminal = std::getenv("WINDOWID")) {
        d->terminal = Window(std::strtoull(terminal, nullptr, 10));
    }
    d->netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    d->utf8String = XInternAtom(display, "UTF8_STRING", False);
    d->wmState = XInternAtom(display, "WM_STATE", False);
    d->netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    d->netWmWindowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    d->dockType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    d->frameExtents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    d->clientListStacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
    d->clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    d->supportingWmCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    d->moveResize = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
    d->motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    d->netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    d->activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    d->maximizedVert = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    d->maximizedHorz = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    int event, error;
    d->fixes = XFixesQueryExtension(display, &event, &error);
    int xiEvent, xiError;
    int major = 2, minor = 0;
    if (XQueryExtension(display, "XInputExtension", &d->xiOpcode, &xiEvent, &xiError) &&
        XIQueryVersion(display, &major, &minor) != Success) {
        d->xiOpcode = -1;
    }
    int randrError;
    if (XRRQueryExtension(display, &d->randrEvent, &randrError)) {
        XRRSelectInput(display, d->root, RRScreenChangeNotifyMask);
    } else {
        d->randrEvent = -1;
    }
    XSelectInput(display, d->root, StructureNotifyMask | PropertyChangeMask);
    return d;
}

void Close(Desk* d) {
    if (d == nullptr) return;
    TrimCovers(d, 0);
    RemoveTrayIcon(d);
    ShowCursor(d);
    XCloseDisplay(d->display);
    EndGuard(d);
    if (d->stopRead >= 0) {
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        close(d->stopRead);
        close(g_stopWrite);
        g_stopWrite = -1;
    }
    delete d;
}

bool HasWindowManager(Desk* d) { return WindowManagerCheck(d) != 0; }

bool ShowTrayIcon(Desk* d, const std::string& tip) {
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
    SetTrayTip(d, tip);
    DockTrayIcon(d);
    return true;
}

bool TrayIconShown(Desk* d) { return d->trayIcon != 0; }

void SetTrayMenu(Desk* d, const std::vector<TrayItem>& items) {
    d->trayItems = items;
    if (d->trayMenu != 0) {
        // Resized to the new entries: the open menu shows what can be picked now.
        XResizeWindow(d->display, d->trayMenu, kMenuWidth,
                      unsigned(std::max<size_t>(1, items.size()) * kMenuRowHeight));
        DrawTrayMenu(d, -1);
    }
}

void SetTrayTip(Desk* d, const std::string& tip) {
    if (d->trayIcon == 0) return;
    XChangeProperty(d->display, d->trayIcon, d->netWmName, d->utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(tip.data()), int(tip.size()));
    XFlush(d->display);
}

uint32_t TakeTrayCommand(Desk* d) {
    uint32_t command = d->trayCommand;
    d->trayCommand = 0;
    return command;
}

void RemoveTrayIcon(Desk* d) {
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

void RequestStop(Desk* d) {
    g_stopped = 1;
    (void)d;
}

bool HasSystemTray(Desk* d) {
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(d->screen);
    return XGetSelectionOwner(d->display, XInternAtom(d->display, name.c_str(), False)) != 0;
}

bool Facts(Desk* d, WindowId id, WindowFacts* facts) {
    const Window w = Window(id);
    XWindowAttributes attributes;
    if (w == 0 || w == d->destroyed || !XGetWindowAttributes(d->display, w, &attributes))
        return false;
    WindowFacts f;
    f.id = id;
    f.shown = attributes.map_state == IsViewable;
    f.minimized = !f.shown && Iconic(d, w);
    f.title = Title(d, w);
    f.className = ClassName(d, w);
    std::vector<unsigned long> pid = Longs(d, w, d->netWmPid, XA_CARDINAL);
    f.process = pid.empty() ? 0 : uint32_t(pid[0]);
    for (unsigned long type : Longs(d, w, d->netWmWindowType, XA_ATOM)) {
        if (Atom(type) == d->dockType) f.dock = true;
    }
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d->display, w, d->root, 0, 0, &x, &y, &child);
    f.client = Box{x, y, attributes.width, attributes.height};
    std::vector<unsigned long> extents = Longs(d, w, d->frameExtents, XA_CARDINAL);
    if (extents.size() == 4) {
        f.frame = Extents{int32_t(extents[0]), int32_t(extents[1]), int32_t(extents[2]),
                          int32_t(extents[3])};
    }
    // Gone while it was read: nothing of it holds.
    if (!XGetWindowAttributes(d->display, w, &attributes)) return false;
    *facts = f;
    return true;
}

std::vector<WindowFacts> ClientWindows(Desk* d) {
    std::vector<Window> stacked = StackedClients(d);
    std::vector<WindowFacts> windows;
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
        WindowFacts facts;
        if (Facts(d, *it, &facts)) windows.push_back(facts);
    }
    return windows;
}

WindowId FindPlayer(Desk* d, const PlayerQuery& query, std::string* title) {
    return FindPlayerAmong(ClientWindows(d), query, d->terminal, title);
}

bool PlaceClient(Desk* d, WindowId id, const Box& client) {
    if (client.width <= 0 || client.height <= 0) return false;
    const Window w = Window(id);
    if (WindowManagerCheck(d) != 0) {
        SendToWindowManager(d, w, d->moveResize,
                            {kMoveResizeFlags, client.x, client.y, client.width, client.height});
    } else {
        XMoveResizeWindow(d->display, w, client.x, client.y, unsigned(client.width),
                          unsigned(client.height));
        XFlush(d->display);
    }
    return WindowExists(d, w);
}

bool ReadFrame(Desk* d, WindowId id, SavedFrame* saved) {
    std::vector<unsigned long> hints = Longs(d, Window(id), d->motifHints, d->motifHints);
    *saved = SavedFrame{};
    saved->window = id;
    if (hints.size() >= 5) {
        saved->had = true;
        for (int i = 0; i < 5; ++i) saved->hints[i] = hints[size_t(i)];
    }
    return true;  // decorations can always be turned off by the hints
}

bool TakeFrameOff(Desk* d, const SavedFrame& saved) {
    const WindowId id = saved.window;
    const Window w = Window(id);
    unsigned long now[5] = {2 /* decorations given */, 0, 0, 0, 0};
    if (saved.had) {
        for (int i = 0; i < 5; ++i) now[i] = (unsigned long)saved.hints[i];
        now[0] |= 2;
        now[2] = 0;
    }
    std::string line = Key("frame", id) + (saved.had ? " 1" : " 0");
    for (uint64_t hint : saved.hints) line += " " + std::to_string(hint);
    TellGuard(d, line);
    XChangeProperty(d->display, w, d->motifHints, d->motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(now), 5);
    XFlush(d->display);
    return WindowExists(d, w);
}

void PutFrameBack(Desk* d, const SavedFrame& saved) {
    const WindowId id = saved.window;
    const Window w = Window(id);
    if (saved.had) {
        unsigned long hints[5];
        for (int i = 0; i < 5; ++i) hints[i] = (unsigned long)saved.hints[i];
        XChangeProperty(d->display, w, d->motifHints, d->motifHints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(hints), 5);
    } else {
        XDeleteProperty(d->display, w, d->motifHints);
    }
    XFlush(d->display);
    TellGuard(d, "forget " + Key("frame", id));
}

bool ReadMonitors(Desk* d, MonitorSet* set, FILE* err) {
    *set = MonitorSet{};
    const int depth = DefaultDepth(d->display, d->screen);
    int count = 0;
    XRRMonitorInfo* monitors =
        d->randrEvent >= 0 ? XRRGetMonitors(d->display, d->root, True, &count) : nullptr;
    XRRScreenResources* resources =
        d->randrEvent >= 0 ? XRRGetScreenResourcesCurrent(d->display, d->root) : nullptr;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        MonitorEntry entry;
        entry.primary = m.primary != 0;
        entry.x = m.x;
        entry.y = m.y;
        entry.width = m.width;
        entry.height = m.height;
        entry.colorBits = depth;
        char* name = XGetAtomName(d->display, m.name);
        if (name != nullptr) {
            SetMonitorName(&entry, name, std::strlen(name));
            XFree(name);
        }
        // The refresh of the mode its first output shows; 0 for a monitor of no output.
        if (resources != nullptr && m.noutput > 0) {
            XRROutputInfo* output = XRRGetOutputInfo(d->display, resources, m.outputs[0]);
            XRRCrtcInfo* crtc = output != nullptr && output->crtc != 0
                                    ? XRRGetCrtcInfo(d->display, resources, output->crtc)
                                    : nullptr;
            for (int k = 0; crtc != nullptr && k < resources->nmode; ++k) {
                const XRRModeInfo& mode = resources->modes[k];
                if (mode.id == crtc->mode && mode.hTotal != 0 && mode.vTotal != 0) {
                    entry.refreshRate = int32_t(double(mode.dotClock) /
                                                (double(mode.hTotal) * double(mode.vTotal)) + 0.5);
                }
            }
            if (crtc != nullptr) XRRFreeCrtcInfo(crtc);
            if (output != nullptr) XRRFreeOutputInfo(output);
        }
        set->monitors.push_back(entry);
    }
    if (monitors != nullptr) XRRFreeMonitors(monitors);
    if (resources != nullptr) XRRFreeScreenResources(resources);
    if (set->monitors.empty()) {
        // No XRandR monitors: the screen is one.
        MonitorEntry entry;
        entry.primary = true;
        entry.width = DisplayWidth(d->display, d->screen);
        entry.height = DisplayHeight(d->display, d->screen);
        entry.colorBits = depth;
        SetMonitorName(&entry, "screen", 6);
        set->monitors.push_back(entry);
    }
    // The primary first, then from left to right: the server's own order is that of their
    // making.
    std::stable_sort(set->monitors.begin(), set->monitors.end(),
                     [](const MonitorEntry& a, const MonitorEntry& b) {
                         if (a.primary != b.primary) return a.primary;
                         return a.x != b.x ? a.x < b.x : a.y < b.y;
                     });
    SurroundMonitors(set);
    (void)err;
    return true;
}

namespace {

// A black window that the window manager leaves alone and that never takes the keys; 0 when
// the server refused it.
Window MakeCover(Desk* d, const Box& box) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(d->display, d->screen);
    attributes.event_mask = NoEventMask;
    Window cover = XCreateWindow(d->display, d->root, box.x, box.y, unsigned(box.width),
                                 unsigned(box.height), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask,
                                 &attributes);
    if (cover == 0) return 0;
    XClassHint hint;
    char name[] = "velmora";
    char className[] = "PaddingWndClass";
    hint.res_name = name;
    hint.res_class = className;
    XSetClassHint(d->display, cover, &hint);
    // Never the keyboard's: a window manager that would manage it leaves the focus alone.
    XWMHints* wmHints = XAllocWMHints();
    if (wmHints != nullptr) {
        wmHints->flags = InputHint;
        wmHints->input = False;
        XSetWMHints(d->display, cover, wmHints);
        XFree(wmHints);
    }
    XMapRaised(d->display, cover);
    return cover;
}

}  // namespace

bool SetCover(Desk* d, size_t index, const Box& box) {
    if (d->covers.size() <= index) d->covers.resize(index + 1, 0);
    Window& cover = d->covers[index];
    if (box.width <= 0 || box.height <= 0) {
        // XCreateWindow refuses a side of 0: there is nothing to cover.
        if (cover != 0) XDestroyWindow(d->display, cover);
        cover = 0;
    } else if (XWindowAttributes attributes;
               cover != 0 && XGetWindowAttributes(d->display, cover, &attributes)) {
        XMoveResizeWindow(d->display, cover, box.x, box.y, unsigned(box.width),
                          unsigned(box.height));
        XMapRaised(d->display, cover);
    } else {
        cover = MakeCover(d, box);  // none yet, or another client destroyed it
    }
    XFlush(d->display);
    return cover != 0 || box.width <= 0 || box.height <= 0;
}

bool PrepareCovers(Desk*) { return true; }

void TrimCovers(Desk* d, size_t count) {
    if (d->covers.size() <= count) return;
    for (size_t i = count; i < d->covers.size(); ++i) {
        if (d->covers[i] != 0) XDestroyWindow(d->display, d->covers[i]);
    }
    d->covers.resize(count);
    XFlush(d->display);
}

CoverMended MendCover(Desk*, size_t, const Box&) { return CoverMended::Untouched; }

bool IsCover(Desk* d, WindowId window) { return OneOfTheCovers(d, Window(window)); }

void RaiseCovers(Desk* d) {
    for (Window cover : d->covers) {
        if (cover != 0) XRaiseWindow(d->display, cover);
    }
    XFlush(d->display);
}

void StepCoversBehind(Desk* d, WindowId window) {
    // The window's frame: its ancestor that is a child of the root.
    Window top = Window(window);
    for (;;) {
        Window rootReturn, parent;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d->display, top, &rootReturn, &parent, &children, &count)) return;
        if (children != nullptr) XFree(children);
        if (parent == d->root || parent == 0) break;
        top = parent;
    }
    XWindowChanges changes{};
    changes.sibling = top;
    changes.stack_mode = Below;
    for (Window cover : d->covers) {
        if (cover != 0) XConfigureWindow(d->display, cover, CWSibling | CWStackMode, &changes);
    }
    XFlush(d->display);
}

WindowId ActiveWindow(Desk* d) {
    std::vector<unsigned long> active = Longs(d, d->root, d->activeWindow, XA_WINDOW);
    return active.empty() ? 0 : WindowId(active[0]);
}

void Activate(Desk* d, WindowId window) {
    if (WindowManagerCheck(d) == 0) return;
    // Source 2, from a pager: the person's own choice.
    SendToWindowManager(d, Window(window), d->activeWindow, {2, CurrentTime});
}

namespace {

// Which ways the window manager keeps the window maximized; neither without one.
void MaximizedWays(Desk* d, Window w, bool* vertically, bool* horizontally) {
    *vertically = *horizontally = false;
    if (WindowManagerCheck(d) == 0) return;
    for (unsigned long atom : Longs(d, w, d->netWmState, XA_ATOM)) {
        *vertically = *vertically || Atom(atom) == d->maximizedVert;
        *horizontally = *horizontally || Atom(atom) == d->maximizedHorz;
    }
}

}  // namespace

bool Maximized(Desk* d, WindowId window) {
    bool vertically = false, horizontally = false;
    MaximizedWays(d, Window(window), &vertically, &horizontally);
    return vertically || horizontally;
}

namespace {

// How long a restore is waited for, looked at this often.
constexpr int kRestoreMs = 500;
constexpr int kRestoreLookMs = 10;

// _NET_WM_STATE's actions.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;

void AskMaximized(Desk* d, Window w, long action, bool vertically, bool horizontally) {
    // Source 2, from a pager, as for the activation.
    // The first property, and the second one or 0.
    const long first = vertically ? long(d->maximizedVert) : long(d->maximizedHorz);
    const long second = vertically && horizontally ? long(d->maximizedHorz) : 0;
    SendToWindowManager(d, w, d->netWmState, {action, first, second, 2});
}

}  // namespace

void Restore(Desk* d, WindowId window) {
    const Window w = Window(window);
    const bool iconic = Iconic(d, w);
    bool vertically = false, horizontally = false;
    MaximizedWays(d, w, &vertically, &horizontally);
    const bool maximized = vertically || horizontally;
    if (!iconic && !maximized) return;
    XWindowAttributes before;
    if (!XGetWindowAttributes(d->display, w, &before)) return;
    // A map takes an iconic window back to its normal state.
    if (iconic) XMapWindow(d->display, w);
    if (maximized) {
        d->unmaximized = w;
        d->wasVert = vertically;
        d->wasHorz = horizontally;
        AskMaximized(d, w, kStateRemove, true, true);
    }
    XFlush(d->display);
    // openbox drops the state before it gives the window its normal size: both are waited for.
    const timespec look{0, kRestoreLookMs * 1000000L};
    for (int waited = 0; waited < kRestoreMs && !StopCaught(d); waited += kRestoreLookMs) {
        XWindowAttributes now;
        if (!XGetWindowAttributes(d->display, w, &now)) return;
        const bool resized = now.width != before.width || now.height != before.height;
        if (!Iconic(d, w) && !Maximized(d, window) && (!maximized || resized)) return;
        nanosleep(&look, nullptr);
    }
}

void Maximize(Desk* d, WindowId window) {
    if (WindowManagerCheck(d) == 0) return;
    const Window w = Window(window);
    const bool known = d->unmaximized == w;
    AskMaximized(d, w, kStateAdd, !known || d->wasVert, !known || d->wasHorz);
    XFlush(d->display);
}

bool HidePanel(Desk* d, const WindowFacts& panel, SavedPanel* saved) {
    const Window w = Window(panel.id);
    saved->id = panel.id;
    // Where the frame's corner is, as a move asks for it.
    saved->client = Box{panel.client.x - panel.frame.left, panel.client.y - panel.frame.top,
                        panel.client.width, panel.client.height};
    saved->state.clear();
    for (unsigned long atom : Longs(d, w, d->netWmState, XA_ATOM)) saved->state.push_back(atom);
    std::string line = Key("panel", panel.id) + " " + std::to_string(saved->client.x) + " " +
                       std::to_string(saved->client.y);
    for (uint64_t atom : saved->state) line += " " + std::to_string(atom);
    TellGuard(d, line);
    XUnmapWindow(d->display, w);
    XFlush(d->display);
    return WindowExists(d, w);
}

std::vector<SavedPanel>* HiddenPanels(Desk* d) { return &d->panels; }

void ShowPanel(Desk* d, const SavedPanel& saved) {
    const Window w = Window(saved.id);
    // No round trip first: a panel that went only makes errors, which are ignored, and the
    // server may be busy drawing a movie for another client. The window manager dropped the
    // state with the unmap, and may map it elsewhere.
    std::vector<unsigned long> state(saved.state.begin(), saved.state.end());
    XChangeProperty(d->display, w, d->netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(state.data()), int(state.size()));
    XMapWindow(d->display, w);
    XMoveWindow(d->display, w, saved.client.x, saved.client.y);
    XFlush(d->display);
    TellGuard(d, "forget " + Key("panel", saved.id));
}

int ShowHiddenPanels(Desk* d) {
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    int shown = 0;
    // Unmapped, a panel is no client of the window manager's: it is a child of the root.
    if (XQueryTree(d->display, d->root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            WindowFacts facts;
            if (XGetWindowAttributes(d->display, children[i], &attributes) &&
                !attributes.override_redirect && attributes.map_state == IsUnmapped &&
                Facts(d, children[i], &facts) && facts.dock) {
                XMapWindow(d->display, children[i]);
                ++shown;
            }
        }
    }
    if (children != nullptr) XFree(children);
    XFlush(d->display);
    return shown;
}

bool HideCursor(Desk* d) {
    if (!d->fixes) return false;
    if (!d->cursorHidden) XFixesHideCursor(d->display, d->root);
    d->cursorHidden = true;
    XFlush(d->display);
    return true;
}

void ShowCursor(Desk* d) {
    if (!d->cursorHidden) return;
    XFixesShowCursor(d->display, d->root);
    d->cursorHidden = false;
    XFlush(d->display);
}

bool WatchMotion(Desk* d, bool watched) {
    if (d->xiOpcode < 0) return false;  // no XInput 2
    if (watched == d->motionWatched) return true;
    d->motionWatched = watched;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (watched) XISetMask(bits, XI_RawMotion);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(d->display, d->root, &mask, 1);
    XFlush(d->display);
    return true;
}

namespace {

KeySym KeySymOf(uint32_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
    if (virtualKey >= 0x70 && virtualKey <= 0x87) return XK_F1 + (virtualKey - 0x70);
    switch (virtualKey) {
    case 0x20: return XK_space;
    case 0x13: return XK_Pause;
    case 0x24: return XK_Home;
    case 0x23: return XK_End;
    case 0x2D: return XK_Insert;
    case 0x2E: return XK_Delete;
    case 0x21: return XK_Prior;
    case 0x22: return XK_Next;
    default: return NoSymbol;
    }
}

// The lock modifiers a grab must not depend on: none, Caps Lock, Num Lock, both.
constexpr unsigned int kLocks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

}  // namespace

bool GrabKey(Desk* d, uint32_t modifiers, uint32_t virtualKey) {
    ReleaseKey(d);
    const KeySym symbol = KeySymOf(virtualKey);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(d->display, symbol);
    if (code == 0) return false;
    unsigned int mask = 0;
    if (modifiers & kKeyShift) mask |= ShiftMask;
    if (modifiers & kKeyControl) mask |= ControlMask;
    if (modifiers & kKeyAlt) mask |= Mod1Mask;
    if (modifiers & kKeySuper) mask |= Mod4Mask;
    XSync(d->display, False);
    g_lastError = 0;
    for (unsigned int locks : kLocks) {
        XGrabKey(d->display, code, mask | locks, d->root, True, GrabModeAsync, GrabModeAsync);
    }
    XSync(d->display, False);
    if (g_lastError == BadAccess) {
        for (unsigned int locks : kLocks) XUngrabKey(d->display, code, mask | locks, d->root);
        XSync(d->display, False);
        return false;
    }
    // A held key repeats as presses alone, without the releases between.
    XkbSetDetectableAutoRepeat(d->display, True, nullptr);
    d->key = code;
    d->keyModifiers = mask;
    d->keyDown = false;
    return true;
}

void ReleaseKey(Desk* d) {
    if (d->key == 0) return;
    for (unsigned int locks : kLocks) XUngrabKey(d->display, d->key, d->keyModifiers | locks, d->root);
    XFlush(d->display);
    d->key = 0;
}

bool PointerAt(Desk* d, int32_t* x, int32_t* y) {
    Window rootReturn, child;
    int rootX, rootY, winX, winY;
    unsigned int mask;
    if (!XQueryPointer(d->display, d->root, &rootReturn, &child, &rootX, &rootY, &winX, &winY,
                       &mask)) {
        return false;
    }
    *x = rootX;
    *y = rootY;
    return true;
}

uint32_t MarkHolder(Desk* d, const std::string& name) {
    const Atom selection = XInternAtom(d->display, name.c_str(), False);
    const Window owner = XGetSelectionOwner(d->display, selection);
    if (owner == 0 || (d->markOwner != 0 && owner == d->markOwner)) return 0;
    std::vector<unsigned long> pid = Longs(d, owner, d->netWmPid, XA_CARDINAL);
    return pid.empty() || pid[0] == 0 ? kUnknownHolder : uint32_t(pid[0]);
}

uint32_t ClaimMark(Desk* d, const std::string& name) {
    if (uint32_t holder = MarkHolder(d, name)) return holder;
    if (d->markOwner == 0) {
        d->markOwner = XCreateWindow(d->display, d->root, -1, -1, 1, 1, 0, 0, InputOnly,
                                     CopyFromParent, 0, nullptr);
        unsigned long pid = unsigned(getpid());
        XChangeProperty(d->display, d->markOwner, d->netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&pid), 1);
    }
    const Atom selection = XInternAtom(d->display, name.c_str(), False);
    XSetSelectionOwner(d->display, selection, d->markOwner, CurrentTime);
    // Another client may have taken it in the meantime: the server's word is the last.
    return XGetSelectionOwner(d->display, selection) == d->markOwner ? 0 : MarkHolder(d, name);
}

void ReleaseMark(Desk* d, const std::string& name) {
    const Atom selection = XInternAtom(d->display, name.c_str(), False);
    if (d->markOwner != 0 && XGetSelectionOwner(d->display, selection) == d->markOwner) {
        XSetSelectionOwner(d->display, selection, None, CurrentTime);
        XFlush(d->display);
    }
}

void WatchNewWindows(Desk* d, bool watched) {
    if (d->newWindowsWatched == watched) return;
    d->newWindowsWatched = watched;
    XSelectInput(d->display, d->root,
                 StructureNotifyMask | PropertyChangeMask | (watched ? SubstructureNotifyMask : 0));
    if (watched) {
        for (Window w : StackedClients(d)) HearNamesOf(d, w);
    } else {
        // A window gone meanwhile only makes an error, which is ignored.
        for (Window w : d->named) {
            if (w != d->watched) XSelectInput(d->display, w, NoEventMask);
        }
        d->named.clear();
    }
    XFlush(d->display);
}

bool CatchStops(Desk* d) {
    if (d->stopRead >= 0) return true;
    int ends[2];
    if (pipe(ends) != 0) return false;
    for (int end : ends) {
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    d->stopRead = ends[0];
    g_stopWrite = ends[1];
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    return true;
}

void LetStopsGo(Desk*) {}

bool StopCaught(Desk*) { return g_stopped != 0; }

Happened Wait(Desk* d, WindowId window, int32_t timeoutMs) {
    d->destroyed = 0;
    WatchWindow(d, Window(window));
    if (window != 0 && !WindowExists(d, Window(window))) return Happened::Gone;
    const uint64_t end = timeoutMs < 0 ? 0 : Now() + uint64_t(timeoutMs);
    for (;;) {
        if (g_stopped) return Happened::Stop;
        while (XPending(d->display) > 0) {
            XEvent event;
            XNextEvent(d->display, &event);
            bool cookie = event.type == GenericEvent && XGetEventData(d->display, &event.xcookie);
            Happened what = Meaning(d, event);
            if (cookie) XFreeEventData(d->display, &event.xcookie);
            if (what != Happened::Nothing) return what;
        }
        int wait = -1;
        if (timeoutMs >= 0) {
            const uint64_t now = Now();
            if (now >= end) return Happened::Nothing;
            wait = int(end - now);
        }
        pollfd fds[2] = {{ConnectionNumber(d->display), POLLIN, 0}, {d->stopRead, POLLIN, 0}};
        int ready = poll(fds, d->stopRead >= 0 ? 2 : 1, wait);
        if (ready < 0 && errno != EINTR) return Happened::Nothing;
        if (d->stopRead >= 0 && (fds[1].revents & POLLIN)) {
            char bytes[16];
            while (read(d->stopRead, bytes, sizeof bytes) > 0) {
            }
        }
    }
}

uint64_t NowMs(Desk*) { return Now(); }

RunHearing* HearingOf(Desk* d) { return &d->hearing; }

// The events that come meanwhile wait in the connection for the next Wait; a signal that
// stops the run ends it.
void Sleep(Desk*, uint32_t milliseconds) {
    timespec pause{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR && !g_stopped) {
    }
}

bool CursorHidden(Desk* d) { return d->cursorHidden; }

bool Guarded(Desk* d) { return d->guardProcess != 0; }

}  // namespace desktop
