// The marks' names on X11 (selections), for the X11 desktop and its model alike.
#include <cstdio>

#include "desktop/desktop.h"

namespace desktop {

std::string ResidentMarkName() { return "VELMORA_WATCHES"; }

std::string ServedMarkName(WindowId player) {
    char name[64];
    std::snprintf(name, sizeof name, "VELMORA_SERVES_0x%llx",
                  static_cast<unsigned long long>(player));
    return name;
}

}  // namespace desktop
