// The player's frame on the Windows desktop: its caption and sizing frame off (--borderless),
// and back; one path for the run and for the guard after a forced end.
#include "desktop/win32_desktop.h"

#include "values/geometry.h"

namespace desktop {

uint32_t BorderlessStyle(uint32_t style) {
    return style & ~(platform::kWsCaption | platform::kWsThickFrame);
}

uint32_t BorderlessExStyle(uint32_t exStyle) {
    return exStyle & ~(platform::kWsExDlgModalFrame | platform::kWsExWindowEdge |
                       platform::kWsExClientEdge | platform::kWsExStaticEdge);
}

bool ReadFrame(Desk*, WindowId id, SavedFrame* saved) {
    platform::Window player = WindowOf(id);
    uint32_t style = uint32_t(platform::GetWindowLongA(player, platform::kGwlStyle));
    uint32_t exStyle = uint32_t(platform::GetWindowLongA(player, platform::kGwlExStyle));
    if (BorderlessStyle(style) == style && BorderlessExStyle(exStyle) == exStyle) return false;
    *saved = SavedFrame{};
    saved->window = id;
    saved->style = style;
    saved->exStyle = exStyle;
    platform::Rect r;
    platform::GetWindowRect(player, &r);
    saved->outer = Box{r.left, r.top, Sub32(r.right, r.left), Sub32(r.bottom, r.top)};
    return true;
}

bool TakeWindowFrameOff(const SavedFrame& saved) {
    platform::Window player = WindowOf(saved.window);
    if (!WindowAnswers(player)) return false;  // a style change would wait for it
    PlayerMeasure m = MeasurePlayer(player);
    uint32_t borderless = BorderlessStyle(saved.style);
    platform::SetWindowLongA(player, platform::kGwlStyle, int32_t(borderless));
    platform::SetWindowLongA(player, platform::kGwlExStyle,
                             int32_t(BorderlessExStyle(saved.exStyle)));
    platform::SetWindowPos(player, nullptr, Add32(m.outerLeft, m.frame.sideBorder),
                           Add32(m.outerTop, m.frame.topFrame), m.clientWidth, m.clientHeight,
                           platform::kSwpFrameChanged | platform::kSwpNoZOrder |
                               platform::kSwpNoActivate);
    return uint32_t(platform::GetWindowLongA(player, platform::kGwlStyle)) == borderless;
}

void PutWindowFrameBack(const SavedFrame& saved) {
    platform::Window player = WindowOf(saved.window);
    // What a player changes without touching its frame: minimized, maximized, shown, disabled
    // by a modal dialog. Those stay as they are now; any other change is the player's own
    // choice (a player that went full screen by itself) and is kept.
    constexpr uint32_t kStateBits = platform::kWsMinimize | platform::kWsMaximize |
                                    platform::kWsVisible | platform::kWsDisabled;
    uint32_t now = uint32_t(platform::GetWindowLongA(player, platform::kGwlStyle));
    if ((now & ~kStateBits) != (BorderlessStyle(saved.style) & ~kStateBits)) return;
    // Maximized, the frame goes back on the restored window, which is then maximized again:
    // a style change on a maximized window loses the maximized state under Wine, and the
    // rectangle a later restore gives back is then the one before Velmora.
    bool maximized = (now & platform::kWsMaximize) != 0 && platform::IsZoomed(player);
    if (maximized) {
        platform::ShowWindow(player, platform::kSwRestore);
        now = uint32_t(platform::GetWindowLongA(player, platform::kGwlStyle));
    }
    platform::SetWindowLongA(player, platform::kGwlStyle,
                             int32_t((saved.style & ~kStateBits) | (now & kStateBits)));
    platform::SetWindowLongA(player, platform::kGwlExStyle, int32_t(saved.exStyle));
    constexpr uint32_t kFlags =
        platform::kSwpFrameChanged | platform::kSwpNoZOrder | platform::kSwpNoActivate;
    const Box& r = saved.outer;
    if ((now & platform::kWsMinimize) != 0 && platform::IsIconic(player)) {
        // Minimized, the rectangle is the one a restore gives back.
        platform::WindowPlacement placement;
        if (platform::GetWindowPlacement(player, &placement)) {
            placement.normal =
                platform::Rect{r.x, r.y, Add32(r.x, r.width), Add32(r.y, r.height)};
            placement.showCommand = platform::kSwShowMinNoActive;
            platform::SetWindowPlacement(player, placement);
        }
        platform::SetWindowPos(player, nullptr, 0, 0, 0, 0,
                               kFlags | platform::kSwpNoMove | platform::kSwpNoSize);
        return;
    }
    platform::SetWindowPos(player, nullptr, r.x, r.y, r.width, r.height, kFlags);
    if (maximized) platform::ShowWindow(player, platform::kSwShowMaximized);
}

}  // namespace desktop
