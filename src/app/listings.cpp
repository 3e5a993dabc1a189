/*
 * Carries out the desktop actions that end at once, working through the desk and writing to the
 * given streams. RunDeskAction chooses by mode and gives the exit status, which is -1 when the
 * monitors cannot be read.
 */
#include "app/listings.h"

#include <string>

#include "io/output.h"
#include "monitors/monitor_list.h"
#include "values/geometry.h"

void ListWindows(desktop::Desk* desk, FILE* out) {
    for (const desktop::WindowFacts& w : desktop::ClientWindows(desk)) {
        if (!w.shown) continue;
        const desktop::Box& c = w.client;
        const desktop::Extents& e = w.frame;
        char geometry[96];
        // The outer rectangle is the client box grown by its frame: width 1280 with 8 left and 8
        // right gives 1296, and x 100 gives 92.
        std::snprintf(geometry, sizeof geometry, "', size: %d x %d, position: (%d, %d))\n",
                      Add32(Add32(c.width, e.left), e.right),
                      Add32(Add32(c.height, e.top), e.bottom), Sub32(c.x, e.left),
                      Sub32(c.y, e.top));
        // Titles in any script: a console shows them as they are.
        PutUtf8(out, "window(title: '" + w.title + "', class: '" + w.className + geometry);
    }
}

int ListMonitors(desktop::Desk* desk, FILE* out, FILE* err) {
    MonitorSet set;
    if (!desktop::ReadMonitors(desk, &set, err)) return -1;
    WriteMonitorList(set, out);
    return 0;
}

int RunDeskAction(desktop::Desk* desk, RunMode mode, FILE* out, FILE* err) {
    if (mode == RunMode::ListMonitors) return ListMonitors(desk, out, err);
    if (mode == RunMode::ListWindows) {
        ListWindows(desk, out);
    } else {
        // Whatever mode is not one of the two listings ends up here.
        desktop::ShowHiddenPanels(desk);
    }
    return 0;
}
