/*
 * Waits for one process to end, then undoes what an order says was changed on the desktop.
 * RunGuard blocks first and touches windows afterwards, once the process is gone or cannot be
 * matched by its creation time. Taskbars are shown again, and the player gets its styles and
 * rectangle back. BorderlessStyle serves as the test for whether the player is still in the
 * changed state.
 */
#include "app/guard.h"

#include "app/taskbars.h"

uint32_t BorderlessStyle(uint32_t style) {
    return style & ~(platform::kWsCaption | platform::kWsThickFrame);
}

uint32_t BorderlessExStyle(uint32_t exStyle) {
    return exStyle & ~(platform::kWsExDlgModalFrame | platform::kWsExWindowEdge |
                       platform::kWsExClientEdge | platform::kWsExStaticEdge);
}

int RunGuard(const GuardOrder& order) {
    platform::Handle velmora = platform::OpenProcess(
        platform::kSynchronize | platform::kProcessQueryLimitedInformation, order.process);
    uint64_t created = 0;
    // A process that cannot be opened, or another one under a reused id: Velmora has ended.
    if (velmora != nullptr && platform::GetProcessCreationTime(velmora, &created) &&
        created == order.processCreated) {
        platform::WaitForSingleObject(velmora, platform::kInfinite);
    }
    if (velmora != nullptr) platform::CloseHandle(velmora);

    // Velmora ended without ending us first: it did not put the desktop back.
    for (uintptr_t handle : order.taskbars) {
        platform::Window taskbar = reinterpret_cast<platform::Window>(handle);
        if (IsTaskbar(taskbar)) platform::ShowWindow(taskbar, platform::kSwShow);
    }
    if (order.restoresPlayer) {
        platform::Window player = reinterpret_cast<platform::Window>(order.player);
        uint32_t style = uint32_t(platform::GetWindowLongA(player, platform::kGwlStyle));
        // A player whose style is anything but the recorded one less caption and thick frame is
        // left alone, so a window that already has its frame back is not moved.
        if (platform::IsWindow(player) && style == BorderlessStyle(order.playerStyle)) {
            platform::SetWindowLongA(player, platform::kGwlStyle, int32_t(order.playerStyle));
            platform::SetWindowLongA(player, platform::kGwlExStyle, int32_t(order.playerExStyle));
            platform::SetWindowPos(player, nullptr, order.x, order.y, order.width, order.height,
                                   platform::kSwpFrameChanged | platform::kSwpNoZOrder |
                                       platform::kSwpNoActivate);
        }
    }
    return 0;
}
