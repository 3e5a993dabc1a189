#include "session/frame.h"

#include "placement/placement.h"
#include "values/geometry.h"

uint32_t BorderlessStyle(uint32_t style) {
    return style & ~(platform::kWsCaption | platform::kWsThickFrame);
}

uint32_t BorderlessExStyle(uint32_t exStyle) {
    return exStyle & ~(platform::kWsExDlgModalFrame | platform::kWsExWindowEdge |
                       platform::kWsExClientEdge | platform::kWsExStaticEdge);
}

bool ReadFrame(platform::Window player, SavedFrame* saved) {
    uint32_t style = uint32_t(platform::GetWindowLongA(player, platform::kGwlStyle));
    uint32_t exStyle = uint32_t(platform::GetWindowLongA(player, platform::kGwlExStyle));
    if (BorderlessStyle(style) == style && BorderlessExStyle(exStyle) == exStyle) return false;
    saved->player = player;
    saved->style = style;
    saved->exStyle = exStyle;
    platform::GetWindowRect(player, &saved->rect);
    return true;
}

bool TakeFrameOff(const SavedFrame& saved) {
    if (!WindowAnswers(saved.player)) return false;  // a style change would wait for it
    PlayerMeasure m = MeasurePlayer(saved.player);
    uint32_t borderless = BorderlessStyle(saved.style);
    platform::SetWindowLongA(saved.player, platform::kGwlStyle, int32_t(borderless));
    platform::SetWindowLongA(saved.player, platform::kGwlExStyle,
                             int32_t(BorderlessExStyle(saved.exStyle)));
    platform::SetWindowPos(saved.player, nullptr, Add32(m.outerLeft, m.frame.sideBorder),
                           Add32(m.outerTop, m.frame.topFrame), m.clientWidth, m.clientHeight,
                           platform::kSwpFrameChanged | platform::kSwpNoZOrder |
                               platform::kSwpNoActivate);
    return uint32_t(platform::GetWindowLongA(saved.player, platform::kGwlStyle)) == borderless;
}

void PutFrameBack(const SavedFrame& saved) {
    // What a player changes without touching its frame: minimized, maximized, shown, disabled
    // by a modal dialog. Those stay as they are now; any other change is the player's own
    // choice (a player that went full screen by itself) and is kept.
    constexpr uint32_t kStateBits = platform::kWsMinimize | platform::kWsMaximize |
                                    platform::kWsVisible | platform::kWsDisabled;
    uint32_t now = uint32_t(platform::GetWindowLongA(saved.player, platform::kGwlStyle));
    if ((now & ~kStateBits) != (BorderlessStyle(saved.style) & ~kStateBits)) return;
    // Maximized, the frame goes back on the restored window, which is then maximized again:
    // a style change on a maximized window loses the maximized state under Wine, and the
    // rectangle a later restore gives back is then the one before Velmora.
    bool maximized = (now & platform::kWsMaximize) != 0 && platform::IsZoomed(saved.player);
    if (maximized) {
        platform::ShowWindow(saved.player, platform::kSwRestore);
        now = uint32_t(platform::GetWindowLongA(saved.player, platform::kGwlStyle));
    }
    platform::SetWindowLongA(saved.player, platform::kGwlStyle,
                             int32_t((saved.style & ~kStateBits) | (now & kStateBits)));
    platform::SetWindowLongA(saved.player, platform::kGwlExStyle, int32_t(saved.exStyle));
    constexpr uint32_t kFlags =
        platform::kSwpFrameChanged | platform::kSwpNoZOrder | platform::kSwpNoActivate;
    const platform::Rect& r = saved.rect;
    if ((now & platform::kWsMinimize) != 0 && platform::IsIconic(saved.player)) {
        // Minimized, the rectangle is the one a restore gives back.
        platform::WindowPlacement placement;
        if (platform::GetWindowPlacement(saved.player, &placement)) {
            placement.normal = r;
            placement.showCommand = platform::kSwShowMinNoActive;
            platform::SetWindowPlacement(saved.player, placement);
        }
        platform::SetWindowPos(saved.player, nullptr, 0, 0, 0, 0,
                               kFlags | platform::kSwpNoMove | platform::kSwpNoSize);
        return;
    }
    platform::SetWindowPos(saved.player, nullptr, r.left, r.top, Sub32(r.right, r.left),
                           Sub32(r.bottom, r.top), kFlags);
    if (maximized) platform::ShowWindow(saved.player, platform::kSwShowMaximized);
}
