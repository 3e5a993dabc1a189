// The X11 backend's monitors, as XRandR says them (the screen as one without it), and the
// pointer.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstring>

#include "desktop/x11/x11_desk.h"

namespace desktop {
namespace x11 {

bool ReadMonitorsOn(Desk* desk, MonitorSet* set, FILE* err) {
    X11Desk* d = X(desk);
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

bool PointerAtOn(Desk* desk, int32_t* x, int32_t* y) {
    X11Desk* d = X(desk);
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


}  // namespace x11
}  // namespace desktop
