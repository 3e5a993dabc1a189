// The model's backend: the entries of the desktop layer, as an X server with openbox answers
// them.
#include <cstring>
#include <string>

#include "desktop/model/model_state.h"

namespace desktop {
namespace model {

namespace {

// ---- The backend's entries

void CloseModel(Desk* d) { delete M(d); }

// As the X server tells every client of every window; a desktop that tells less says so as the
// Windows backend does under Wine: a look now and then, and at the players every second.
Capabilities CapabilitiesOf(Desk* d) {
    const Profile& profile = M(d)->profile;
    Capabilities can;
    can.playerChangesSure = profile.playerTold;
    can.looksEveryMs = profile.playerTold && !profile.panelsComeBack ? -1 : 5000;
    can.playersLookMs = profile.playerTold ? 5000 : 1000;
    return can;
}

uint64_t NowOf(Desk* d) { return M(d)->now; }

// Whether a change is told to the waits as they watch now, and as what; posted if so.
bool Tell(Desk* d, const Change& change) {
    State* m = M(d);
    switch (change.meaning) {
    case Happened::Nothing: return false;
    case Happened::Stop: return m->stopped;
    case Happened::Motion:
        if (!m->motionWatched) return false;
        break;
    case Happened::Hotkey:
        if (m->key == 0) return false;
        break;
    case Happened::ForegroundChanged:
        if (!m->deskWatched) return false;
        break;
    case Happened::WindowsChanged:
        if (!m->newWindowsWatched) return false;
        break;
    case Happened::ScreensChanged:
    case Happened::TrayClicked: break;
    case Happened::PanelShown: break;
    default:
        // The watched player's, where the desktop tells them; a rename of another window is
        // heard while new windows are.
        if (change.window != 0 && change.window == m->watched) {
            if (m->profile.playerTold) break;
            // Of the player only its end is told, as its process's (Windows waits on it).
            if (FindIn(m, change.window) != nullptr || change.processLives) return false;
            Post(d, Happened::PlayerEnded, change.window);
            return true;
        }
        if (change.heardAsNewWindow && m->newWindowsWatched) {
            Post(d, Happened::WindowsChanged, change.window);
            return true;
        }
        return false;
    }
    Post(d, Event{change.meaning, change.window});
    return true;
}

void WaitOf(Desk* d, int32_t timeoutMs, bool) {
    State* m = M(d);
    const bool limited = timeoutMs >= 0;
    const uint64_t end = limited ? m->now + uint64_t(timeoutMs) : 0;
    const uint64_t from = m->now;
    // What came while the run slept is read first, as from the server's queue.
    bool told = false;
    for (const Change& change : m->untold) told = Tell(d, change) || told;
    m->untold.clear();
    for (; !told;) {
        if (Stopped(d) != Stop::NotAsked) break;
        if (m->changes.empty() || (limited && m->changes.front().atMs > end)) {
            if (!limited) {
                // Nothing will ever come: the test would hang.
                m->faults.push_back("a wait with no limit for what never comes at " +
                                    std::to_string(m->now) + " ms");
                Note(m, "waits for ever");
                m->stopped = true;
                break;
            }
            if (end > m->now) m->now = end;
            break;
        }
        Change change = m->changes.front();
        m->changes.erase(m->changes.begin());
        if (change.atMs > m->now) m->now = change.atMs;
        change.apply(d);
        if (Tell(d, change)) break;
    }
    // A run that waits again and again with the clock at a stand never ends.
    m->standingStill = m->now == from && d->happened.empty() ? m->standingStill + 1 : 0;
    if (m->standingStill >= kStandStillWaits) {
        m->faults.push_back("waits that never let the clock move, at " + std::to_string(m->now) +
                            " ms");
        m->stopped = true;
    }
}

// The clock moves on and what falls due meanwhile happens; it is told by the next wait, as the
// X server keeps its events for the next read.
void SleepOf(Desk* d, uint32_t milliseconds) {
    State* m = M(d);
    const uint64_t end = m->now + milliseconds;
    while (!m->changes.empty() && m->changes.front().atMs <= end) {
        Change change = m->changes.front();
        m->changes.erase(m->changes.begin());
        if (change.atMs > m->now) m->now = change.atMs;
        change.apply(d);
        m->untold.push_back(change);
    }
    m->now = end;
}

uint32_t WatchPlayerOf(Desk* d, WindowId player) {
    M(d)->watched = player;
    const ModelWindow* w = FindIn(M(d), player);
    return w != nullptr ? w->facts.process : 0;
}

void WatchDeskOf(Desk* d, bool watched) { M(d)->deskWatched = watched; }
void WatchNewWindowsOf(Desk* d, bool watched) { M(d)->newWindowsWatched = watched; }

bool WatchMotionOf(Desk* d, bool watched) {
    State* m = M(d);
    if (watched != m->motionWatched) Note(m, watched ? "motion watched" : "motion not watched");
    m->motionWatched = watched;
    return true;
}

bool CatchStopsOf(Desk* d) {
    ++M(d)->stopsCaught;
    return true;
}

void LetStopsGoOf(Desk* d) {
    if (M(d)->stopsCaught > 0) --M(d)->stopsCaught;
}

Stop StoppedOf(Desk* d) { return M(d)->stopped ? Stop::Asked : Stop::NotAsked; }

std::vector<WindowFacts> ClientWindowsOf(Desk* d) {
    std::vector<WindowFacts> facts;
    for (const ModelWindow& w : M(d)->windows) {
        if (w.alive) facts.push_back(w.facts);
    }
    return facts;
}

bool FactsOf(Desk* d, WindowId window, WindowFacts* facts) {
    const ModelWindow* w = FindIn(M(d), window);
    if (w == nullptr) return false;
    *facts = w->facts;
    return true;
}

std::string TitleOf(Desk* d, WindowId window) {
    const ModelWindow* w = FindIn(M(d), window);
    return w != nullptr ? w->facts.title : std::string();
}

WindowId FindPlayerOf(Desk* d, const PlayerQuery& query, std::string* title) {
    return FindPlayerAmong(ClientWindowsOf(d), query, M(d)->terminal, title);
}

uint32_t InstanceOf(Desk* d, WindowId window) { return FindIn(M(d), window) != nullptr ? 1 : 0; }
bool ExistsOf(Desk* d, WindowId window) { return FindIn(M(d), window) != nullptr; }

bool MinimizedOf(Desk* d, WindowId window) {
    const ModelWindow* w = FindIn(M(d), window);
    return w != nullptr && w->facts.minimized;
}

bool VisibleOf(Desk* d, WindowId window) {
    const ModelWindow* w = FindIn(M(d), window);
    return w != nullptr && w->facts.shown;
}

bool MaximizedOf(Desk* d, WindowId window) {
    const ModelWindow* w = FindIn(M(d), window);
    return w != nullptr && w->maximized;
}

void RestoreOf(Desk* d, WindowId window) {
    State* m = M(d);
    ModelWindow* w = FindIn(m, window);
    if (w == nullptr) return;
    if (w->facts.minimized) {
        w->facts.minimized = false;
        w->facts.shown = true;
        Note(m, "restored from minimized");
    }
    if (w->maximized) {
        w->maximized = false;
        w->facts.client = w->normal;
        Note(m, "restored from maximized");
    }
}

void MaximizeOf(Desk* d, WindowId window) {
    State* m = M(d);
    if (FindIn(m, window) == nullptr || !m->windowManager) return;
    // The work area of the first monitor, as openbox gives it less its frame.
    const MonitorEntry& first = m->monitors.front();
    MaximizeAs(d, window,
               Box{first.x + m->frame.left, first.y + m->frame.top,
                   first.width - m->frame.left - m->frame.right,
                   first.height - m->frame.top - m->frame.bottom});
    Note(m, "maximized");
}

WindowId ActiveWindowOf(Desk* d) { return M(d)->active; }

void ActivateOf(Desk* d, WindowId window) {
    State* m = M(d);
    if (!m->windowManager) return;
    m->active = window;
    Note(m, "activated " + std::to_string(window));
}

bool IsPanelOf(Desk* d, WindowId window) {
    const ModelWindow* w = FindIn(M(d), window);
    return w != nullptr && w->facts.dock;
}

Own OwnWindowOf(Desk* d, WindowId window) {
    for (const PaddingWindow& p : M(d)->padding) {
        if (p.shown && p.id == window) return Own::Padding;
    }
    return Own::NotOurs;
}

// Asked for the client at box: openbox holds a maximized window where it is, and keeps the
// shape that the window's aspect hints fix (1200 x 400 asked of a 16:9 client gives
// 1200 x 675); without a window manager nobody does.
bool PlaceClient(Desk* d, WindowId window, const Box& client) {
    State* m = M(d);
    ModelWindow* w = FindIn(m, window);
    if (w == nullptr || client.width <= 0 || client.height <= 0) return false;
    if (w->maximized) {
        Note(m, "placement of a maximized window ignored");
        return true;
    }
    Box placed = client;
    if (m->windowManager && w->aspectHint) {
        const Box& was = w->facts.client;
        placed.height = int32_t(int64_t(client.width) * was.height / was.width);
    }
    w->facts.client = placed;
    ++w->placements;
    Note(m, "placed " + Text(placed));
    return true;
}

PlayerMeasure MeasureWindowOf(Desk* d, WindowId window) {
    WindowFacts facts;
    return FactsOf(d, window, &facts) ? MeasureOfClient(facts) : PlayerMeasure{};
}

bool MoveWindowOf(Desk* d, WindowId window, const OuterRect& outer, bool) {
    WindowFacts facts;
    return FactsOf(d, window, &facts) && PlaceClient(d, window, ClientForOuter(facts, outer));
}

bool ReadFrameOf(Desk* d, WindowId window, SavedFrame* saved) {
    *saved = SavedFrame{};
    saved->window = window;
    if (ModelWindow* w = FindIn(M(d), window)) {
        saved->had = w->hasHints;
        std::memcpy(saved->hints, w->hints, sizeof w->hints);
    }
    return true;
}

// As X11's guard: started by the first change that the server would not undo were the run
// killed (a frame's hints, a panel unmapped), ended when the run's changes are back.
void Guard(State* m) {
    if (m->guarded) return;
    m->guarded = true;
    Note(m, "guard started");
}

bool TakeFrameOffOf(Desk* d, const SavedFrame& saved) {
    State* m = M(d);
    ModelWindow* w = FindIn(m, saved.window);
    if (w == nullptr) return false;
    if (!w->hasHints) std::memset(w->hints, 0, sizeof w->hints);
    w->hasHints = true;
    w->hints[0] |= 2;
    w->hints[2] = 0;
    Guard(m);
    w->facts.frame = Extents{};  // the window manager takes the frame away at once
    Note(m, "frame off");
    return true;
}

FrameBack PutFrameBackOf(Desk* d, const SavedFrame& saved) {
    State* m = M(d);
    ModelWindow* w = FindIn(m, saved.window);
    if (w == nullptr) return FrameBack::Back;
    w->hasHints = saved.had;
    std::memcpy(w->hints, saved.hints, sizeof w->hints);
    if (m->windowManager) w->facts.frame = m->frame;
    Note(m, saved.had ? "frame hints back" : "frame hints deleted");
    return FrameBack::Back;
}

bool ReadMonitorsOf(Desk* d, MonitorSet* set, FILE*) {
    *set = MonitorSet{};
    set->monitors = M(d)->monitors;
    SurroundMonitors(set);
    return true;
}

bool PointerAtOf(Desk* d, int32_t* x, int32_t* y) {
    *x = M(d)->pointerX;
    *y = M(d)->pointerY;
    return true;
}

// A box of no area is covered by nothing, as XCreateWindow refuses a side of 0.
bool SetPaddingWindowOf(Desk* d, size_t index, const Box& box) {
    State* m = M(d);
    if (m->padding.size() <= index) m->padding.resize(index + 1);
    PaddingWindow& p = m->padding[index];
    const bool area = box.width > 0 && box.height > 0;
    if (p.shown) {
        Note(m, area ? "padding moved " + Text(p.box) + " to " + Text(box)
                     : "padding gone " + Text(p.box));
    } else if (area) {
        p.id = m->nextPaddingId++;
        Note(m, "padding " + Text(box));
    }
    p.shown = area;
    p.box = box;
    return true;
}

void TrimPaddingOf(Desk* d, size_t count) {
    State* m = M(d);
    for (size_t i = count; i < m->padding.size(); ++i) {
        if (m->padding[i].shown) Note(m, "padding gone " + Text(m->padding[i].box));
    }
    if (m->padding.size() > count) m->padding.resize(count);
}

void RaisePaddingOf(Desk* d) {
    M(d)->paddingBehind = 0;
    Note(M(d), "padding raised");
}

void StepPaddingBehindOf(Desk* d, WindowId window) {
    M(d)->paddingBehind = window;
    Note(M(d), "padding behind " + std::to_string(window));
}

// Once: a panel that comes while others are hidden (tint2 restarted) is left as it is; where the
// shell shows its panels again by itself, those it showed are hidden again.
void HidePanelsOf(Desk* d) {
    State* m = M(d);
    if (m->profile.panelsComeBack) {
        for (const SavedPanel& saved : m->panels) {
            ModelWindow* w = FindIn(m, saved.id);
            if (w == nullptr || !w->facts.shown) continue;
            w->facts.shown = false;
            Note(m, "panel hidden");
        }
    }
    if (!m->panels.empty()) return;
    for (ModelWindow& w : m->windows) {
        if (!w.alive || !w.facts.dock || !w.facts.shown) continue;
        Guard(m);
        m->panels.push_back(SavedPanel{w.facts.id, w.facts.client, w.state});
        w.facts.shown = false;
        if (m->windowManager) w.state.clear();  // openbox drops it with the unmap
        Note(m, "panel hidden");
    }
}

void ShowPanelsOf(Desk* d, bool) {
    State* m = M(d);
    for (const SavedPanel& saved : m->panels) {
        ModelWindow* w = FindIn(m, saved.id);
        if (w == nullptr) continue;
        w->state = saved.state;
        w->facts.shown = true;
        w->facts.client = saved.client;
        Note(m, "panel shown");
    }
    m->panels.clear();
}

bool PanelsHiddenOf(Desk* d) { return !M(d)->panels.empty(); }

int ShowHiddenPanelsOf(Desk* d) {
    int shown = 0;
    for (ModelWindow& w : M(d)->windows) {
        if (w.alive && w.facts.dock && !w.facts.shown) {
            w.facts.shown = true;
            ++shown;
        }
    }
    return shown;
}

void EndChangesOf(Desk* d) {
    State* m = M(d);
    if (!m->guarded) return;
    m->guarded = false;
    Note(m, "guard ended");
}

// As XFixes keeps it: hidden once for this client, however often it asks, over every window.
void SetCursorOf(Desk* d, Cursor cursor) {
    State* m = M(d);
    const bool hidden = cursor == Cursor::Hidden;
    if (hidden != m->cursorHidden) Note(m, hidden ? "cursor hidden" : "cursor shown");
    m->cursorHidden = hidden;
}

bool CursorHiddenOf(Desk* d) { return M(d)->cursorHidden; }

bool GrabKeyOf(Desk* d, uint32_t modifiers, uint32_t virtualKey) {
    State* m = M(d);
    if (m->keyHeldByOther) return false;
    m->keyModifiers = modifiers;
    m->key = virtualKey;
    Note(m, "key grabbed");
    return true;
}

void ReleaseKeyOf(Desk* d) {
    State* m = M(d);
    if (m->key == 0) return;
    m->key = 0;
    Note(m, "key released");
}

bool ShowTrayIconOf(Desk* d, const std::string& tip) {
    State* m = M(d);
    if (!m->trayPresent) return false;
    m->trayShown = true;
    m->trayTip = tip;
    return true;
}

bool TrayIconShownOf(Desk* d) { return M(d)->trayShown; }
void SetTrayTipOf(Desk* d, const std::string& tip) { M(d)->trayTip = tip; }

// The person picks the entry of the next label asked for, if the menu has it and it can be
// picked now.
void OpenTrayMenuOf(Desk* d, const std::vector<TrayItem>& items, int32_t, int32_t, WindowId) {
    State* m = M(d);
    m->trayItems = items;
    if (m->picks.empty()) return;
    const std::string label = m->picks.front();
    m->picks.erase(m->picks.begin());
    Note(m, "picked " + label);
    for (const TrayItem& item : items) {
        if (item.label == label && item.enabled) {
            Event picked{Happened::TrayPicked};
            picked.command = item.command;
            Post(d, picked);
        }
    }
}

void RemoveTrayIconOf(Desk* d) { M(d)->trayShown = false; }

uint32_t MarkHolderOf(Desk* d, const Mark& mark) {
    auto it = M(d)->marks.find(MarkName(mark));
    return it == M(d)->marks.end() ? 0 : it->second;
}

uint32_t ClaimMarkOf(Desk* d, const Mark& mark) {
    if (uint32_t holder = MarkHolderOf(d, mark)) return holder;
    M(d)->marks[MarkName(mark)] = 0;
    Note(M(d), "mark " + MarkName(mark));
    return 0;
}

void ReleaseMarkOf(Desk* d, const Mark& mark) {
    State* m = M(d);
    auto it = m->marks.find(MarkName(mark));
    if (it == m->marks.end() || it->second != 0) return;
    m->marks.erase(it);
    Note(m, "mark released " + MarkName(mark));
}

}  // namespace

const Backend kModel = {
    "model",
    &CloseModel, &CapabilitiesOf, &NowOf,
    &WaitOf, &SleepOf, &WatchPlayerOf, &WatchDeskOf, &WatchNewWindowsOf, &WatchMotionOf,
    &CatchStopsOf, &LetStopsGoOf, &StoppedOf,
    &ClientWindowsOf, &FactsOf, &TitleOf, &FindPlayerOf, &InstanceOf, &ExistsOf, &MinimizedOf,
    &VisibleOf, &MaximizedOf, &RestoreOf, &MaximizeOf,
    nullptr,  // every window answers: the X server never waits for a client
    nullptr,  // nobody is told to be moving a window
    &ActiveWindowOf, &ActivateOf, &IsPanelOf, &OwnWindowOf,
    &MeasureWindowOf, &MoveWindowOf,
    nullptr,  // dots per inch unknown
    &ReadFrameOf, &TakeFrameOffOf, &PutFrameBackOf,
    &ReadMonitorsOf, &PointerAtOf,
    nullptr,  // padding can always be made
    &SetPaddingWindowOf, &TrimPaddingOf,
    nullptr,  // nobody touches an override-redirect window
    &RaisePaddingOf, &StepPaddingBehindOf,
    &HidePanelsOf, &ShowPanelsOf, &PanelsHiddenOf, &ShowHiddenPanelsOf, &EndChangesOf,
    &SetCursorOf, &CursorHiddenOf, &GrabKeyOf, &ReleaseKeyOf,
    &ShowTrayIconOf, &TrayIconShownOf, &SetTrayTipOf, &OpenTrayMenuOf, &RemoveTrayIconOf,
    &ClaimMarkOf, &MarkHolderOf, &ReleaseMarkOf,
};

}  // namespace model
}  // namespace desktop
