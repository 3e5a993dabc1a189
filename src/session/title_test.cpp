#include "session/title.h"

#include <gtest/gtest.h>

namespace {

TEST(TitleGoneIn, TheMovieEndsOnceTheTitleHasNotMatchedForTwoSeconds) {
    // A title that matches again in time starts the count anew; the clock may wrap meanwhile.
    const struct Step {
        bool matches;
        uint32_t atMs;
        int32_t due;
    } steps[] = {
        {true, 0xFFFFF000u, -1},    {false, 0xFFFFF000u, 2000}, {false, 0xFFFFF800u, 0},
        {true, 0x00000100u, -1},    {false, 0x00000200u, 2000}, {false, 0x00000900u, 208},
        {false, 0x000009D0u, 0},    {false, 0x00005000u, 0},
    };
    // 0xFFFFF800 is 2048 ms after 0xFFFFF000: ended; 0x9D0 is 2000 ms after 0x200.
    TitleState state;
    for (const Step& step : steps) {
        EXPECT_EQ(TitleGoneIn(&state, step.matches, step.atMs), step.due) << step.atMs;
    }
}

}  // namespace
