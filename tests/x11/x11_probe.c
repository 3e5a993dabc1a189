/* What the X11 benchmarks need of the server, on the monotonic clock that Python's
 * time.monotonic() reads:
 *   x11_probe observe [window...]  one line per top-level window made, mapped, unmapped or
 *                              destroyed, and the same of each window named (a framed client):
 *                              "<ms> map|unmap|destroy|create 0x<id> <override-redirect>"
 *   x11_probe waiter <window>  the bare waiter: watches the window's DestroyNotify and then maps
 *                              a window of its own; prints "<ms> mapped" once the server has it.
 *   x11_probe activate <window>  asks the window manager to make it the active window, as the
 *                              person does with a pager or a panel. */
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

static int waiter(Display* display, Window watched) {
    Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes;
    memset(&attributes, 0, sizeof attributes);
    attributes.override_redirect = True;
    Window own = XCreateWindow(display, root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWOverrideRedirect, &attributes);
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
    printf("%.3f mapped\n", now_ms());
    fflush(stdout);
    return 0;
}

static int activate(Display* display, Window window) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
    return 0;
}

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    if (argc >= 2 && strcmp(argv[1], "observe") == 0) observe(display, argc - 2, argv + 2);
    if (argc == 3 && strcmp(argv[1], "waiter") == 0) {
        return waiter(display, (Window)strtoul(argv[2], NULL, 0));
    }
    if (argc == 3 && strcmp(argv[1], "activate") == 0) {
        return activate(display, (Window)strtoul(argv[2], NULL, 0));
    }
    fprintf(stderr, "usage: x11_probe observe [window...] | waiter <window> | activate <window>\n");
    return 2;
}
