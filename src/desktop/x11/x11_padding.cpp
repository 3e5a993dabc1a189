// The X11 backend's padding windows: override-redirect black windows that the window manager
// leaves alone, that take no input and stay above everything.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "desktop/x11/x11_desk.h"

namespace desktop {
namespace x11 {

namespace {

// A black window that the window manager leaves alone and that never takes the keys; 0 when
// the server refused it.
Window MakePaddingWindow(X11Desk* x, const Box& box) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(x->display, x->screen);
    attributes.event_mask = NoEventMask;
    Window w = XCreateWindow(x->display, x->root, box.x, box.y, unsigned(box.width),
                             unsigned(box.height), 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask,
                             &attributes);
    if (w == 0) return 0;
    XClassHint hint;
    char name[] = "velmora";
    char className[] = "PaddingWndClass";
    hint.res_name = name;
    hint.res_class = className;
    XSetClassHint(x->display, w, &hint);
    // Never the keyboard's: a window manager that would manage it leaves the focus alone.
    XWMHints* wmHints = XAllocWMHints();
    if (wmHints != nullptr) {
        wmHints->flags = InputHint;
        wmHints->input = False;
        XSetWMHints(x->display, w, wmHints);
        XFree(wmHints);
    }
    XMapRaised(x->display, w);
    return w;
}

}  // namespace

bool IsPadding(const X11Desk* x, Window w) {
    return w != 0 && std::find(x->padding.begin(), x->padding.end(), w) != x->padding.end();
}

bool SetPaddingWindowOn(Desk* d, size_t index, const Box& box) {
    X11Desk* x = X(d);
    if (x->padding.size() <= index) x->padding.resize(index + 1, 0);
    Window& w = x->padding[index];
    if (box.width <= 0 || box.height <= 0) {
        // XCreateWindow refuses a side of 0: there is nothing to cover.
        if (w != 0) XDestroyWindow(x->display, w);
        w = 0;
    } else if (XWindowAttributes attributes;
               w != 0 && XGetWindowAttributes(x->display, w, &attributes)) {
        XMoveResizeWindow(x->display, w, box.x, box.y, unsigned(box.width),
                          unsigned(box.height));
        XMapRaised(x->display, w);
    } else {
        w = MakePaddingWindow(x, box);  // none yet, or another client destroyed it
    }
    XFlush(x->display);
    return w != 0 || box.width <= 0 || box.height <= 0;
}

void TrimPaddingOn(Desk* d, size_t count) {
    X11Desk* x = X(d);
    if (x->padding.size() <= count) return;
    for (size_t i = count; i < x->padding.size(); ++i) {
        if (x->padding[i] != 0) XDestroyWindow(x->display, x->padding[i]);
    }
    x->padding.resize(count);
    XFlush(x->display);
}

void RaisePaddingOn(Desk* d) {
    X11Desk* x = X(d);
    for (Window w : x->padding) {
        if (w != 0) XRaiseWindow(x->display, w);
    }
    XFlush(x->display);
}

void StepPaddingBehindOn(Desk* d, WindowId window) {
    X11Desk* x = X(d);
    // The window's frame: its ancestor that is a child of the root.
    Window top = Window(window);
    for (;;) {
        Window rootReturn, parent;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x->display, top, &rootReturn, &parent, &children, &count)) return;
        if (children != nullptr) XFree(children);
        if (parent == x->root || parent == 0) break;
        top = parent;
    }
    XWindowChanges changes{};
    changes.sibling = top;
    changes.stack_mode = Below;
    for (Window w : x->padding) {
        if (w != 0) XConfigureWindow(x->display, w, CWSibling | CWStackMode, &changes);
    }
    XFlush(x->display);
}

}  // namespace x11
}  // namespace desktop
