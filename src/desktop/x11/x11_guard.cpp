// The X11 backend's guard: a process of its own, with its own connection, that holds what the
// run changed and the server does not undo when a client dies (a panel unmapped, a frame's
// hints), and puts it back should the run be killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "desktop/x11/x11_desk.h"

namespace desktop {
namespace x11 {

namespace {

// The windows it puts back may have gone: their errors change nothing.
int IgnoreGuardErrors(Display*, XErrorEvent*) { return 0; }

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
    XSetErrorHandler(&IgnoreGuardErrors);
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

}  // namespace

void TellGuard(X11Desk* d, const std::string& line) {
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
            if (StopWriteEnd() >= 0) close(StopWriteEnd());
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

void EndGuard(X11Desk* d) {
    if (d->guard < 0) return;
    TellGuard(d, "done");
    close(d->guard);
    d->guard = -1;
    waitpid(d->guardProcess, nullptr, 0);
    d->guardProcess = 0;
}


void EndChangesOn(Desk* d) { EndGuard(X(d)); }

std::string GuardKey(const char* kind, WindowId id) {
    return std::string(kind) + " " + std::to_string(id);
}

}  // namespace x11
}  // namespace desktop
