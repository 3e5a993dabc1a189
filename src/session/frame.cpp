#include "session/frame.h"

#include "base/geometry.h"
#include "placement/placement.h"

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
    uint32_t now = uint32_t(platform::GetWindowLongA(saved.player, platform::kGwlStyle));
    if (now != BorderlessStyle(saved.style)) return;
    platform::SetWindowLongA(saved.player, platform::kGwlStyle, int32_t(saved.style));
    platform::SetWindowLongA(saved.player, platform::kGwlExStyle, int32_t(saved.exStyle));
    const platform::Rect& r = saved.rect;
    platform::SetWindowPos(
        saved.player, nullptr, r.left, r.top, Sub32(r.right, r.left), Sub32(r.bottom, r.top),
        platform::kSwpFrameChanged | platform::kSwpNoZOrder | platform::kSwpNoActivate);
}
