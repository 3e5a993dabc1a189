// The X11 backend's panels: dock windows unmapped while the movie plays, with their place and
// _NET_WM_STATE kept (the window manager drops it with the unmap), each told to the guard
// before it goes, and mapped again where they were.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "desktop/x11/x11_desk.h"

namespace desktop {
namespace x11 {

namespace {

bool HidePanel(X11Desk* x, const WindowFacts& panel, SavedPanel* saved) {
    const Window w = Window(panel.id);
    saved->id = panel.id;
    // Where the frame's corner is, as a move asks for it.
    saved->client = Box{panel.client.x - panel.frame.left, panel.client.y - panel.frame.top,
                        panel.client.width, panel.client.height};
    saved->state.clear();
    for (unsigned long atom : Longs(x, w, x->netWmState, XA_ATOM)) saved->state.push_back(atom);
    std::string line = GuardKey("panel", panel.id) + " " + std::to_string(saved->client.x) +
                       " " + std::to_string(saved->client.y);
    for (uint64_t atom : saved->state) line += " " + std::to_string(atom);
    TellGuard(x, line);
    XUnmapWindow(x->display, w);
    XFlush(x->display);
    return WindowExists(x, w);
}

void ShowPanel(X11Desk* x, const SavedPanel& saved) {
    const Window w = Window(saved.id);
    // No round trip first: a panel that went only makes errors, which are ignored, and the
    // server may be busy drawing a movie for another client. The window manager dropped the
    // state with the unmap, and may map it elsewhere.
    std::vector<unsigned long> state(saved.state.begin(), saved.state.end());
    XChangeProperty(x->display, w, x->netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(state.data()), int(state.size()));
    XMapWindow(x->display, w);
    XMoveWindow(x->display, w, saved.client.x, saved.client.y);
    XFlush(x->display);
    TellGuard(x, "forget " + GuardKey("panel", saved.id));
}

}  // namespace

// Once: a panel that comes while others are hidden (tint2 restarted) is left as it is, and no
// panel shows again by itself.
void HidePanelsOn(Desk* d) {
    X11Desk* x = X(d);
    if (!x->panels.empty()) return;
    for (const WindowFacts& window : ClientWindowsOn(d)) {
        SavedPanel saved;
        if (window.dock && window.shown && HidePanel(x, window, &saved)) {
            x->panels.push_back(saved);
        }
    }
}

// A panel shown is the guard's no longer, also for a while.
void ShowPanelsOn(Desk* d, bool) {
    X11Desk* x = X(d);
    for (const SavedPanel& panel : x->panels) ShowPanel(x, panel);
    x->panels.clear();
}

bool PanelsHiddenOn(Desk* d) { return !X(d)->panels.empty(); }

int ShowHiddenPanelsOn(Desk* d) {
    X11Desk* x = X(d);
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    int shown = 0;
    // Unmapped, a panel is no client of the window manager's: it is a child of the root.
    if (XQueryTree(x->display, x->root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            WindowFacts facts;
            if (XGetWindowAttributes(x->display, children[i], &attributes) &&
                !attributes.override_redirect && attributes.map_state == IsUnmapped &&
                FactsOn(d, children[i], &facts) && facts.dock) {
                XMapWindow(x->display, children[i]);
                ++shown;
            }
        }
    }
    if (children != nullptr) XFree(children);
    XFlush(x->display);
    return shown;
}

}  // namespace x11
}  // namespace desktop
