// The desktop layer's side of every entry: the queue of what happened and its one wait, and the
// call into the desk's backend, with what desktop.h promises where a backend has no entry.
#include "desktop/backend.h"

namespace desktop {

namespace {

const Backend& B(Desk* d) { return *d->backend; }

// Told again before the run took the first, a change is the same change; a press or a pick is
// one more.
bool Counts(Happened what) {
    return what == Happened::Hotkey || what == Happened::TrayPicked ||
           what == Happened::TrayClicked;
}

}  // namespace

Desk* MakeDesk(const Backend* backend, void* own) {
    Desk* d = new Desk;
    d->backend = backend;
    d->own = own;
    return d;
}

void Post(Desk* d, const Event& event) {
    if (!Counts(event.what)) {
        for (const Event& queued : d->happened) {
            if (queued.what == event.what && queued.window == event.window) return;
        }
    }
    d->happened.push_back(event);
}

Capabilities Can(Desk* d) { return B(d).capabilities(d); }

void Close(Desk* d) {
    if (d == nullptr) return;
    B(d).close(d);
    delete d;
}

uint64_t NowMs(Desk* d) { return B(d).nowMs(d); }

Stop Stopped(Desk* d) {
    const Stop caught = B(d).stopped(d);
    if (caught != Stop::NotAsked) return caught;
    return d->stopAsked ? Stop::Asked : Stop::NotAsked;
}

void RequestStop(Desk* d) { d->stopAsked = true; }

Event Wait(Desk* d, int32_t timeoutMs) {
    if (Stopped(d) != Stop::NotAsked) return Event{Happened::Stop};
    if (d->happened.empty()) B(d).wait(d, timeoutMs, true);
    if (Stopped(d) != Stop::NotAsked) return Event{Happened::Stop};
    if (d->happened.empty()) return Event{};
    const Event next = d->happened.front();
    d->happened.pop_front();
    return next;
}

void Pause(Desk* d, uint32_t milliseconds) {
    const uint64_t end = NowMs(d) + milliseconds;
    for (uint64_t now = NowMs(d); now < end && Stopped(d) == Stop::NotAsked; now = NowMs(d)) {
        B(d).wait(d, int32_t(end - now), false);
    }
}

void Sleep(Desk* d, uint32_t milliseconds) { B(d).sleep(d, milliseconds); }

uint32_t WatchPlayer(Desk* d, WindowId player) { return B(d).watchPlayer(d, player); }
void WatchDesk(Desk* d, bool watched) { B(d).watchDesk(d, watched); }
void WatchNewWindows(Desk* d, bool watched) { B(d).watchNewWindows(d, watched); }
bool WatchMotion(Desk* d, bool watched) { return B(d).watchMotion(d, watched); }
bool CatchStops(Desk* d) { return B(d).catchStops(d); }
void LetStopsGo(Desk* d) { B(d).letStopsGo(d); }

std::vector<WindowFacts> ClientWindows(Desk* d) { return B(d).clientWindows(d); }
bool Facts(Desk* d, WindowId window, WindowFacts* facts) { return B(d).facts(d, window, facts); }
std::string Title(Desk* d, WindowId window) { return B(d).title(d, window); }

WindowId FindPlayer(Desk* d, const PlayerQuery& query, std::string* title) {
    return B(d).findPlayer(d, query, title);
}

PlayerQuery::Passed Passing(Desk* d, WindowId window) {
    return PlayerQuery::Passed{window, B(d).instance(d, window)};
}

bool StillThere(Desk* d, const PlayerQuery::Passed& passed) {
    const uint32_t now = B(d).instance(d, passed.window);
    return now != 0 && now == passed.instance;
}

bool Exists(Desk* d, WindowId window) { return B(d).exists(d, window); }
bool Minimized(Desk* d, WindowId window) { return B(d).minimized(d, window); }
bool Visible(Desk* d, WindowId window) { return B(d).visible(d, window); }
bool Maximized(Desk* d, WindowId window) { return B(d).maximized(d, window); }
void Restore(Desk* d, WindowId window) { B(d).restore(d, window); }
void Maximize(Desk* d, WindowId window) { B(d).maximize(d, window); }

bool Answers(Desk* d, WindowId window) {
    return B(d).answers == nullptr || B(d).answers(d, window);
}

bool BeingMoved(Desk* d, WindowId window) {
    return B(d).beingMoved != nullptr && B(d).beingMoved(d, window);
}

WindowId ActiveWindow(Desk* d) { return B(d).activeWindow(d); }
void Activate(Desk* d, WindowId window) { B(d).activate(d, window); }
bool IsPanel(Desk* d, WindowId window) { return B(d).isPanel(d, window); }

Own OwnWindow(Desk* d, WindowId window) {
    return window == 0 ? Own::NotOurs : B(d).ownWindow(d, window);
}

PlayerMeasure MeasureWindow(Desk* d, WindowId window) { return B(d).measureWindow(d, window); }

bool MoveWindow(Desk* d, WindowId window, const OuterRect& outer, bool toFront) {
    return B(d).moveWindow(d, window, outer, toFront);
}

uint32_t DotsPerInch(Desk* d, WindowId window) {
    return B(d).dotsPerInch == nullptr ? 0 : B(d).dotsPerInch(d, window);
}

bool ReadFrame(Desk* d, WindowId window, SavedFrame* saved) {
    return B(d).readFrame(d, window, saved);
}
bool TakeFrameOff(Desk* d, const SavedFrame& saved) { return B(d).takeFrameOff(d, saved); }
FrameBack PutFrameBack(Desk* d, const SavedFrame& saved) { return B(d).putFrameBack(d, saved); }

bool ReadMonitors(Desk* d, MonitorSet* set, FILE* err) { return B(d).readMonitors(d, set, err); }
bool PointerAt(Desk* d, int32_t* x, int32_t* y) { return B(d).pointerAt(d, x, y); }

bool PreparePadding(Desk* d) {
    return B(d).preparePadding == nullptr || B(d).preparePadding(d);
}

bool SetPaddingWindow(Desk* d, size_t index, const Box& box) {
    return B(d).setPaddingWindow(d, index, box);
}

void TrimPadding(Desk* d, size_t count) { B(d).trimPadding(d, count); }

PaddingMended MendPaddingWindow(Desk* d, size_t index, const Box& box) {
    return B(d).mendPaddingWindow == nullptr ? PaddingMended::Untouched
                                             : B(d).mendPaddingWindow(d, index, box);
}

void RaisePadding(Desk* d) { B(d).raisePadding(d); }
void StepPaddingBehind(Desk* d, WindowId window) { B(d).stepPaddingBehind(d, window); }

void HidePanels(Desk* d) {
    if (Stopped(d) == Stop::NotAsked) B(d).hidePanels(d);
}
void ShowPanels(Desk* d, bool forAWhile) { B(d).showPanels(d, forAWhile); }
bool PanelsHidden(Desk* d) { return B(d).panelsHidden(d); }
int ShowHiddenPanels(Desk* d) { return B(d).showHiddenPanels(d); }
void EndChanges(Desk* d) { B(d).endChanges(d); }

void SetCursor(Desk* d, Cursor cursor) { B(d).setCursor(d, cursor); }
bool CursorHidden(Desk* d) { return B(d).cursorHidden(d); }
bool GrabKey(Desk* d, uint32_t modifiers, uint32_t virtualKey) {
    return B(d).grabKey(d, modifiers, virtualKey);
}
void ReleaseKey(Desk* d) { B(d).releaseKey(d); }

bool ShowTrayIcon(Desk* d, const std::string& tip) { return B(d).showTrayIcon(d, tip); }
bool TrayIconShown(Desk* d) { return B(d).trayIconShown(d); }
void SetTrayTip(Desk* d, const std::string& tip) { B(d).setTrayTip(d, tip); }
void OpenTrayMenu(Desk* d, const std::vector<TrayItem>& items, int32_t x, int32_t y,
                  WindowId giveBackTo) {
    B(d).openTrayMenu(d, items, x, y, giveBackTo);
}
void RemoveTrayIcon(Desk* d) { B(d).removeTrayIcon(d); }

uint32_t ClaimMark(Desk* d, const Mark& mark) { return B(d).claimMark(d, mark); }
uint32_t MarkHolder(Desk* d, const Mark& mark) { return B(d).markHolder(d, mark); }
void ReleaseMark(Desk* d, const Mark& mark) { B(d).releaseMark(d, mark); }

}  // namespace desktop
