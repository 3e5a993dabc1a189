// desktop: a model of an X11 desktop for the tests, as the X server and openbox behave (measured
// under Xvfb): with a window manager a placed client lands where it was asked, framed by its
// extents, and its size follows the window's aspect hints; without one a move applies as it is
// and there are no frames. An unmap of a panel drops its _NET_WM_STATE. Changes are scheduled
// on the model's clock, which a wait moves on to the next one.
#pragma once

#include <functional>
#include <vector>

#include "desktop/desktop.h"

namespace desktop {
namespace model {

struct ModelWindow {
    WindowFacts facts;
    bool aspectHint = false;          // the window manager keeps the client's shape
    bool alive = true;
    bool hasHints = false;            // _MOTIF_WM_HINTS
    uint64_t hints[5] = {};
    std::vector<uint64_t> state;      // _NET_WM_STATE
    bool maximized = false;           // as the window manager keeps it: it takes no placement
    Box normal;                       // the client before it was maximized
    int placements = 0;               // PlaceClient calls
};

// A change at a time on the model's clock; what it means to a wait on that window.
struct Change {
    uint64_t atMs = 0;
    std::function<void(Desk*)> apply;
    WindowId window = 0;  // 0: to every wait
    Happened meaning = Happened::Nothing;
    bool renamed = false;  // heard by waits that watch new windows too, as X11's are
};

// A new model desktop: one monitor of 1920 x 1080 unless monitors are set.
Desk* OpenModel(bool windowManager);
void SetMonitors(Desk* desk, const std::vector<MonitorEntry>& monitors);
// The window manager's frame for every window it frames (openbox's: 1, 1, 20, 5).
void SetFrame(Desk* desk, const Extents& frame);
// The terminal Velmora runs in (as $WINDOWID names it to the X11 desktop).
void SetTerminal(Desk* desk, WindowId terminal);

// A shown window with its client at box; gives its id.
WindowId AddWindow(Desk* desk, const std::string& title, const std::string& className,
                   const Box& client, uint32_t process = 0);
WindowId AddPanel(Desk* desk, const Box& client);
// A window made and mapped at a time (destroyed at another, unless 0).
void AddWindowAt(Desk* desk, const std::string& title, const Box& client, uint32_t process,
                 uint64_t atMs, uint64_t destroyAtMs);
ModelWindow* Find(Desk* desk, WindowId window);
// The window maximized by the window manager, its client there (the normal one kept).
void MaximizeAs(Desk* desk, WindowId window, const Box& client);

void Schedule(Desk* desk, const Change& change);
// The usual changes: the window destroyed, minimized, restored, renamed; the pointer moved; a
// signal.
void DestroyAt(Desk* desk, WindowId window, uint64_t atMs);
void MinimizeAt(Desk* desk, WindowId window, uint64_t atMs);
void RestoreAt(Desk* desk, WindowId window, uint64_t atMs);
// Unmapped by its owner, not minimized: withdrawn, which the X11 desktop's wait tells as Gone
// (WM_STATE Withdrawn, or any unmap without a window manager); RestoreAt maps it again.
void WithdrawAt(Desk* desk, WindowId window, uint64_t atMs);
// The window's title changed by its owner (a PropertyNotify of _NET_WM_NAME: Changed to a wait
// on it; to others WindowsChanged while new windows are watched, else nothing).
void RenameAt(Desk* desk, WindowId window, const std::string& title, uint64_t atMs);
// The window's client moved there by someone else (the person, the window manager): Changed to
// a wait on it.
void MoveAt(Desk* desk, WindowId window, const Box& client, uint64_t atMs);
void MoveMouseAt(Desk* desk, uint64_t atMs);
// The grabbed key pressed (nothing when none is grabbed); another client holding every key.
void PressKeyAt(Desk* desk, uint64_t atMs);
void HoldKeyAsOther(Desk* desk);
// A notification area; the person picking a menu entry by its label; what the menu holds.
void GiveATray(Desk* desk);
void PickAt(Desk* desk, const std::string& label, uint64_t atMs);
const std::vector<TrayItem>& TrayMenu(Desk* desk);
bool TrayShown(Desk* desk);
// Another Velmora's mark (its process id).
void HoldMarkAsOther(Desk* desk, const std::string& name, uint32_t process);
void SetPointer(Desk* desk, int32_t x, int32_t y);
// The person brings that window forward (0: none is active).
void ActivateAt(Desk* desk, WindowId window, uint64_t atMs);
void StopAt(Desk* desk, uint64_t atMs);

// What the run did to the desktop.
std::vector<Box> Covers(Desk* desk);
bool CursorHidden(Desk* desk);
bool MotionWatched(Desk* desk);
// Each cover shown, moved ("cover moved OLD to NEW") or removed, each panel, cursor and frame
// change, as "what@ms".
const std::vector<std::string>& Log(Desk* desk);

}  // namespace model
}  // namespace desktop
