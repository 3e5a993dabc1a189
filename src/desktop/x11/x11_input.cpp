// The X11 backend's cursor (XFixes hides it over the whole screen; the server shows it again
// should this process end) and its global key (a passive grab on the root, whatever the lock
// keys).
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include "desktop/x11/x11_desk.h"

namespace desktop {
namespace x11 {

namespace {

KeySym KeySymOf(uint32_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
    if (virtualKey >= 0x70 && virtualKey <= 0x87) return XK_F1 + (virtualKey - 0x70);
    switch (virtualKey) {
    case 0x20: return XK_space;
    case 0x13: return XK_Pause;
    case 0x24: return XK_Home;
    case 0x23: return XK_End;
    case 0x2D: return XK_Insert;
    case 0x2E: return XK_Delete;
    case 0x21: return XK_Prior;
    case 0x22: return XK_Next;
    default: return NoSymbol;
    }
}

// The lock modifiers a grab must not depend on: none, Caps Lock, Num Lock, both.
constexpr unsigned int kLocks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

}  // namespace

// Hidden over every window already: shown and hidden alike ask nothing of the player.
void SetCursorOn(Desk* d, Cursor cursor) {
    X11Desk* x = X(d);
    const bool hidden = cursor == Cursor::Hidden;
    if (hidden == x->cursorHidden || !x->fixes) return;
    if (hidden) {
        XFixesHideCursor(x->display, x->root);
    } else {
        XFixesShowCursor(x->display, x->root);
    }
    x->cursorHidden = hidden;
    XFlush(x->display);
}

bool CursorHiddenOn(Desk* d) { return X(d)->cursorHidden; }

bool GrabKeyOn(Desk* d, uint32_t modifiers, uint32_t virtualKey) {
    X11Desk* x = X(d);
    ReleaseKeyOn(d);
    const KeySym symbol = KeySymOf(virtualKey);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(x->display, symbol);
    if (code == 0) return false;
    unsigned int mask = 0;
    if (modifiers & kKeyShift) mask |= ShiftMask;
    if (modifiers & kKeyControl) mask |= ControlMask;
    if (modifiers & kKeyAlt) mask |= Mod1Mask;
    if (modifiers & kKeySuper) mask |= Mod4Mask;
    XSync(x->display, False);
    ResetLastError();
    for (unsigned int locks : kLocks) {
        XGrabKey(x->display, code, mask | locks, x->root, True, GrabModeAsync, GrabModeAsync);
    }
    XSync(x->display, False);
    if (LastError() == BadAccess) {
        for (unsigned int locks : kLocks) XUngrabKey(x->display, code, mask | locks, x->root);
        XSync(x->display, False);
        return false;
    }
    // A held key repeats as presses alone, without the releases between.
    XkbSetDetectableAutoRepeat(x->display, True, nullptr);
    x->key = code;
    x->keyModifiers = mask;
    x->keyDown = false;
    return true;
}

void ReleaseKeyOn(Desk* d) {
    X11Desk* x = X(d);
    if (x->key == 0) return;
    for (unsigned int locks : kLocks) {
        XUngrabKey(x->display, x->key, x->keyModifiers | locks, x->root);
    }
    XFlush(x->display);
    x->key = 0;
}

bool HotkeyPressed(X11Desk* x, const XEvent& event) {
    if (x->key == 0 || event.xkey.keycode != x->key) return false;
    if (event.type == KeyRelease) {
        x->keyDown = false;
        return false;
    }
    const unsigned int relevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
    if ((event.xkey.state & relevant) != x->keyModifiers || x->keyDown) return false;
    x->keyDown = true;
    return true;
}

}  // namespace x11
}  // namespace desktop
