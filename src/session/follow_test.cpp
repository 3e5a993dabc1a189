#include "session/follow.h"

#include <gtest/gtest.h>

namespace {

PlayerMeasure At(int32_t left, int32_t width) {
    return MakePlayerMeasure(left, 0, left + width, 100, width - 8, 73);
}

TEST(DecideFollow, ChangesSettleBeforeTheyAreFollowed) {
    FollowState state;
    FollowDone(&state, At(0, 100), 0);
    struct Step {
        uint32_t ms;
        PlayerMeasure now;
        bool dragged;
        FollowAction expected;
    } steps[] = {
        {100, At(0, 100), false, FollowAction::None},    // where Velmora left it
        {200, At(50, 100), false, FollowAction::Wait},   // moved: wait for it to settle
        {230, At(50, 100), false, FollowAction::Wait},   // not long enough
        {250, At(60, 100), false, FollowAction::Wait},   // still moving: settling starts again
        {320, At(60, 100), false, FollowAction::Place},  // settled
    };
    for (const Step& step : steps) {
        EXPECT_EQ(DecideFollow(&state, step.now, step.ms, step.dragged), step.expected) << step.ms;
    }
}

TEST(DecideFollow, TheUsersDragIsNotFought) {
    FollowState state;
    FollowDone(&state, At(0, 100), 0);
    EXPECT_EQ(DecideFollow(&state, At(40, 100), 100, true), FollowAction::Wait);
    EXPECT_EQ(DecideFollow(&state, At(40, 100), 500, true), FollowAction::Wait);  // still held
    EXPECT_EQ(DecideFollow(&state, At(40, 100), 520, false), FollowAction::Wait);
    EXPECT_EQ(DecideFollow(&state, At(40, 100), 600, false), FollowAction::Place);
}

TEST(DecideFollow, APlayerThatKeepsUndoingItIsLeftWhereItIs) {
    // Each placement undone at once: three placements in a row, then only the padding follows;
    // after a calm while, a new change is placed again.
    FollowState state;
    FollowDone(&state, At(0, 100), 0);
    uint32_t ms = 1000;
    std::vector<FollowAction> actions;
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(DecideFollow(&state, At(7, 90), ms, false), FollowAction::Wait);
        ms += kFollowSettleMs;
        FollowAction action = DecideFollow(&state, At(7, 90), ms, false);
        actions.push_back(action);
        FollowDone(&state, At(0, 100), ms);  // placed back, or laid around where it is
        ms += 10;
    }
    EXPECT_EQ(actions, (std::vector<FollowAction>{FollowAction::Place, FollowAction::Place,
                                                  FollowAction::Place, FollowAction::LayOnly,
                                                  FollowAction::LayOnly}));
    ms += kFollowRefusalWindowMs;
    EXPECT_EQ(DecideFollow(&state, At(7, 90), ms, false), FollowAction::Wait);
    EXPECT_EQ(DecideFollow(&state, At(7, 90), ms + kFollowSettleMs, false), FollowAction::Place);
}

TEST(DecideFollow, TheClockMayWrap) {
    FollowState state;
    FollowDone(&state, At(0, 100), 0xFFFFFFF0u);
    EXPECT_EQ(DecideFollow(&state, At(5, 100), 0xFFFFFFF8u, false), FollowAction::Wait);
    EXPECT_EQ(DecideFollow(&state, At(5, 100), 0x00000040u, false), FollowAction::Place);
}

}  // namespace
