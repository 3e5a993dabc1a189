// The Windows desktop under the desktop interface: how the Windows run names its windows there.
#pragma once

#include <cstdint>

#include "desktop/desktop.h"
#include "platform/platform.h"

namespace desktop {

inline WindowId IdOf(platform::Window window) {
    return WindowId(reinterpret_cast<uintptr_t>(window));
}

}  // namespace desktop
