// What a test does to the model, and reads of it.
#include <algorithm>
#include <iterator>
#include <string>

#include "desktop/model/model_state.h"

namespace desktop {
namespace model {

// ---- What a test does to the model, and reads of it

Desk* OpenModel(bool windowManager) {
    State* m = new State;
    m->windowManager = windowManager;
    MonitorEntry screen;
    screen.primary = true;
    screen.width = 1920;
    screen.height = 1080;
    screen.colorBits = 24;
    SetMonitorName(&screen, "screen", 6);
    m->monitors.push_back(screen);
    return MakeDesk(&kModel, m);
}

void SetMonitors(Desk* d, const std::vector<MonitorEntry>& monitors) { M(d)->monitors = monitors; }

void SetProfile(Desk* d, const Profile& profile) { M(d)->profile = profile; }

void ShowPanelAt(Desk* d, WindowId panel, uint64_t atMs) {
    Schedule(d, Change{atMs, [panel](Desk* desk) {
                           if (ModelWindow* w = Find(desk, panel)) w->facts.shown = true;
                       },
                       panel, Happened::PanelShown});
}

void SetTerminal(Desk* d, WindowId terminal) { M(d)->terminal = terminal; }

void SetFrame(Desk* d, const Extents& frame) {
    M(d)->frame = frame;
    for (ModelWindow& w : M(d)->windows) {
        if (!w.facts.dock) w.facts.frame = frame;
    }
}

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
    State* m = M(d);
    ModelWindow w;
    w.facts.id = m->nextId++;
    w.facts.title = title;
    w.facts.className = className;
    w.facts.process = process;
    w.facts.shown = true;
    w.facts.client = client;
    if (m->windowManager) w.facts.frame = m->frame;
    m->windows.insert(m->windows.begin(), w);
    return w.facts.id;
}

WindowId AddPanel(Desk* d, const Box& client) {
    WindowId id = AddWindow(d, "panel", "Tint2", client);
    ModelWindow* panel = Find(d, id);
    panel->facts.dock = true;
    panel->facts.frame = Extents{};
    panel->state = {1, 2, 3};  // skip taskbar, skip pager, above
    return id;
}

ModelWindow* Find(Desk* d, WindowId window) { return FindIn(M(d), window); }

void Schedule(Desk* d, const Change& change) {
    std::vector<Change>& changes = M(d)->changes;
    auto at = std::upper_bound(changes.begin(), changes.end(), change,
                               [](const Change& a, const Change& b) { return a.atMs < b.atMs; });
    changes.insert(at, change);
}

namespace {

Change Destroyed(WindowId window, uint64_t atMs) {
    return Change{atMs, [window](Desk* desk) {
                      if (ModelWindow* w = Find(desk, window)) w->alive = false;
                  },
                  window, Happened::PlayerChanged};
}

}  // namespace

void DestroyAt(Desk* d, WindowId window, uint64_t atMs) { Schedule(d, Destroyed(window, atMs)); }

void DestroyKeepingProcessAt(Desk* d, WindowId window, uint64_t atMs) {
    Change change = Destroyed(window, atMs);
    change.processLives = true;
    Schedule(d, change);
}

void MaximizeAs(Desk* d, WindowId window, const Box& client) {
    ModelWindow* w = Find(d, window);
    if (w == nullptr || !M(d)->windowManager) return;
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
                       window, Happened::PlayerChanged});
}

void WithdrawAt(Desk* d, WindowId window, uint64_t atMs) {
    Schedule(d, Change{atMs, [window](Desk* desk) {
                           if (ModelWindow* w = Find(desk, window)) w->facts.shown = false;
                       },
                       window, Happened::PlayerChanged});
}

void RestoreAt(Desk* d, WindowId window, uint64_t atMs) {
    Schedule(d, Change{atMs, [window](Desk* desk) {
                           if (ModelWindow* w = Find(desk, window)) {
                               w->facts.shown = true;
                               w->facts.minimized = false;
                           }
                       },
                       window, Happened::PlayerChanged, true});
}

void RenameAt(Desk* d, WindowId window, const std::string& title, uint64_t atMs) {
    Schedule(d, Change{atMs, [window, title](Desk* desk) {
                           if (ModelWindow* w = Find(desk, window)) w->facts.title = title;
                       },
                       window, Happened::PlayerRenamed, true});
}

void MoveAt(Desk* d, WindowId window, const Box& client, uint64_t atMs) {
    Schedule(d, Change{atMs, [window, client](Desk* desk) {
                           if (ModelWindow* w = Find(desk, window)) w->facts.client = client;
                       },
                       window, Happened::PlayerMoved});
}

// The pointer goes a pixel to the right, and motion is told.
void MoveMouseAt(Desk* d, uint64_t atMs) {
    Schedule(d, Change{atMs, [](Desk* desk) { ++M(desk)->pointerX; }, 0, Happened::Motion});
}

void ActivateAt(Desk* d, WindowId window, uint64_t atMs) {
    Schedule(d, Change{atMs, [window](Desk* desk) { M(desk)->active = window; }, 0,
                       Happened::ForegroundChanged});
}

void PressKeyAt(Desk* d, uint64_t atMs) {
    Schedule(d, Change{atMs, [](Desk*) {}, 0, Happened::Hotkey});
}

void HoldKeyAsOther(Desk* d) { M(d)->keyHeldByOther = true; }

void GiveATray(Desk* d) { M(d)->trayPresent = true; }

// A click on the icon asks for its menu; the label is picked once it opens.
void PickAt(Desk* d, const std::string& label, uint64_t atMs) {
    Schedule(d, Change{atMs, [label](Desk* desk) { M(desk)->picks.push_back(label); }, 0,
                       Happened::TrayClicked});
}

const std::vector<TrayItem>& TrayMenu(Desk* d) { return M(d)->trayItems; }
bool TrayShown(Desk* d) { return M(d)->trayShown; }
const std::string& TrayTip(Desk* d) { return M(d)->trayTip; }

void HoldMarkAsOther(Desk* d, const Mark& mark, uint32_t process) {
    M(d)->marks[MarkName(mark)] = process;
}

void EndOtherAt(Desk* d, uint32_t process, uint64_t atMs) {
    Schedule(d, Change{atMs, [process](Desk* desk) {
                           std::map<std::string, uint32_t>& marks = M(desk)->marks;
                           for (auto it = marks.begin(); it != marks.end();) {
                               // 0 is this process's own.
                               const bool its = process != 0 && it->second == process;
                               it = its ? marks.erase(it) : std::next(it);
                           }
                       },
                       0, Happened::Nothing});
}

std::string MarkName(const Mark& mark) { return SelectionMarkName(mark); }

void SetPointer(Desk* d, int32_t x, int32_t y) {
    M(d)->pointerX = x;
    M(d)->pointerY = y;
}

// A signal, caught as the desk catches them now.
void StopAt(Desk* d, uint64_t atMs) {
    Schedule(d, Change{atMs, [](Desk* desk) { M(desk)->stopped = M(desk)->stopsCaught > 0; }, 0,
                       Happened::Stop});
}

std::vector<Box> Padding(Desk* d) {
    std::vector<Box> boxes;
    for (const PaddingWindow& p : M(d)->padding) {
        if (p.shown) boxes.push_back(p.box);
    }
    return boxes;
}

bool CursorHidden(Desk* d) { return M(d)->cursorHidden; }
bool MotionWatched(Desk* d) { return M(d)->motionWatched; }
const std::vector<std::string>& Log(Desk* d) { return M(d)->log; }
const std::vector<std::string>& Faults(Desk* d) { return M(d)->faults; }

int PaddingWindowsMade(Desk* d) { return int(M(d)->nextPaddingId - 0x7F0001); }

WindowId PaddingBehind(Desk* d) { return M(d)->paddingBehind; }

bool KeyGrabbed(Desk* d) { return M(d)->key != 0; }
bool Guarded(Desk* d) { return M(d)->guarded; }

}  // namespace model
}  // namespace desktop
