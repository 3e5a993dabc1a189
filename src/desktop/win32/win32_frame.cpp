// The player's frame on the Windows desktop: its caption and sizing frame off (--borderless),
// and back; one path for the run and for the guard after a forced end.
#include "desktop/win32/win32_desk.h"
#include "desktop/win32/win32_desktop.h"
#include "io/output.h"

#include "values/geometry.h"

namespace desktop {

uint32_t BorderlessStyle(uint32_t style) {
    return style & ~(winapi::kWsCaption | winapi::kWsThickFrame);
}

uint32_t BorderlessExStyle(uint32_t exStyle) {
    return exStyle & ~(winapi::kWsExDlgModalFrame | winapi::kWsExWindowEdge |
                       winapi::kWsExClientEdge | winapi::kWsExStaticEdge);
}

namespace win32 {

bool ReadFrameOn(Desk*, WindowId id, SavedFrame* saved) {
    winapi::Window player = WindowOf(id);
    uint32_t style = uint32_t(winapi::GetWindowLongA(player, winapi::kGwlStyle));
    uint32_t exStyle = uint32_t(winapi::GetWindowLongA(player, winapi::kGwlExStyle));
    if (BorderlessStyle(style) == style && BorderlessExStyle(exStyle) == exStyle) return false;
    *saved = SavedFrame{};
    saved->window = id;
    saved->style = style;
    saved->exStyle = exStyle;
    winapi::Rect r;
    winapi::GetWindowRect(player, &r);
    saved->outer = Box{r.left, r.top, Sub32(r.right, r.left), Sub32(r.bottom, r.top)};
    return true;
}

// The guard started anew first, with the taskbars hidden. The window shrinks to what was its
// client area, so that the movie keeps its size and aspect; false when the system refused (a
// player with higher rights) or the player does not answer: then there is nothing to put back.
bool TakeFrameOffOn(Desk* d, const SavedFrame& saved) {
    Win32Desk* w = W(d);
    w->frame = saved;
    w->frameHeld = true;
    w->frameWarned = false;
    std::vector<winapi::Window> hidden;
    if (w->taskbars.hidden) {
        hidden = w->taskbars.list.secondaries;
        hidden.push_back(w->taskbars.main);
    }
    GuardTheChanges(d, hidden);
    w->frameHeld = TakeWindowFrameOff(saved);
    return w->frameHeld;
}

// Only while the player answers: a style change and a move wait for its thread. One that does
// not answer keeps it for the guard to give back, where a guard watches; said once.
FrameBack PutFrameBackOn(Desk* d, const SavedFrame& saved) {
    Win32Desk* w = W(d);
    if (!WindowAnswers(WindowOf(saved.window))) {
        const FrameBack left = w->guard.process != nullptr ? FrameBack::ByTheGuard : FrameBack::Lost;
        if (!w->frameWarned && w->err != nullptr) {
            PutText(w->err, left == FrameBack::ByTheGuard
                                ? "warning: MPlayer does not answer: its caption and frame come "
                                  "back once it does\n"
                                : "warning: MPlayer does not answer: its caption and frame could "
                                  "not be given back\n");
        }
        w->frameWarned = true;
        return left;
    }
    if (saved.window == w->frame.window) w->frameHeld = false;
    PutWindowFrameBack(saved);
    return FrameBack::Back;
}

}  // namespace win32

bool TakeWindowFrameOff(const SavedFrame& saved) {
    winapi::Window player = WindowOf(saved.window);
    if (!WindowAnswers(player)) return false;  // a style change would wait for it
    PlayerMeasure m = MeasurePlayer(player);
    uint32_t borderless = BorderlessStyle(saved.style);
    winapi::SetWindowLongA(player, winapi::kGwlStyle, int32_t(borderless));
    winapi::SetWindowLongA(player, winapi::kGwlExStyle,
                             int32_t(BorderlessExStyle(saved.exStyle)));
    winapi::SetWindowPos(player, nullptr, Add32(m.outerLeft, m.frame.sideBorder),
                           Add32(m.outerTop, m.frame.topFrame), m.clientWidth, m.clientHeight,
                           winapi::kSwpFrameChanged | winapi::kSwpNoZOrder |
                               winapi::kSwpNoActivate);
    return uint32_t(winapi::GetWindowLongA(player, winapi::kGwlStyle)) == borderless;
}

void PutWindowFrameBack(const SavedFrame& saved) {
    winapi::Window player = WindowOf(saved.window);
    // What a player changes without touching its frame: minimized, maximized, shown, disabled
    // by a modal dialog. Those stay as they are now; any other change is the player's own
    // choice (a player that went full screen by itself) and is kept.
    constexpr uint32_t kStateBits = winapi::kWsMinimize | winapi::kWsMaximize |
                                    winapi::kWsVisible | winapi::kWsDisabled;
    uint32_t now = uint32_t(winapi::GetWindowLongA(player, winapi::kGwlStyle));
    if ((now & ~kStateBits) != (BorderlessStyle(saved.style) & ~kStateBits)) return;
    // Maximized, the frame goes back on the restored window, which is then maximized again:
    // a style change on a maximized window loses the maximized state under Wine, and the
    // rectangle a later restore gives back is then the one before Velmora.
    bool maximized = (now & winapi::kWsMaximize) != 0 && winapi::IsZoomed(player);
    if (maximized) {
        winapi::ShowWindow(player, winapi::kSwRestore);
        now = uint32_t(winapi::GetWindowLongA(player, winapi::kGwlStyle));
    }
    winapi::SetWindowLongA(player, winapi::kGwlStyle,
                             int32_t((saved.style & ~kStateBits) | (now & kStateBits)));
    winapi::SetWindowLongA(player, winapi::kGwlExStyle, int32_t(saved.exStyle));
    constexpr uint32_t kFlags =
        winapi::kSwpFrameChanged | winapi::kSwpNoZOrder | winapi::kSwpNoActivate;
    const Box& r = saved.outer;
    if ((now & winapi::kWsMinimize) != 0 && winapi::IsIconic(player)) {
        // Minimized, the rectangle is the one a restore gives back.
        winapi::WindowPlacement placement;
        if (winapi::GetWindowPlacement(player, &placement)) {
            placement.normal =
                winapi::Rect{r.x, r.y, Add32(r.x, r.width), Add32(r.y, r.height)};
            placement.showCommand = winapi::kSwShowMinNoActive;
            winapi::SetWindowPlacement(player, placement);
        }
        winapi::SetWindowPos(player, nullptr, 0, 0, 0, 0,
                               kFlags | winapi::kSwpNoMove | winapi::kSwpNoSize);
        return;
    }
    winapi::SetWindowPos(player, nullptr, r.x, r.y, r.width, r.height, kFlags);
    if (maximized) winapi::ShowWindow(player, winapi::kSwShowMaximized);
}

}  // namespace desktop
