#include "app/listings.h"

#include <string>

#include "monitors/enumeration.h"
#include "monitors/monitor_list.h"
#include "platform/platform.h"
#include "values/geometry.h"

void ListWindows(FILE* out) {
    for (platform::Window window : platform::EnumWindows()) {
        if (!platform::IsWindowVisible(window) || platform::IsWindowCloaked(window)) continue;
        platform::Rect r;
        if (!platform::GetWindowRect(window, &r)) continue; // gone meanwhile
        char geometry[96];
        std::snprintf(geometry, sizeof geometry, "', size: %d x %d, position: (%d, %d))\n",
                      Sub32(r.right, r.left), Sub32(r.bottom, r.top), r.left, r.top);
        platform::WriteUtf8(out, "window(title: '" + platform::GetWindowTextUtf8(window) +
                                     "', class: '" + platform::GetClassNameUtf8(window) + geometry);
    }
}

int ListMonitors(FILE* out, FILE* err) {
    MonitorSet set;
    if (!ReadSystemMonitors(&set, err)) return -1;
    WriteMonitorList(set, out);
    return 0;
}
