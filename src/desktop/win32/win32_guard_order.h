// What the guard is told on its command line: Velmora's process, the taskbars it hid and how to
// put the player's frame back. Its text form is the guard's internal argument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/desktop.h"

// The internal option that starts the guard; it is not in the usage text.
constexpr const char* kGuardOption = "--taskbar-guard";

// The event a guard sets once it watches Velmora's process, named after that process and the
// guard's own: a late word of an earlier guard never stands for a new one's.
std::string GuardReadyEventName(uint32_t process, uint32_t guard);

struct GuardOrder {
    uint32_t process = 0;         // Velmora's process id,
    uint64_t processCreated = 0;  // and its creation time: an id alone may be reused
    std::vector<uintptr_t> taskbars;
    bool restoresPlayer = false;
    desktop::SavedFrame frame;  // Windows: the window, its styles and its outer rectangle
};

// PROCESS:CREATED:TASKBAR,TASKBAR...[:PLAYER,STYLE,EXSTYLE,X,Y,WIDTH,HEIGHT], decimal numbers.
std::string FormatGuardOrder(const GuardOrder& order);
// Strict: only that form, every number in its range. False for anything else.
bool ParseGuardOrder(const char* text, GuardOrder* order);
