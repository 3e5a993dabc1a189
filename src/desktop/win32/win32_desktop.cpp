// The Windows backend's connection: its table of entries, what this desktop tells, the clock,
// the marks, and what goes back before the logon session ends.
#include "desktop/win32/win32_desktop.h"

#include <cstdio>
#include <string>

#include "desktop/win32/win32_desk.h"
#include "desktop/win32/win32_interruption.h"

namespace desktop {
namespace win32 {

namespace {

// The interface's modifiers are the system's own.
static_assert(kKeyAlt == winapi::kModAlt && kKeyControl == winapi::kModControl &&
              kKeyShift == winapi::kModShift && kKeySuper == winapi::kModWin);

// With its hooks, a look now and then at what no event reports everywhere: Wine sends no window
// events to other processes, so a taskbar that its shell shows again is hidden within this time
// there. Where a hook, the player's process or the stop's event is refused, a poll.
constexpr int32_t kLookAgainMs = 5000;
constexpr int32_t kPollMs = 100;
// The logon session may end as soon as WM_ENDSESSION is answered: a short wait for the shell.
constexpr uint32_t kLogoffShownWaitMs = 2000;

void CloseOn(Desk* d) {
    Win32Desk* w = W(d);
    // What a run left (it puts back all of it itself): no hook may call into a desk that went,
    // and no stop waits for a run that ended.
    while (w->stopsDepth > 0) LetStopsGoOn(d);
    CloseEvents(d);
    RemoveTrayIconOn(d);
    SetCursorOn(d, Cursor::GivenBack);
    DestroyPaddingWindows(w->padding);
    for (const auto& mark : w->marks) winapi::CloseHandle(mark.second);
    delete w;
}

Capabilities CapabilitiesOn(Desk* d) {
    const Win32Desk* w = W(d);
    const bool playerUntold =
        w->player != nullptr && (w->playerProcess == nullptr || w->destroyHook == nullptr);
    const bool shellUntold = w->taskbars.hidden && w->shellHook == nullptr;
    Capabilities can;
    can.playerChangesSure = false;  // known to come only once one came (Wine sends none)
    can.looksEveryMs =
        StopEvent() == nullptr || playerUntold || shellUntold ? kPollMs : kLookAgainMs;
    can.playersLookMs = 1000;  // under Wine no event tells of other processes' windows
    return can;
}

uint64_t NowOn(Desk* d) {
    Win32Desk* w = W(d);
    const uint32_t tick = winapi::GetTickCount();
    w->ticks += uint32_t(tick - w->lastTick);
    w->lastTick = tick;
    return w->ticks;
}

std::string MarkName(const Mark& mark) {
    if (mark.kind == MarkKind::Resident) return "Local\\VelmoraWatches";
    char name[64];
    std::snprintf(name, sizeof name, "Local\\VelmoraServes-%llx",
                  static_cast<unsigned long long>(mark.player));
    return name;
}

const Backend kWin32 = {
    "win32",
    &CloseOn, &CapabilitiesOn, &NowOn,
    &WaitOn, &SleepOn, &WatchPlayerOn, &WatchDeskOn, &WatchNewWindowsOn, &WatchMotionOn,
    &CatchStopsOn, &LetStopsGoOn, &StoppedOn,
    &ClientWindowsOn, &FactsOn, &TitleOn, &FindPlayerOn, &InstanceOn, &ExistsOn, &MinimizedOn,
    &VisibleOn, &MaximizedOn, &RestoreOn, &MaximizeOn, &AnswersOn, &BeingMovedOn,
    &ActiveWindowOn, &ActivateOn, &IsPanelOn, &OwnWindowOn,
    &MeasureWindowOn, &MoveWindowOn, &DotsPerInchOn,
    &ReadFrameOn, &TakeFrameOffOn, &PutFrameBackOn,
    &ReadMonitorsOn, &PointerAtOn,
    &PreparePaddingOn, &SetPaddingWindowOn, &TrimPaddingOn, &MendPaddingWindowOn,
    &RaisePaddingOn, &StepPaddingBehindOn,
    &HidePanelsOn, &ShowPanelsOn, &PanelsHiddenOn, &ShowHiddenPanelsOn, &EndChangesOn,
    &SetCursorOn, &CursorHiddenOn, &GrabKeyOn, &ReleaseKeyOn,
    &ShowTrayIconOn, &TrayIconShownOn, &SetTrayTipOn, &OpenTrayMenuOn, &RemoveTrayIconOn,
    &ClaimMarkOn, &MarkHolderOn, &ReleaseMarkOn,
};

}  // namespace

uint32_t ClaimMarkOn(Desk* d, const Mark& mark) {
    Win32Desk* w = W(d);
    const std::string name = MarkName(mark);
    if (w->marks.count(name) != 0) return 0;
    uint32_t holder = 0;
    winapi::Handle handle = winapi::ClaimName(name, &holder);
    if (handle == nullptr) return holder;
    w->marks[name] = handle;
    return 0;
}

uint32_t MarkHolderOn(Desk*, const Mark& mark) {
    uint32_t holder = winapi::NameHolder(MarkName(mark));
    return holder != 0 && holder == winapi::GetCurrentProcessId() ? 0 : holder;
}

void ReleaseMarkOn(Desk* d, const Mark& mark) {
    Win32Desk* w = W(d);
    auto it = w->marks.find(MarkName(mark));
    if (it == w->marks.end()) return;
    winapi::CloseHandle(it->second);
    w->marks.erase(it);
}

void PutBackBeforeTheEnd(Desk* d) {
    Win32Desk* w = W(d);
    const bool taskbars = w->taskbars.hidden;
    if (taskbars) ShowPanelsOn(d, false);
    SetCursorOn(d, Cursor::GivenBack);
    TrimPaddingOn(d, 0);
    if (taskbars) WaitUntilShown(w->lastShown, kLogoffShownWaitMs);
    if (w->frameHeld && PutFrameBackOn(d, w->frame) == FrameBack::Back) w->frameHeld = false;
    winapi::Window zoomed = w->unmaximized;
    if (zoomed != nullptr && winapi::IsWindow(zoomed) && !winapi::IsIconic(zoomed) &&
        WindowAnswers(zoomed)) {
        winapi::ShowWindow(zoomed, winapi::kSwShowMaximized);
    }
    w->unmaximized = nullptr;
    EndChangesOn(d);
}

}  // namespace win32

Desk* OpenWin32(FILE* err) {
    win32::Win32Desk* w = new win32::Win32Desk;
    w->err = err;
    w->lastTick = winapi::GetTickCount();
    return MakeDesk(&win32::kWin32, w);
}

const PaddingList& PaddingWindowsOf(Desk* d) { return win32::W(d)->padding; }

}  // namespace desktop
