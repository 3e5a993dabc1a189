/*
 * Runs the placement passes on a real window by giving RunPasses a table of plain functions.
 * PlacePlayer packs the window, move flags and pause into one record and passes its address as the
 * user value; each function turns that value back into the record and makes its platform call.
 */
#include "placement/placement.h"

#include "values/geometry.h"

PlayerMeasure MeasurePlayer(platform::Window player) {
    // Both rectangles start at zero and the calls' results are not looked at, so a failed read
    // shows only as zeros.
    platform::Rect outer;
    platform::Rect client;
    platform::GetWindowRect(player, &outer);
    platform::GetClientRect(player, &client);
    return MakePlayerMeasure(outer.left, outer.top, outer.right, outer.bottom,
                             Sub32(client.right, client.left), Sub32(client.bottom, client.top));
}

bool WindowAnswers(platform::Window window) {
    constexpr uint32_t kAnswerTimeoutMs = 200;
    // WM_NULL asks nothing of the window, so a reply only shows that its thread handles messages.
    return platform::SendMessageTimeoutA(window, platform::kWmNull, 0, 0,
                                         platform::kSmtoAbortIfHung, kAnswerTimeoutMs, nullptr);
}

namespace {

struct Moving {
    platform::Window player;
    uint32_t moveFlags;
    Pause pause;
    uint32_t pauseMs;
};

// The user value must be the address of a Moving that is still alive.
const Moving& MovingOf(intptr_t user) { return *reinterpret_cast<const Moving*>(user); }

PlayerMeasure Measure(intptr_t user) { return MeasurePlayer(MovingOf(user).player); }

bool Move(intptr_t user, const OuterRect& r) {
    const Moving& m = MovingOf(user);
    // A null insertAfter is HWND_TOP: the window is raised unless moveFlags holds kSwpNoZOrder.
    return platform::SetWindowPos(m.player, nullptr, r.left, r.top, r.width, r.height,
                                  m.moveFlags);
}

bool Answers(intptr_t user) { return WindowAnswers(MovingOf(user).player); }
uint32_t Scale(intptr_t user) { return platform::GetDpiForWindow(MovingOf(user).player); }
bool Alive(intptr_t user) { return platform::IsWindow(MovingOf(user).player); }
void PauseAfterPass(intptr_t user) { MovingOf(user).pause(MovingOf(user).pauseMs); }

}  // namespace

PlacementResult PlacePlayer(platform::Window player, const TargetArea& area, const PlayerBox& box,
                            int32_t align, FILE* out, uint32_t pauseMs, Pause pause,
                            const FittedSize* movie, uint32_t moveFlags) {
    // Lives on this stack frame, which outlasts the passes because RunPasses returns before it
    // ends.
    Moving moving{player, moveFlags, pause, pauseMs};
    // Filled by position: Answers and Alive have the same signature, so swapping them would still
    // compile.
    PassDesk desk{&Measure, &Move,          &Answers,
                  &Scale,   &Alive,         &PauseAfterPass,
                  reinterpret_cast<intptr_t>(&moving)};
    return RunPasses(desk, area, box, align, out, movie);
}
