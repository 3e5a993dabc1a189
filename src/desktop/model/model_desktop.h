// desktop: the model, the one fake at the desktop layer that the shared runs' tests run on. It
// behaves as an X server with openbox does (measured under Xvfb): with a window manager a placed
// client lands where it was asked, framed by its extents, and its size follows the window's
// aspect hints; without one a move applies as it is and there are no frames. An unmap of a
// panel drops its _NET_WM_STATE. Changes are scheduled on the model's clock, which a wait
// moves on to the next one; what it did is kept in its log, and a wait that could never end is
// a fault the test sees.
#pragma once

#include <functional>
#include <string>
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
    int placements = 0;               // placements asked for
};

// A change at a time on the model's clock; what it means to the waits (for the watched
// player's window when window is it; to every wait that tells it otherwise).
struct Change {
    uint64_t atMs = 0;
    std::function<void(Desk*)> apply;
    WindowId window = 0;
    Happened meaning = Happened::Nothing;
    // Heard by waits that watch new windows too, as X11's are: a rename (PropertyNotify), a
    // map (MapNotify).
    bool heardAsNewWindow = false;
    // A window destroyed whose process lives on: no end to a desktop that waits on processes.
    bool processLives = false;
};

// A new model desktop: one monitor of 1920 x 1080 unless monitors are set.
Desk* OpenModel(bool windowManager);
// Where it matters, the model can behave as a desktop that tells less does: as Wine, which tells
// a process nothing of another's windows (no change of the player's comes but its end, as the
// end of its process that Windows waits on, and the desktop says so in its capabilities as the
// Windows backend there does), and as a shell that shows its panels again by itself (hidden
// again at each call; ShowPanelAt).
struct Profile {
    bool playerTold = true;
    bool panelsComeBack = false;
};
void SetProfile(Desk* desk, const Profile& profile);
// The shell shows a hidden panel again, and says so where it is told.
void ShowPanelAt(Desk* desk, WindowId panel, uint64_t atMs);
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
// Destroyed by its process, which lives on (a player that makes its window anew).
void DestroyKeepingProcessAt(Desk* desk, WindowId window, uint64_t atMs);
void MinimizeAt(Desk* desk, WindowId window, uint64_t atMs);
void RestoreAt(Desk* desk, WindowId window, uint64_t atMs);
// Unmapped by its owner, not minimized: withdrawn (WM_STATE Withdrawn); RestoreAt maps it
// again, which a wait that watches new windows hears of any window (MapNotify).
void WithdrawAt(Desk* desk, WindowId window, uint64_t atMs);
// The window's title changed by its owner (a PropertyNotify of _NET_WM_NAME: told as the
// player's rename to a wait on it; to others as a window changed while new windows are
// watched, else not at all).
void RenameAt(Desk* desk, WindowId window, const std::string& title, uint64_t atMs);
// The window's client moved there by someone else (the person, the window manager).
void MoveAt(Desk* desk, WindowId window, const Box& client, uint64_t atMs);
void MoveMouseAt(Desk* desk, uint64_t atMs);
// The grabbed key pressed (nothing when none is grabbed); another client holding every key.
void PressKeyAt(Desk* desk, uint64_t atMs);
void HoldKeyAsOther(Desk* desk);
// A notification area; the person clicking the icon and picking a menu entry by its label;
// what the menu held when it last opened.
void GiveATray(Desk* desk);
void PickAt(Desk* desk, const std::string& label, uint64_t atMs);
const std::vector<TrayItem>& TrayMenu(Desk* desk);
bool TrayShown(Desk* desk);
const std::string& TrayTip(Desk* desk);
// Another Velmora's mark (its process id); the names the marks go by, as on X11.
void HoldMarkAsOther(Desk* desk, const Mark& mark, uint32_t process);
// That other Velmora's process ends at a time: the server drops the marks it held (told to no
// other client).
void EndOtherAt(Desk* desk, uint32_t process, uint64_t atMs);
std::string MarkName(const Mark& mark);
void SetPointer(Desk* desk, int32_t x, int32_t y);
// The person brings that window forward (0: none is active).
void ActivateAt(Desk* desk, WindowId window, uint64_t atMs);
void StopAt(Desk* desk, uint64_t atMs);

// What the run did to the desktop.
std::vector<Box> Padding(Desk* desk);
bool CursorHidden(Desk* desk);
bool MotionWatched(Desk* desk);
// Each padding window shown, moved ("padding moved OLD to NEW") or removed, each panel,
// cursor and frame change, the guard's start and end, as "what@ms".
const std::vector<std::string>& Log(Desk* desk);
// How many padding windows were made so far; the window the padding is just below (0: above
// everything).
int PaddingWindowsMade(Desk* desk);
WindowId PaddingBehind(Desk* desk);
bool KeyGrabbed(Desk* desk);
// Whether a guard holds the run's changes (started with the first, ended by EndChanges).
bool Guarded(Desk* desk);
// What could never have happened on a real desktop: a wait with no limit that nothing could
// end, the clock at a stand for ever. Empty when all went well.
const std::vector<std::string>& Faults(Desk* desk);

}  // namespace model
}  // namespace desktop
