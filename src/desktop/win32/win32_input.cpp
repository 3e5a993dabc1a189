// The Windows backend's cursor and keys: the cursor's display count belongs to the calling
// thread's input state, so one that shares it with the player's thread (AttachThreadInput)
// hides the cursor over the movie too; the hotkey and the mouse's raw input go to the desk's
// hidden window.
#include "desktop/win32/win32_desk.h"

namespace desktop {
namespace win32 {

void SetCursorOn(Desk* d, Cursor cursor) {
    Win32Desk* w = W(d);
    if (cursor != Cursor::GivenBack && w->inputThread == 0 && w->playerThread != 0 &&
        winapi::AttachThreadInput(winapi::GetCurrentThreadId(), w->playerThread, true)) {
        w->inputThread = w->playerThread;
    }
    const bool hidden = cursor == Cursor::Hidden;
    if (hidden != w->cursorHidden) {
        winapi::ShowCursor(!hidden);
        w->cursorHidden = hidden;
    }
    if (cursor == Cursor::GivenBack && w->inputThread != 0) {
        winapi::AttachThreadInput(winapi::GetCurrentThreadId(), w->inputThread, false);
        w->inputThread = 0;
    }
}

bool CursorHiddenOn(Desk* d) { return W(d)->cursorHidden; }

bool GrabKeyOn(Desk* d, uint32_t modifiers, uint32_t virtualKey) {
    Win32Desk* w = W(d);
    ReleaseKeyOn(d);
    winapi::Window hidden = Hidden(d);
    // A key held down is one press, as on the other desktops.
    if (!winapi::RegisterHotKey(hidden, kHotkeyId, modifiers | winapi::kModNoRepeat,
                                virtualKey)) {
        return false;
    }
    w->keyHeldBy = hidden;
    return true;
}

void ReleaseKeyOn(Desk* d) {
    Win32Desk* w = W(d);
    if (w->keyHeldBy == nullptr) return;
    winapi::UnregisterHotKey(w->keyHeldBy, kHotkeyId);
    w->keyHeldBy = nullptr;
}

// Raw input: one window of the process at a time.
bool WatchMotionOn(Desk* d, bool watched) {
    winapi::Window hidden = watched ? Hidden(d) : W(d)->hidden;
    return winapi::WatchMouse(hidden, watched);
}

}  // namespace win32
}  // namespace desktop
