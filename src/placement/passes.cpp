#include "placement/passes.h"

#include "io/output.h"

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

PlacementResult RunPasses(const PassDesk& desk, const TargetArea& area, const PlayerBox& box,
                          int32_t align, FILE* out, const FittedSize* movie) {
    PlayerMeasure m1 = desk.measure(desk.user);
    const FittedSize shape =
        movie != nullptr ? *movie : FittedSize{m1.clientWidth, m1.clientHeight};
    ResizePlan resize = PlanResize(m1, shape, area, box, align);
    Print(out, "movie(size: %d x %d, aspect: %.2f)\n", m1.clientWidth, m1.clientHeight,
                 resize.ratio);
    const OuterRect& r1 = resize.outer;
    const uint32_t scaleBefore = desk.scale(desk.user);
    bool answers = desk.answers(desk.user);
    bool moved = answers && desk.move(desk.user, r1);
    PrintPosition(out, r1.left, r1.top, r1.width, r1.height);
    desk.pause(desk.user);

    // Moved onto a monitor of another scale, a player aware of it takes the size the system
    // suggests for the new scale, and its frame changes: fitted again with the frame it has now
    // (pass 2 only moves).
    const uint32_t scaleAfter = desk.scale(desk.user);
    if (scaleBefore != 0 && scaleAfter != 0 && scaleAfter != scaleBefore) {
        Print(out, "MPlayer is on a monitor of another scale (%u dpi, was %u): fitted again\n",
              scaleAfter, scaleBefore);
        resize = PlanResize(desk.measure(desk.user), shape, area, box, align);
        answers = answers && desk.answers(desk.user);
        moved = answers && desk.move(desk.user, resize.outer);
        PrintPosition(out, resize.outer.left, resize.outer.top, resize.outer.width,
                      resize.outer.height);
        desk.pause(desk.user);
    }

    PlayerMeasure m2 = desk.measure(desk.user);
    PrintResized(out, m2);
    RepositionPlan reposition = PlanReposition(m2, area, box, align);
    answers = answers && desk.answers(desk.user);
    moved = answers && desk.move(desk.user, reposition.outer) && moved;
    PrintPosition(out, reposition.outer.left, reposition.outer.top, reposition.outer.width,
                  reposition.outer.height);
    desk.pause(desk.user);

    PlayerMeasure m3 = desk.measure(desk.user);
    PrintMeasure(m3, out);
    // A window that has gone cannot be moved either, nor one that does not answer; only a
    // refusal of a live one is reported.
    bool refused = answers && !moved && desk.alive(desk.user);
    return PlacementResult{m3, reposition.raisePadding, resize.fit, refused, shape};
}
