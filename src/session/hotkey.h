// session: the hotkey's one word to the person, the same on every desktop.
#pragma once

#include <cstdio>

#include "session/settings.h"

// The one line for a hotkey that another program holds.
void WarnHotkeyHeld(FILE* err, const Hotkey& hotkey);
