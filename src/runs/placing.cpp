#include "runs/placing.h"

namespace {

struct Placing {
    desktop::Desk* desk;
    desktop::WindowId window;
    bool toFront;
    PassPause pause;
};

const Placing& PlacingOf(intptr_t user) { return *reinterpret_cast<const Placing*>(user); }

PlayerMeasure Measure(intptr_t user) {
    return desktop::MeasureWindow(PlacingOf(user).desk, PlacingOf(user).window);
}

bool Move(intptr_t user, const OuterRect& outer) {
    const Placing& p = PlacingOf(user);
    return desktop::MoveWindow(p.desk, p.window, outer, p.toFront);
}

bool Answers(intptr_t user) {
    return desktop::Answers(PlacingOf(user).desk, PlacingOf(user).window);
}

uint32_t Scale(intptr_t user) {
    return desktop::DotsPerInch(PlacingOf(user).desk, PlacingOf(user).window);
}

bool Alive(intptr_t user) { return desktop::Exists(PlacingOf(user).desk, PlacingOf(user).window); }

void Pause(intptr_t user) { PlacingOf(user).pause.pause(PlacingOf(user).pause.user); }

}  // namespace

PlacementResult PlaceWindow(desktop::Desk* desk, desktop::WindowId window, const TargetArea& area,
                            const PlayerBox& box, int32_t align, FILE* out, const PassPause& pause,
                            const FittedSize* movie, bool toFront) {
    const Placing placing{desk, window, toFront, pause};
    const PassDesk passes{&Measure, &Move,  &Answers, &Scale,
                          &Alive,   &Pause, reinterpret_cast<intptr_t>(&placing)};
    return RunPasses(passes, area, box, align, out, movie);
}
