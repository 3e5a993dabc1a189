/*
 * Writes the warning, with the hotkey's configured name, to the given stream.
 */
#include "session/hotkey.h"

#include "io/output.h"

void WarnHotkeyHeld(FILE* err, const Hotkey& hotkey) {
    PutUtf8(err, "warning: the hotkey " + hotkey.name +
                     " is held by another program: Velmora goes on without it\n");
}
