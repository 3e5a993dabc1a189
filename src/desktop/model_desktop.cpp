/*
 * Keeps a whole desktop in memory behind the desktop functions: windows, monitors, covers, tray,
 * marks, pointer and a clock of its own. The functions in the model namespace set the scene and
 * schedule changes for later times, and the code under trial then calls the ordinary desktop
 * functions on the same Desk. Time moves only in Wait and Sleep, and Wait alone applies the
 * scheduled changes, so a run does not depend on the real clock. Many calls leave a line in the
 * log, stamped with the model's time, from which the order of actions can be read.
 */
#include "desktop/model_desktop.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "desktop/client_windows.h"

namespace desktop {

// The state shared by both sets of functions. For the active window, the grabbed key and the tray
// command, 0 stands for none.
struct Desk {
    bool windowManager = false;
    Extents frame;
    std::vector<MonitorEntry> monitors;
    std::vector<model::ModelWindow> windows;  // top of the stack first
    // Ids only count up and are not handed out again, so the id of a destroyed window never finds
    // a newer one.
    WindowId nextId = 0x400001;
    std::vector<std::pair<bool, Box>> covers;  // in their order; false: none (no area)
    bool cursorHidden = false;
    bool motionWatched = false;
    bool newWindowsWatched = false;
    WindowId active = 0;
    WindowId terminal = 0;
    bool keyHeldByOther = false;
    uint32_t keyModifiers = 0, key = 0;
    int32_t pointerX = 0, pointerY = 0;
    std::map<std::string, uint32_t> marks;  // name: the holder, 0 for this process
    bool trayPresent = false;
    bool trayShown = false;
    std::string trayTip;
    std::vector<TrayItem> trayItems;
    uint32_t trayCommand = 0;
    bool stopsCaught = false;
    bool stopped = false;
    uint64_t now = 0;
    std::vector<model::Change> changes;  // in the order of their times
    std::vector<std::string> log;
    std::vector<SavedPanel> panels;  // hidden by HidePanels
    RunHearing hearing;              // a movie's run's
};

namespace {

// A line reads like "cursor hidden@250", the number being the model's clock in milliseconds.
void Note(Desk* d, const std::string& what) {
    d->log.push_back(what + "@" + std::to_string(d->now));
}

std::string Text(const Box& b) {
    return std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.width) + "," +
           std::to_string(b.height);
}

}  // namespace

namespace model {

// The caller owns the Desk and gives it back through Close. It starts with one primary monitor, so
// Maximize has a first monitor to measure.
Desk* OpenModel(bool windowManager) {
    Desk* d = new Desk;
    d->windowManager = windowManager;
    MonitorEntry screen;
    screen.primary = true;
    screen.width = 1920;
    screen.height = 1080;
    screen.colorBits = 24;
    SetMonitorName(&screen, "screen", 6);
    d->monitors.push_back(screen);
    return d;
}

// Replaces the list without scheduling any change, so no wait is woken. Maximize reads the first
// entry and needs the list not to be empty.
void SetMonitors(Desk* d, const std::vector<MonitorEntry>& monitors) { d->monitors = monitors; }

void SetTerminal(Desk* d, WindowId terminal) { d->terminal = terminal; }

// Windows already present get the new frame here; with a window manager, later ones take it from
// d->frame in AddWindow. Docks stay frameless.
void SetFrame(Desk* d, const Extents& frame) {
    d->frame = frame;
    for (ModelWindow& w : d->windows) {
        if (!w.facts.dock) w.facts.frame = frame;
    }
}

// The window gets its id only when the change is applied, so its end can be scheduled only from
// inside that change. A destroyAtMs of 0 means it stays.
void AddWindowAt(Desk* d, const std::string& title, const Box& client, uint32_t process,
                 uint64_t atMs, uint64_t destroyAtMs) {
    Schedule(d, Change{atMs, [=](Desk* desk) {
                           WindowId w = AddWindow(desk, title, "MPlayer", client, process);
                           if (destroyAtMs != 0) DestroyAt(desk, w, destroyAtMs);
                       },
                       0, Happened::WindowsChanged});
}

WindowId AddWindow(Desk* d, const std::string& title, const std::string& className,
                   const Box& client, uint32_t process) {
    ModelWindow w;
    w.facts.id = d->nextId++;
    w.facts.title = title;
    w.facts.className = className;
    w.facts.process = process;
    w.facts.shown = true;
    w.facts.client = client;
    if (d->windowManager) w.facts.frame = d->frame;
    // New windows go on top of the stack. The insertion moves the others, so a pointer from Find
    // must not be kept across a call to AddWindow.
    d->windows.insert(d->windows.begin(), w);
    return w.facts.id;
}

WindowId AddPanel(Desk* d, const Box& client) {
    WindowId id = AddWindow(d, "panel", "Tint2", client);
    ModelWindow* panel = Find(d, id);
    panel->facts.dock = true;
    // AddWindow has just given it the ordinary frame; a dock has none.
    panel->facts.frame = Extents{};
    panel->state = {1, 2, 3};  // skip taskbar, skip pager, above
    return id;
}

// Destroyed windows stay in the list with alive unset and count as absent here, which is why
// callers go through Find and check for null.
ModelWindow* Find(Desk* d, WindowId window) {
    for (ModelWindow& w : d->windows) {
        if (w.facts.id == window && w.alive) return &w;
    }
    return nullptr;
}

void Schedule(Desk* d, const Change& change) {
    // The upper bound puts a change behind those of the same time: with 100, 200 and 300 waiting,
    // a new 200 goes between 200 and 300, so equal times run in the order they were scheduled.
    auto at = std::upper_bound(
        d->changes.begin(), d->changes.end(), change,
        [](const Change& a, const Change& b) { return a.atMs < b.atMs; });
    d->changes.insert(at, change);
}

// The window is looked up when the change falls due, not now, so one that is already gone by then
// does no harm.
void DestroyAt(Desk* d, WindowId window, uint64_t atMs) {
    Schedule(d, Change{atMs, [window](Desk* desk) {
                           if (ModelWindow* w = Find(desk, window)) w->alive = false;
                       },
                       window, Happened::Gone});
}

void MaximizeAs(Desk* d, WindowId window, const Box& client) {
    ModelWindow* w = Find(d, window);
    if (w == nullptr || !d->windowManager) return;
    // Only the first maximizing saves the normal box; a second would otherwise overwrite it with
    // the maximized one, and Restore would have nothing to go back to.
    if (!w->maximized) w->normal = w->facts.client;
    w->maximized = true;
    w->facts.client = client;
}

void MinimizeAt(Desk* d, WindowId window, uint64_t atMs) {
    Schedule(d, Change{atMs, [window](Desk* desk) {
                           if (ModelWindow* w = Find(desk, window)) {
                               w->facts.shown = false;
                               w->facts.minimized = true;
                           }
                       },
                       window, Happened::Minimized});
}

// A wait on this window is told Gone, yet the window stays alive: Find still returns it, and the
// next wait does not end at once as it does after DestroyAt.
void WithdrawAt(Desk* d, WindowId window, uint64_t atMs) {
    Schedule(d, Change{atMs, [window](Desk* desk) {
                           if (ModelWindow* w = Find(desk, window)) w->facts.shown = false;
                       },
                       window, Happened::Gone});
}

void RestoreAt(Desk* d, WindowId window, uint64_t atMs) {
    Schedule(d, Change{atMs, [window](Desk* desk) {
                           if (ModelWindow* w = Find(desk, window)) {
                               w->facts.shown = true;
                               w->facts.minimized = false;
                           }
                       },
                       window, Happened::Shown});
}

// The last value marks the change as a rename, which lets Wait report it as WindowsChanged to a
// caller that watches new windows and waits on some other window.
void RenameAt(Desk* d, WindowId window, const std::string& title, uint64_t atMs) {
    Schedule(d, Change{atMs, [window, title](Desk* desk) {
                           if (ModelWindow* w = Find(desk, window)) w->facts.title = title;
                       },
                       window, Happened::Changed, true});
}

// Sets the box directly, as a move from outside: the aspect hint and the maximized state are not
// consulted, and placements does not count it.
void MoveAt(Desk* d, WindowId window, const Box& client, uint64_t atMs) {
    Schedule(d, Change{atMs, [window, client](Desk* desk) {
                           if (ModelWindow* w = Find(desk, window)) w->facts.client = client;
                       },
                       window, Happened::Changed});
}

// The pointer goes a pixel to the right, and motion is told.
void MoveMouseAt(Desk* d, uint64_t atMs) {
    Schedule(d, Change{atMs, [](Desk* desk) { ++desk->pointerX; }, 0, Happened::Motion});
}

// The change names no window, since Wait reports Foreground whichever window it was given.
void ActivateAt(Desk* d, WindowId window, uint64_t atMs) {
    Schedule(d, Change{atMs, [window](Desk* desk) { desk->active = window; }, 0,
                       Happened::Foreground});
}

// There is nothing to apply; the press matters only to a wait that finds a key grabbed, and is
// otherwise used up unseen.
void PressKeyAt(Desk* d, uint64_t atMs) {
    Schedule(d, Change{atMs, [](Desk*) {}, 0, Happened::Hotkey});
}

void HoldKeyAsOther(Desk* d) { d->keyHeldByOther = true; }

void GiveATray(Desk* d) { d->trayPresent = true; }

// The person picks the entry of that label, if the menu has it and it can be picked then.
void PickAt(Desk* d, const std::string& label, uint64_t atMs) {
    Schedule(d, Change{atMs, [label](Desk* desk) {
                           const TrayTarget* owner = desk->hearing.tray;
                           // The owner's callback runs before the items are searched, so if it
                           // sets a new menu through SetTrayMenu, the pick is made from that one.
                           if (owner != nullptr && owner->opening != nullptr) {
                               owner->opening(owner->user);
                           }
                           for (const TrayItem& item : desk->trayItems) {
                               // A disabled or absent label leaves trayCommand as it was; if that
                               // is 0, Wait passes over the pick, though the log still has it.
                               if (item.label == label && item.enabled) desk->trayCommand = item.command;
                           }
                           Note(desk, "picked " + label);
                       },
                       0, Happened::TrayCommand});
}

const std::vector<TrayItem>& TrayMenu(Desk* d) { return d->trayItems; }
bool TrayShown(Desk* d) { return d->trayShown; }

// The process must not be 0, because a mark held by 0 reads as this process's own.
void HoldMarkAsOther(Desk* d, const std::string& name, uint32_t process) {
    d->marks[name] = process;
}

void SetPointer(Desk* d, int32_t x, int32_t y) {
    d->pointerX = x;
    d->pointerY = y;
}

void StopAt(Desk* d, uint64_t atMs) {
    // Whether the stop counts is decided when it falls due: CatchStops must have been called by
    // then, or it passes without effect.
    Schedule(d, Change{atMs, [](Desk* desk) { desk->stopped = desk->stopsCaught; }, 0,
                       Happened::Stop});
}

// Slots without an area are left out, so a position in the result need not be the cover's index:
// with slot 0 empty, the box of slot 1 comes first.
std::vector<Box> Covers(Desk* d) {
    std::vector<Box> boxes;
    for (const auto& cover : d->covers) {
        if (cover.first) boxes.push_back(cover.second);
    }
    return boxes;
}

bool CursorHidden(Desk* d) { return d->cursorHidden; }
bool MotionWatched(Desk* d) { return d->motionWatched; }
const std::vector<std::string>& Log(Desk* d) { return d->log; }

}  // namespace model

// Opens with a window manager; a desk without one comes from OpenModel(false).
Desk* Open(FILE*) { return model::OpenModel(true); }
void Close(Desk* d) { delete d; }

bool HasWindowManager(Desk* d) { return d->windowManager; }
bool HasSystemTray(Desk* d) { return d->trayPresent; }

bool ShowTrayIcon(Desk* d, const std::string& tip) {
    if (!d->trayPresent) return false;
    d->trayShown = true;
    d->trayTip = tip;
    return true;
}

bool TrayIconShown(Desk* d) { return d->trayShown; }

void SetTrayMenu(Desk* d, const std::vector<TrayItem>& items) { d->trayItems = items; }
void SetTrayTip(Desk* d, const std::string& tip) { d->trayTip = tip; }

// Taking the command clears it, so each pick is acted on once and a second call gives 0.
uint32_t TakeTrayCommand(Desk* d) {
    uint32_t command = d->trayCommand;
    d->trayCommand = 0;
    return command;
}

void RemoveTrayIcon(Desk* d) { d->trayShown = false; }
// Needs no CatchStops, unlike a stop from StopAt. The next Wait returns Stop before it applies any
// change.
void RequestStop(Desk* d) { d->stopped = true; }

// Gives copies in stacking order, top first. Hidden and minimized windows are included with shown
// unset, so callers must look at that themselves.
std::vector<WindowFacts> ClientWindows(Desk* d) {
    std::vector<WindowFacts> facts;
    for (const model::ModelWindow& w : d->windows) {
        if (w.alive) facts.push_back(w.facts);
    }
    return facts;
}

WindowId FindPlayer(Desk* d, const PlayerQuery& query, std::string* title) {
    return FindPlayerAmong(ClientWindows(d), query, d->terminal, title);
}

bool Facts(Desk* d, WindowId window, WindowFacts* facts) {
    const model::ModelWindow* w = model::Find(d, window);
    if (w == nullptr) return false;
    *facts = w->facts;
    return true;
}

bool PlaceClient(Desk* d, WindowId window, const Box& client) {
    model::ModelWindow* w = model::Find(d, window);
    if (w == nullptr || client.width <= 0 || client.height <= 0) return false;
    // openbox holds a maximized window where it is.
    if (w->maximized) {
        Note(d, "placement of a maximized window ignored");
        // True although nothing moved: a caller that must know where the window ended up has to
        // read its facts again.
        return true;
    }
    Box placed = client;
    // openbox keeps the shape that the window's aspect hints fix (1200 x 400 asked of a 16:9
    // client gives 1200 x 675); without a window manager nobody does.
    if (d->windowManager && w->aspectHint) {
        const Box& was = w->facts.client;
        // The shape is that of the current client: 1280 x 720 asked to be 1200 x 400 becomes 1200
        // x 675. The product is taken in 64 bits, and the current width is the divisor, so a
        // window with the hint needs one above 0.
        placed.height = int32_t(int64_t(client.width) * was.height / was.width);
    }
    w->facts.client = placed;
    ++w->placements;
    Note(d, "placed " + Text(placed));
    return true;
}

bool Maximized(Desk* d, WindowId window) {
    model::ModelWindow* w = model::Find(d, window);
    return w != nullptr && w->maximized;
}

// The two states are undone one after the other, so a window minimized while maximized comes back
// shown and in its normal box from a single call.
void Restore(Desk* d, WindowId window) {
    model::ModelWindow* w = model::Find(d, window);
    if (w == nullptr) return;
    if (w->facts.minimized) {
        w->facts.minimized = false;
        w->facts.shown = true;
        Note(d, "restored from minimized");
    }
    if (w->maximized) {
        w->maximized = false;
        w->facts.client = w->normal;
        Note(d, "restored from maximized");
    }
}

void Maximize(Desk* d, WindowId window) {
    model::ModelWindow* w = model::Find(d, window);
    if (w == nullptr || !d->windowManager) return;
    // The work area of the first monitor, as openbox gives it less its frame.
    const MonitorEntry& m = d->monitors.front();
    // With a frame of 1 left and right, 20 on top and 5 below, a 1920 x 1080 monitor at 0,0 gives
    // a client of 1918 x 1055 at 1,20. Panels take nothing off this area.
    model::MaximizeAs(d, window,
                      Box{m.x + d->frame.left, m.y + d->frame.top,
                          m.width - d->frame.left - d->frame.right,
                          m.height - d->frame.top - d->frame.bottom});
    Note(d, "maximized");
}

// Must come before TakeFrameOff, which overwrites the hints. A missing window still gives true,
// with only the id filled in.
bool ReadFrame(Desk* d, WindowId window, SavedFrame* saved) {
    *saved = SavedFrame{};
    saved->window = window;
    if (model::ModelWindow* w = model::Find(d, window)) {
        saved->had = w->hasHints;
        std::memcpy(saved->hints, w->hints, sizeof w->hints);
    }
    return true;
}

bool TakeFrameOff(Desk* d, const SavedFrame& saved) {
    model::ModelWindow* w = model::Find(d, saved.window);
    if (w == nullptr) return false;
    // Without hints the stored words may be left from earlier, so they are cleared before a bit is
    // added to the first.
    if (!w->hasHints) std::memset(w->hints, 0, sizeof w->hints);
    w->hasHints = true;
    // Other bits already set in the first word are kept.
    w->hints[0] |= 2;
    w->hints[2] = 0;
    w->facts.frame = Extents{};  // the window manager takes the frame away at once
    Note(d, "frame off");
    return true;
}

void PutFrameBack(Desk* d, const SavedFrame& saved) {
    model::ModelWindow* w = model::Find(d, saved.window);
    if (w == nullptr) return;
    w->hasHints = saved.had;
    std::memcpy(w->hints, saved.hints, sizeof w->hints);
    // The frame comes from the desk's current extents, not from the saved record, which supplies
    // only the hints.
    if (d->windowManager) w->facts.frame = d->frame;
    Note(d, saved.had ? "frame hints back" : "frame hints deleted");
}

bool ReadMonitors(Desk* d, MonitorSet* set, FILE*) {
    *set = MonitorSet{};
    set->monitors = d->monitors;
    // Works on the copied list, so it has to follow the assignment, and the desk's own monitors
    // stay as they were set.
    SurroundMonitors(set);
    return true;
}

bool SetCover(Desk* d, size_t index, const Box& box) {
    // Grows with empty slots, so covers may be set in any order of index.
    if (d->covers.size() <= index) d->covers.resize(index + 1);
    auto& cover = d->covers[index];
    // XCreateWindow refuses a side of 0: nothing covers such a box.
    const bool area = box.width > 0 && box.height > 0;
    // The old box is still needed for the log, so the slot is overwritten only afterwards. An
    // empty slot given a box without area logs nothing.
    if (cover.first) {
        Note(d, area ? "cover moved " + Text(cover.second) + " to " + Text(box)
                     : "cover gone " + Text(cover.second));
    } else if (area) {
        Note(d, "cover " + Text(box));
    }
    cover = {area, box};
    return true;
}

bool PrepareCovers(Desk*) { return true; }

// Covers from index count onwards go, and each one that had an area is logged first. A count
// beyond the present size changes nothing.
void TrimCovers(Desk* d, size_t count) {
    for (size_t i = count; i < d->covers.size(); ++i) {
        if (d->covers[i].first) Note(d, "cover gone " + Text(d->covers[i].second));
    }
    if (d->covers.size() > count) d->covers.resize(count);
}

CoverMended MendCover(Desk*, size_t, const Box&) { return CoverMended::Untouched; }

bool IsCover(Desk*, WindowId) { return false; }  // no cover is a client window

// Only logged, as is the step behind a window: covers have no place in the window stack here.
void RaiseCovers(Desk* d) { Note(d, "covers raised"); }

void StepCoversBehind(Desk* d, WindowId window) {
    Note(d, "covers behind " + std::to_string(window));
}

WindowId ActiveWindow(Desk* d) { return d->active; }

// Does nothing without a window manager. No Foreground change is scheduled, so a wait is not woken
// by the program's own activation as it is by ActivateAt.
void Activate(Desk* d, WindowId window) {
    if (!d->windowManager) return;
    d->active = window;
    Note(d, "activated " + std::to_string(window));
}

bool HidePanel(Desk* d, const WindowFacts& panel, SavedPanel* saved) {
    model::ModelWindow* w = model::Find(d, panel.id);
    if (w == nullptr) return false;
    saved->id = panel.id;
    saved->client = panel.client;
    // Copied before the clear below, since this is then the only record of the state that
    // ShowPanel can put back.
    saved->state = w->state;
    w->facts.shown = false;
    if (d->windowManager) w->state.clear();  // openbox drops it with the unmap
    Note(d, "panel hidden");
    return true;
}

// The list belongs to the Desk, so the pointer is good until Close. HidePanel and ShowPanel do not
// touch it; the caller adds and removes entries.
std::vector<SavedPanel>* HiddenPanels(Desk* d) { return &d->panels; }

void ShowPanel(Desk* d, const SavedPanel& saved) {
    model::ModelWindow* w = model::Find(d, saved.id);
    if (w == nullptr) return;
    w->state = saved.state;
    w->facts.shown = true;
    w->facts.client = saved.client;
    Note(d, "panel shown");
}

// Goes by the windows themselves, without any SavedPanel: every live dock that is not shown is
// shown again. Its state and box are left as they are, and the result is the number shown.
int ShowHiddenPanels(Desk* d) {
    int shown = 0;
    for (model::ModelWindow& w : d->windows) {
        if (w.alive && w.facts.dock && !w.facts.shown) {
            w.facts.shown = true;
            ++shown;
        }
    }
    return shown;
}

// As XFixes keeps it: hidden once for this client, however often it asks.
bool HideCursor(Desk* d) {
    if (!d->cursorHidden) Note(d, "cursor hidden");
    d->cursorHidden = true;
    return true;
}

void ShowCursor(Desk* d) {
    if (!d->cursorHidden) return;
    d->cursorHidden = false;
    Note(d, "cursor shown");
}

// Unwatched motion still moves the pointer and is used up by Wait; it just does not end the wait.
bool WatchMotion(Desk* d, bool watched) {
    if (watched != d->motionWatched) Note(d, watched ? "motion watched" : "motion not watched");
    d->motionWatched = watched;
    return true;
}
void WatchNewWindows(Desk* d, bool watched) { d->newWindowsWatched = watched; }

// A virtualKey of 0 would read as no key held, both in ReleaseKey and in Wait. A second grab
// replaces the first.
bool GrabKey(Desk* d, uint32_t modifiers, uint32_t virtualKey) {
    if (d->keyHeldByOther) return false;
    d->keyModifiers = modifiers;
    d->key = virtualKey;
    Note(d, "key grabbed");
    return true;
}

void ReleaseKey(Desk* d) {
    if (d->key == 0) return;
    d->key = 0;
    Note(d, "key released");
}

bool PointerAt(Desk* d, int32_t* x, int32_t* y) {
    *x = d->pointerX;
    *y = d->pointerY;
    return true;
}

// Gives 0 both for a free mark and for one this process holds, so it tells only whether another
// process has it.
uint32_t MarkHolder(Desk* d, const std::string& name) {
    auto it = d->marks.find(name);
    return it == d->marks.end() ? 0 : it->second;
}

// A result of 0 means the mark is now ours; anything else is the process that holds it. Claiming a
// mark twice succeeds both times.
uint32_t ClaimMark(Desk* d, const std::string& name) {
    if (uint32_t holder = MarkHolder(d, name)) return holder;
    d->marks[name] = 0;
    Note(d, "mark " + name);
    return 0;
}

void ReleaseMark(Desk* d, const std::string& name) {
    auto it = d->marks.find(name);
    // Another process's mark stays in place; only a holder of 0 may be erased.
    if (it == d->marks.end() || it->second != 0) return;
    d->marks.erase(it);
    Note(d, "mark released " + name);
}

bool CatchStops(Desk* d) {
    d->stopsCaught = true;
    return true;
}
void LetStopsGo(Desk*) {}
bool StopCaught(Desk* d) { return d->stopped; }

// Applies due changes one by one until one concerns the caller, and returns its meaning. The
// others take effect and are dropped without being told. A negative timeout has no limit, and 0
// takes only what is already due.
Happened Wait(Desk* d, WindowId window, int32_t timeoutMs) {
    for (;;) {
        if (d->stopped) return Happened::Stop;
        // Checked before the queue, so every wait on a destroyed window returns at once and leaves
        // the clock where it is.
        if (window != 0 && model::Find(d, window) == nullptr) return Happened::Gone;
        const bool limited = timeoutMs >= 0;
        const uint64_t end = limited ? d->now + uint64_t(timeoutMs) : 0;
        // A change due exactly at the end still counts; only a later one lets the wait run out and
        // stays queued.
        if (d->changes.empty() || (limited && d->changes.front().atMs > end)) {
            if (!limited) {
                // Nothing will ever come: the test would hang.
                Note(d, "waits for ever");
                d->stopped = true;
                return Happened::Stop;
            }
            d->now = end;
            return Happened::Nothing;
        }
        // Copied and taken off the queue before it is applied, because apply may itself schedule
        // changes and so move the elements of the vector.
        model::Change change = d->changes.front();
        d->changes.erase(d->changes.begin());
        if (change.atMs > d->now) {
            // The time used comes off the timeout, so the end stays put: from 0 with 500 ms, an
            // unwatched motion at 200 leaves 300 ms, still ending at 500. A change overdue after
            // Sleep costs nothing, and the clock does not go back.
            if (limited) timeoutMs -= int32_t(change.atMs - d->now);
            d->now = change.atMs;
        }
        change.apply(d);
        if (change.meaning == Happened::Stop && d->stopped) return Happened::Stop;
        if (change.meaning == Happened::Motion && d->motionWatched) return Happened::Motion;
        if (change.meaning == Happened::Hotkey && d->key != 0) return Happened::Hotkey;
        // A rename of the awaited window is left to the last test, which reports it as Changed.
        if ((change.meaning == Happened::WindowsChanged ||
             (change.renamed && change.window != window)) &&
            d->newWindowsWatched) {
            return Happened::WindowsChanged;
        }
        if (change.meaning == Happened::TrayCommand && d->trayCommand != 0)
            return Happened::TrayCommand;
        if (change.meaning == Happened::ScreensChanged || change.meaning == Happened::Foreground)
            return change.meaning;
        // The change must name a window, or a wait on window 0 would match every change that names
        // none.
        if (change.window != 0 && change.window == window) return change.meaning;
    }
}

uint64_t NowMs(Desk* d) { return d->now; }

// The caller fills this in place; PickAt reads its tray member to find the callback to run.
RunHearing* HearingOf(Desk* d) { return &d->hearing; }

// The clock moves on; what falls due meanwhile is told by the next wait, as the X server keeps
// its events for the next read.
void Sleep(Desk* d, uint32_t milliseconds) { d->now += milliseconds; }

bool CursorHidden(Desk* d) { return d->cursorHidden; }

bool Guarded(Desk*) { return false; }  // the model's changes need none

}  // namespace desktop
