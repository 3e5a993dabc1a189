#include "placement/placement.h"

#include "placement/arith.h"

namespace {

constexpr uint32_t kPassPauseMs = 1000;

void PrintPosition(FILE* out, int32_t left, int32_t top, int32_t width, int32_t height) {
    std::fprintf(out, "MPlayer has a new position (%d, %d, %d, %d)\n", left, top, width, height);
}

void PrintResized(FILE* out, const PlayerMeasure& m) {
    std::fprintf(out, "resized-movie(size: %d x %d, aspect: %.2f)\n", m.clientWidth,
                 m.clientHeight, double(m.clientWidth) / double(m.clientHeight));
}

}  // namespace

PlayerMeasure MeasurePlayer(platform::Window player) {
    platform::Rect outer;
    platform::Rect client;
    platform::GetWindowRect(player, &outer);
    platform::GetClientRect(player, &client);
    return MakePlayerMeasure(outer.left, outer.top, outer.right, outer.bottom,
                             Sub32(client.right, client.left), Sub32(client.bottom, client.top));
}

PlacementResult PlacePlayer(platform::Window player, const TargetArea& area, const PlayerBox& box,
                            int32_t align, FILE* out) {
    PlayerMeasure m1 = MeasurePlayer(player);
    ResizePlan resize = PlanResize(m1, area, box, align);
    std::fprintf(out, "movie(size: %d x %d, aspect: %.2f)\n", m1.clientWidth, m1.clientHeight,
                 resize.ratio);
    const OuterRect& r1 = resize.outer;
    platform::SetWindowPos(player, nullptr, r1.left, r1.top, r1.width, r1.height, 0);
    PrintPosition(out, r1.left, r1.top, r1.width, r1.height);
    platform::Sleep(kPassPauseMs);

    PlayerMeasure m2 = MeasurePlayer(player);
    PrintResized(out, m2);
    RepositionPlan reposition = PlanReposition(m2, area, box, align);
    const OuterRect& r2 = reposition.outer;
    platform::SetWindowPos(player, nullptr, r2.left, r2.top, r2.width, r2.height, 0);
    PrintPosition(out, r2.left, r2.top, r2.width, r2.height);
    platform::Sleep(kPassPauseMs);

    PlayerMeasure m3 = MeasurePlayer(player);
    PrintResized(out, m3);
    PrintPosition(out, m3.outerLeft, m3.outerTop, m3.outerWidth, m3.outerHeight);
    return PlacementResult{m3, reposition.raisePadding};
}
