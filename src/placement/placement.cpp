#include "placement/placement.h"

#include "io/output.h"
#include "values/geometry.h"

namespace {

void PrintPosition(FILE* out, int32_t left, int32_t top, int32_t width, int32_t height) {
    Print(out, "MPlayer has a new position (%d, %d, %d, %d)\n", left, top, width, height);
}

void PrintResized(FILE* out, const PlayerMeasure& m) {
    Print(out, "resized-movie(size: %d x %d, aspect: %.2f)\n", m.clientWidth,
                 m.clientHeight, double(m.clientWidth) / double(m.clientHeight));
}

}  // namespace

void PrintMeasure(const PlayerMeasure& m, FILE* out) {
    PrintResized(out, m);
    PrintPosition(out, m.outerLeft, m.outerTop, m.outerWidth, m.outerHeight);
}

PlayerMeasure MeasurePlayer(platform::Window player) {
    platform::Rect outer;
    platform::Rect client;
    platform::GetWindowRect(player, &outer);
    platform::GetClientRect(player, &client);
    return MakePlayerMeasure(outer.left, outer.top, outer.right, outer.bottom,
                             Sub32(client.right, client.left), Sub32(client.bottom, client.top));
}

bool WindowAnswers(platform::Window window) {
    constexpr uint32_t kAnswerTimeoutMs = 200;
    return platform::SendMessageTimeoutA(window, platform::kWmNull, 0, 0,
                                         platform::kSmtoAbortIfHung, kAnswerTimeoutMs, nullptr);
}

PlacementResult PlacePlayer(platform::Window player, const TargetArea& area, const PlayerBox& box,
                            int32_t align, FILE* out, uint32_t pauseMs, Pause pause,
                            const FittedSize* movie, uint32_t moveFlags) {
    PlayerMeasure m1 = MeasurePlayer(player);
    const FittedSize shape =
        movie != nullptr ? *movie : FittedSize{m1.clientWidth, m1.clientHeight};
    ResizePlan resize = PlanResize(m1, shape, area, box, align);
    Print(out, "movie(size: %d x %d, aspect: %.2f)\n", m1.clientWidth, m1.clientHeight,
                 resize.ratio);
    const OuterRect& r1 = resize.outer;
    const uint32_t dpiBefore = platform::GetDpiForWindow(player);
    bool answers = WindowAnswers(player);
    bool moved = answers && platform::SetWindowPos(player, nullptr, r1.left, r1.top, r1.width,
                                                   r1.height, moveFlags);
    PrintPosition(out, r1.left, r1.top, r1.width, r1.height);
    pause(pauseMs);

    // Moved onto a monitor of another scale, a player aware of it takes the size the system
    // suggests for the new scale, and its frame changes: fitted again with the frame it has now
    // (pass 2 only moves).
    const uint32_t dpiAfter = platform::GetDpiForWindow(player);
    if (dpiBefore != 0 && dpiAfter != 0 && dpiAfter != dpiBefore) {
        Print(out, "MPlayer is on a monitor of another scale (%u dpi, was %u): fitted again\n",
              dpiAfter, dpiBefore);
        resize = PlanResize(MeasurePlayer(player), shape, area, box, align);
        answers = answers && WindowAnswers(player);
        moved = answers && platform::SetWindowPos(player, nullptr, resize.outer.left,
                                                  resize.outer.top, resize.outer.width,
                                                  resize.outer.height, moveFlags);
        PrintPosition(out, resize.outer.left, resize.outer.top, resize.outer.width,
                      resize.outer.height);
        pause(pauseMs);
    }

    PlayerMeasure m2 = MeasurePlayer(player);
    PrintResized(out, m2);
    RepositionPlan reposition = PlanReposition(m2, area, box, align);
    const OuterRect& r2 = reposition.outer;
    answers = answers && WindowAnswers(player);
    moved = answers && platform::SetWindowPos(player, nullptr, r2.left, r2.top, r2.width, r2.height,
                                              moveFlags) && moved;
    PrintPosition(out, r2.left, r2.top, r2.width, r2.height);
    pause(pauseMs);

    PlayerMeasure m3 = MeasurePlayer(player);
    PrintMeasure(m3, out);
    // A window that has gone cannot be moved either, nor one that does not answer; only a
    // refusal of a live one is reported.
    bool refused = answers && !moved && platform::IsWindow(player);
    return PlacementResult{m3, reposition.raisePadding, resize.fit, refused, shape};
}
