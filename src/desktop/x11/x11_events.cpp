// The X11 backend's events and its wait: what the server tells turned into the desktop's
// happenings, in one place, and the signals that stop a run.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xrandr.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "desktop/x11/x11_desk.h"

namespace desktop {
namespace x11 {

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

void HearNamesOf(X11Desk* x, Window w);

void WatchWindow(X11Desk* x, Window w) {
    if (x->watched == w) return;
    const Window old = x->watched;
    x->watched = w;
    x->unmapped = false;
    if (w != 0) XSelectInput(x->display, w, StructureNotifyMask | PropertyChangeMask);
    if (old == 0) return;
    // While new windows are watched, the last one watched is heard for its renames still (a
    // player whose title stopped matching is taken again once it matches).
    x->named.erase(std::remove(x->named.begin(), x->named.end(), old), x->named.end());
    if (x->newWindowsWatched) {
        HearNamesOf(x, old);
    } else {
        XSelectInput(x->display, old, NoEventMask);
    }
    XFlush(x->display);
}

// A client window whose renames the waits hear while new windows are watched; the player's
// own mask has them already.
void HearNamesOf(X11Desk* x, Window w) {
    if (w == 0 || w == x->watched || w == x->root || Ours(x, w) ||
        std::find(x->named.begin(), x->named.end(), w) != x->named.end()) {
        return;
    }
    XSelectInput(x->display, w, PropertyChangeMask);
    x->named.push_back(w);
}

bool IsName(const X11Desk* x, Atom atom) { return atom == x->netWmName || atom == XA_WM_NAME; }

// What an event of the root window means.
void TakeRootEvent(Desk* d, const XEvent& event) {
    X11Desk* x = X(d);
    if (event.type == ConfigureNotify && event.xconfigure.window == x->root) {
        Post(d, Happened::ScreensChanged);
        return;
    }
    if (event.type == PropertyNotify && event.xproperty.atom == x->activeWindow) {
        if (x->deskWatched) Post(d, Happened::ForegroundChanged);
        return;
    }
    if (!x->newWindowsWatched) return;
    // A client that a window manager takes is reparented into its frame first; one that none
    // takes is mapped itself.
    if (event.type == ReparentNotify && event.xreparent.parent != x->root) {
        HearNamesOf(x, event.xreparent.window);
    }
    if ((event.type == MapNotify && !event.xmap.override_redirect) ||
        (event.type == PropertyNotify && event.xproperty.atom == x->clientList)) {
        if (event.type == MapNotify) HearNamesOf(x, event.xmap.window);
        Post(d, Happened::WindowsChanged);
    }
}

// What an event of the watched player's window means.
void TakePlayerEvent(Desk* d, const XEvent& event) {
    X11Desk* x = X(d);
    const Window w = event.xany.window;
    switch (event.type) {
    case DestroyNotify:
        x->destroyed = w;
        Post(d, Happened::PlayerChanged, w);
        return;
    case UnmapNotify: {
        // A window that goes is unmapped and destroyed at once: the destroy is most often
        // read with the unmap, and is taken without a round trip to a server that may be busy.
        XEvent destroyed;
        XEventsQueued(x->display, QueuedAfterReading);
        if (XCheckTypedWindowEvent(x->display, w, DestroyNotify, &destroyed)) {
            x->destroyed = w;
            Post(d, Happened::PlayerChanged, w);
            return;
        }
        // A minimize unmaps too: the window manager says which by WM_STATE. Without one,
        // nobody minimizes: the window was withdrawn.
        if (Iconic(x, w) || WindowManagerCheck(x) == 0) {
            Post(d, Happened::PlayerChanged, w);
            return;
        }
        x->unmapped = true;
        return;
    }
    case MapNotify:
        x->unmapped = false;
        Post(d, Happened::PlayerChanged, w);
        return;
    case ConfigureNotify: Post(d, Happened::PlayerMoved, w); return;
    case PropertyNotify:
        if (event.xproperty.atom == x->wmState && x->unmapped) {
            // Its state said at last: iconic (minimized), or withdrawn or deleted (gone).
            std::vector<unsigned long> state = Longs(x, w, x->wmState, x->wmState);
            if (event.xproperty.state == PropertyDelete || Iconic(x, w) ||
                (!state.empty() && state[0] == WithdrawnState)) {
                Post(d, Happened::PlayerChanged, w);
            }
            return;
        }
        if (IsName(x, event.xproperty.atom)) Post(d, Happened::PlayerRenamed, w);
        return;
    default: return;
    }
}

// What one event means for the waits, posted.
void Take(Desk* d, const XEvent& event) {
    X11Desk* x = X(d);
    if (event.type == GenericEvent && event.xcookie.extension == x->xiOpcode) {
        if (x->motionWatched) Post(d, Happened::Motion);
        return;
    }
    if (x->randrEvent >= 0 && event.type == x->randrEvent + RRScreenChangeNotify) {
        Post(d, Happened::ScreensChanged);
        return;
    }
    if (TakeTrayEvent(d, event)) return;
    if (event.type == KeyPress || event.type == KeyRelease) {
        if (HotkeyPressed(x, event)) Post(d, Happened::Hotkey);
        return;
    }
    const Window w = event.xany.window;
    if (w == x->root) {
        TakeRootEvent(d, event);
        return;
    }
    if (x->newWindowsWatched && w != x->watched && event.type == PropertyNotify &&
        IsName(x, event.xproperty.atom)) {
        Post(d, Happened::WindowsChanged, w);
        return;
    }
    if (x->watched != 0 && w == x->watched) TakePlayerEvent(d, event);
}

}  // namespace

bool Ours(const X11Desk* x, Window w) {
    return w == x->trayIcon || w == x->trayMenu || w == x->markOwner || IsPadding(x, w);
}

void WaitOn(Desk* d, int32_t timeoutMs, bool) {
    X11Desk* x = X(d);
    x->destroyed = 0;
    const size_t before = d->happened.size();
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const auto elapsedMs = [&start]() {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return int64_t(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    };
    for (;;) {
        if (Stopped(d) != Stop::NotAsked) return;
        while (XPending(x->display) > 0) {
            XEvent event;
            XNextEvent(x->display, &event);
            const bool cookie =
                event.type == GenericEvent && XGetEventData(x->display, &event.xcookie);
            Take(d, event);
            if (cookie) XFreeEventData(x->display, &event.xcookie);
            if (d->happened.size() != before) return;
        }
        int wait = -1;
        if (timeoutMs >= 0) {
            const int64_t elapsed = elapsedMs();
            if (elapsed >= timeoutMs) return;
            wait = int(timeoutMs - elapsed);
        }
        pollfd fds[2] = {{ConnectionNumber(x->display), POLLIN, 0}, {x->stopRead, POLLIN, 0}};
        int ready = poll(fds, x->stopRead >= 0 ? 2 : 1, wait);
        if (ready < 0 && errno != EINTR) return;
        if (x->stopRead >= 0 && (fds[1].revents & POLLIN)) {
            char bytes[16];
            while (read(x->stopRead, bytes, sizeof bytes) > 0) {
            }
        }
    }
}

// The events that come meanwhile wait in the connection for the next wait; a signal that
// stops the run ends it.
void SleepOn(Desk*, uint32_t milliseconds) {
    timespec pause{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR && !g_stopped) {
    }
}

uint32_t WatchPlayerOn(Desk* d, WindowId player) {
    X11Desk* x = X(d);
    WatchWindow(x, Window(player));
    WindowFacts facts;
    return player != 0 && FactsOn(d, player, &facts) ? facts.process : 0;
}

void WatchDeskOn(Desk* d, bool watched) { X(d)->deskWatched = watched; }

void WatchNewWindowsOn(Desk* d, bool watched) {
    X11Desk* x = X(d);
    if (x->newWindowsWatched == watched) return;
    x->newWindowsWatched = watched;
    XSelectInput(x->display, x->root,
                 StructureNotifyMask | PropertyChangeMask | (watched ? SubstructureNotifyMask : 0));
    if (watched) {
        for (Window w : StackedClients(x)) HearNamesOf(x, w);
    } else {
        // A window gone meanwhile only makes an error, which is ignored.
        for (Window w : x->named) {
            if (w != x->watched) XSelectInput(x->display, w, NoEventMask);
        }
        x->named.clear();
    }
    XFlush(x->display);
}

bool WatchMotionOn(Desk* d, bool watched) {
    X11Desk* x = X(d);
    if (x->xiOpcode < 0) return false;  // no XInput 2
    if (watched == x->motionWatched) return true;
    x->motionWatched = watched;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (watched) XISetMask(bits, XI_RawMotion);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(x->display, x->root, &mask, 1);
    XFlush(x->display);
    return true;
}

// SIGINT, SIGTERM and SIGHUP end the waits from the first CatchStops to the last LetStopsGo;
// then they end the process again, as they would have.
bool CatchStopsOn(Desk* d) {
    X11Desk* x = X(d);
    if (x->stopsDepth++ > 0) return x->stopRead >= 0;
    if (x->stopRead < 0) {
        int ends[2];
        if (pipe(ends) != 0) return false;
        for (int end : ends) {
            fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
            fcntl(end, F_SETFD, FD_CLOEXEC);
        }
        x->stopRead = ends[0];
        g_stopWrite = ends[1];
    }
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    return true;
}

void LetStopsGoOn(Desk* d) {
    X11Desk* x = X(d);
    if (x->stopsDepth == 0 || --x->stopsDepth > 0) return;
    // A stop caught already has ended the run; the next one ends the process.
    if (!g_stopped) {
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
    }
}

Stop StoppedOn(Desk*) { return g_stopped ? Stop::Asked : Stop::NotAsked; }

int StopWriteEnd() { return g_stopWrite; }

void CloseStops(X11Desk* x) {
    if (x->stopRead < 0) return;
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    close(x->stopRead);
    x->stopRead = -1;
    close(g_stopWrite);
    g_stopWrite = -1;
}

}  // namespace x11
}  // namespace desktop
