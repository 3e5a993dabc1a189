/* What the X11 benchmarks need of the server, on the monotonic clock that Python's
 * time.monotonic() reads:
 *   x11_probe observe [window...]  one line per top-level window made, mapped, unmapped or
 *                              destroyed, and the same of each window named (a framed client):
 *                              "<ms> map|unmap|destroy|create 0x<id> <override-redirect>"
 *   x11_probe waiter <window> [panel]  the bare waiter: watches the window's DestroyNotify and
 *                              then maps a window of its own; prints "<ms> mapped" once the
 *                              server has it. With a panel, it unmaps the panel first (its
 *                              window manager lets it go, as when Velmora hides it), then maps
 *                              the panel instead, through the window manager as Velmora does,
 *                              and says "mapped" once the panel's MapNotify comes.
 *   x11_probe activate <window>  asks the window manager to make it the active window, as the
 *                              person does with a pager or a panel.
 *   x11_probe iconify <window>  asks the window manager to minimize it (WM_CHANGE_STATE), as
 *                              the person does with its frame's button.
 *   x11_probe maximize <window> vert|horz  asks the window manager to maximize it that way
 *                              alone (_NET_WM_STATE), as a middle click on openbox's button does.
 *   x11_probe press <key>      Ctrl+Alt and the key (a keysym name: b, F12) pressed and released
 *                              as a keyboard does (XTEST).
 *   x11_probe hold <key>       takes Ctrl+Alt and the key for itself, as another program's
 *                              hotkey; prints "ready" and keeps it until killed.
 *   x11_probe move [x y]       the pointer moved by a few pixels, or to x, y, as a mouse does
 *                              (XTEST).
 *   x11_probe click <x> <y>    the pointer moved there and its first button clicked (XTEST).
 *   x11_probe cursor           "shown" or "hidden": whether the cursor's image has a pixel that
 *                              shows (XFixes; a nested Xephyr gives the host its cursor). */
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static void observe(Display* display, int count, char** windows) __attribute__((noreturn));
static void observe(Display* display, int count, char** windows) {
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    for (int i = 0; i < count; ++i) {
        XSelectInput(display, (Window)strtoul(windows[i], NULL, 0), StructureNotifyMask);
    }
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        const char* what = NULL;
        Window window = 0;
        int override = 0;
        switch (event.type) {
        case CreateNotify:
            what = "create";
            window = event.xcreatewindow.window;
            override = event.xcreatewindow.override_redirect;
            break;
        case MapNotify:
            what = "map";
            window = event.xmap.window;
            override = event.xmap.override_redirect;
            break;
        case UnmapNotify:
            what = "unmap";
            window = event.xunmap.window;
            break;
        case DestroyNotify:
            what = "destroy";
            window = event.xdestroywindow.window;
            break;
        default:
            continue;
        }
        printf("%.3f %s 0x%lx %d\n", now_ms(), what, (unsigned long)window, override);
        fflush(stdout);
    }
}

static int waiter(Display* display, Window watched, Window panel) {
    Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes;
    memset(&attributes, 0, sizeof attributes);
    attributes.override_redirect = True;
    Window own = panel;
    if (panel == 0) {
        own = XCreateWindow(display, root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect, &attributes);
    } else {
        XUnmapWindow(display, panel);
        XSelectInput(display, panel, StructureNotifyMask);
    }
    XSelectInput(display, watched, StructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == watched) break;
    }
    XMapWindow(display, own);
    XSync(display, False);
    /* A panel is mapped once its window manager has taken it again. */
    for (XEvent event; panel != 0;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == panel) break;
    }
    printf("%.3f mapped\n", now_ms());
    fflush(stdout);
    return 0;
}

/* A client message to the window manager about the window, as a pager sends it (source 2). */
static int tell_window_manager(Display* display, Window window, const char* type, long l0,
                               long l1, long l2, long l3) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
    return 0;
}

static int activate(Display* display, Window window) {
    return tell_window_manager(display, window, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0, 0);
}

static int maximize(Display* display, Window window, const char* way) {
    const char* state = strcmp(way, "vert") == 0 ? "_NET_WM_STATE_MAXIMIZED_VERT"
                                                 : "_NET_WM_STATE_MAXIMIZED_HORZ";
    /* 1: add */
    return tell_window_manager(display, window, "_NET_WM_STATE", 1,
                               (long)XInternAtom(display, state, False), 0, 2);
}

static KeyCode code_of(Display* display, const char* name) {
    KeySym symbol = XStringToKeysym(name);
    return symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
}

static int press(Display* display, const char* name) {
    KeyCode keys[3] = {XKeysymToKeycode(display, XStringToKeysym("Control_L")),
                       XKeysymToKeycode(display, XStringToKeysym("Alt_L")), code_of(display, name)};
    for (int i = 0; i < 3; ++i) XTestFakeKeyEvent(display, keys[i], True, CurrentTime);
    for (int i = 2; i >= 0; --i) XTestFakeKeyEvent(display, keys[i], False, CurrentTime);
    XSync(display, False);
    return 0;
}

static void hold(Display* display, const char* name) __attribute__((noreturn));
static void hold(Display* display, const char* name) {
    const unsigned int locks[4] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
    for (int i = 0; i < 4; ++i) {
        XGrabKey(display, code_of(display, name), ControlMask | Mod1Mask | locks[i],
                 DefaultRootWindow(display), True, GrabModeAsync, GrabModeAsync);
    }
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;) pause();
}

static int move(Display* display, int argc, char** argv) {
    if (argc == 4) {
        XTestFakeMotionEvent(display, -1, atoi(argv[2]), atoi(argv[3]), CurrentTime);
        XSync(display, False);
        return 0;
    }
    XTestFakeRelativeMotionEvent(display, 5, 5, CurrentTime);
    XTestFakeRelativeMotionEvent(display, -5, -5, CurrentTime);
    XSync(display, False);
    return 0;
}

static int click(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    usleep(50000);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    usleep(50000);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return 0;
}

static int cursor(Display* display) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    int shown = 0;
    for (int i = 0; image != NULL && i < image->width * image->height; ++i) {
        if ((image->pixels[i] >> 24) != 0) shown = 1;
    }
    printf("%s\n", shown ? "shown" : "hidden");
    if (image != NULL) XFree(image);
    return 0;
}

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    if (argc >= 2 && strcmp(argv[1], "observe") == 0) observe(display, argc - 2, argv + 2);
    if ((argc == 3 || argc == 4) && strcmp(argv[1], "waiter") == 0) {
        return waiter(display, (Window)strtoul(argv[2], NULL, 0),
                      argc == 4 ? (Window)strtoul(argv[3], NULL, 0) : 0);
    }
    if (argc == 3 && strcmp(argv[1], "activate") == 0) {
        return activate(display, (Window)strtoul(argv[2], NULL, 0));
    }
    if (argc == 3 && strcmp(argv[1], "iconify") == 0) {
        XIconifyWindow(display, (Window)strtoul(argv[2], NULL, 0), DefaultScreen(display));
        XSync(display, False);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "maximize") == 0) {
        return maximize(display, (Window)strtoul(argv[2], NULL, 0), argv[3]);
    }
    if (argc == 3 && strcmp(argv[1], "press") == 0) return press(display, argv[2]);
    if (argc == 3 && strcmp(argv[1], "hold") == 0) hold(display, argv[2]);
    if ((argc == 2 || argc == 4) && strcmp(argv[1], "move") == 0) return move(display, argc, argv);
    if (argc == 2 && strcmp(argv[1], "cursor") == 0) return cursor(display);
    if (argc == 4 && strcmp(argv[1], "click") == 0) return click(display, atoi(argv[2]), atoi(argv[3]));
    fprintf(stderr, "usage: x11_probe observe [window...] | waiter <window> [panel] | activate <window> "
                    "| maximize <window> vert|horz | press <key> | hold <key> | move [x y] "
                    "| click <x> <y> | cursor\n");
    return 2;
}
