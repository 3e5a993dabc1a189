// A blackout on every fake: the lit monitors and the black on all the others, until a stop or
// the hotkey; everything put back; the black laid again as the monitors change.
#include "runs/blackout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runs/fake_desks.h"

namespace {

using desktop::Box;

class BlackoutRunTest : public RunsTest {
protected:
    // A third monitor, below the first.
    static constexpr Box kThird{0, 1080, 1280, 1024};
};

bool Same(const std::vector<Box>& a, const std::vector<Box>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width ||
            a[i].height != b[i].height) {
            return false;
        }
    }
    return true;
}

std::string Text(const std::vector<Box>& boxes) {
    std::string text;
    for (const Box& b : boxes) {
        char box[64];
        std::snprintf(box, sizeof box, "(%d, %d, %d x %d) ", b.x, b.y, b.width, b.height);
        text += box;
    }
    return text.empty() ? "none" : text;
}

// The pointer's monitor stays lit unless --run-on names one; the kept ones stay lit too; every
// other monitor is black, whole, until the stop, which ends the run at once. The cursor is
// never hidden, also when the mouse moves.
TEST_P(BlackoutRunTest, TheLitMonitorsStayLitAndTheOthersGoBlackUntilAStop) {
    struct Case {
        int monitors;
        int32_t pointerX;
        int32_t runOn;  // -1: not given
        std::vector<int32_t> keep;
        std::vector<Box> padding;  // the monitors blacked out, whole
        const char* line;
    } cases[] = {
        {2, 2500, -1, {}, {kFirst}, "blacked out: monitor 0; lit: monitor 1\n"},
        {2, 10, -1, {}, {kSecond}, "blacked out: monitor 1; lit: monitor 0\n"},
        {2, 2500, 0, {}, {kSecond}, "blacked out: monitor 1; lit: monitor 0\n"},
        {1, 10, -1, {}, {}, "blacked out: none; lit: monitor 0\n"},
        {3, 10, 1, {}, {kFirst, kThird}, "blacked out: monitors 0, 2; lit: monitor 1\n"},
        {3, 10, kRunOnAll, {}, {kFirst, kSecond, kThird},
         "blacked out: monitors 0, 1, 2; lit: none\n"},
        {3, 10, kRunOnAll, {2}, {kFirst, kSecond}, "blacked out: monitors 0, 1; lit: monitor 2\n"},
        {3, 2500, -1, {2}, {kFirst}, "blacked out: monitor 0; lit: monitors 1, 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Again();
        if (c.monitors == 1) fake().SetMonitors({kFirst});
        if (c.monitors == 3) fake().SetMonitors({kFirst, kSecond, kThird});
        fake().SetPointer(c.pointerX, 500);
        fake().MoveMouseAt(1000);
        fake().StopAt(5000);
        BlackoutSettings settings = Blackout();
        settings.runOnGiven = c.runOn >= 0;
        settings.session.runOn = c.runOn >= 0 ? c.runOn : 0;
        settings.session.keepRunning = c.keep;
        std::vector<Box> during;
        bool cursorShown = false;
        fake().At(2000, [&] {
            during = fake().Padding();
            cursorShown = fake().CursorShownOverPadding();
        });
        const RunOutput run = RunBlackout(settings);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(Same(during, c.padding)) << Text(during);
        EXPECT_TRUE(cursorShown);
        // The report, the line, and the end; nothing else.
        const std::string report = "there are " + std::to_string(c.monitors) + " monitors\n";
        EXPECT_EQ(run.out.substr(0, report.size()), report);
        const std::string end = std::string(c.line) + "the screens are lit again\n";
        ASSERT_GE(run.out.size(), end.size());
        EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end) << run.out;
        EXPECT_EQ(Occurrences(run.out, "\n"), 2 + c.monitors + 2) << run.out;
        EXPECT_TRUE(fake().Padding().empty());
        EXPECT_EQ(fake().Now(), 5000u);  // told at once, not found at a look
    }
}

// The panels hidden from the start and the hotkey the run's until the end, which a stop or the
// hotkey makes at once; then the panels, the black and the key as they were. A hotkey that
// another program holds is one warning, and its press ends nothing.
TEST_P(BlackoutRunTest, EachEndPutsEverythingBack) {
    struct Case {
        const char* name;
        bool held;
        uint64_t pressAtMs;  // 0: never
        uint64_t stopAtMs;   // 0: never
        uint64_t endMs;
    } cases[] = {
        {"a stop", false, 0, 3000, 3000},
        {"the hotkey", false, 3000, 9000, 3000},  // the stop only if the hotkey ended nothing
        {"the hotkey held by another program", true, 2000, 3000, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Again();
        if (c.held) fake().HoldHotkeyAsOther();
        const desktop::WindowId panel = fake().AddPanel();
        fake().SetPointer(10, 10);
        if (c.pressAtMs != 0) fake().PressHotkeyAt(c.pressAtMs);
        if (c.stopAtMs != 0) fake().StopAt(c.stopAtMs);
        BlackoutSettings settings = Blackout();
        settings.session.hideTaskbar = true;
        settings.session.hotkey = TestHotkey();
        bool hiddenAtOnce = false, hidden = false, grabbed = !c.held;
        std::vector<Box> during;
        fake().At(100, [&] { hiddenAtOnce = !fake().PanelShown(panel); });
        fake().At(2500, [&] {
            hidden = !fake().PanelShown(panel);
            during = fake().Padding();
            grabbed = fake().HotkeyGrabbed();
        });
        const RunOutput run = RunBlackout(settings);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.held ? "warning: the hotkey Ctrl+Alt+B is held by another program: "
                                    "Velmora goes on without it\n"
                                  : "");
        EXPECT_TRUE(hiddenAtOnce);
        EXPECT_TRUE(hidden);
        EXPECT_TRUE(Same(during, {kSecond})) << Text(during);  // the press was another's
        EXPECT_EQ(grabbed, !c.held);
        EXPECT_TRUE(fake().PanelShown(panel));
        EXPECT_TRUE(fake().Padding().empty());
        EXPECT_FALSE(fake().HotkeyGrabbed());
        // At once: on Windows the guard's end takes a millisecond more.
        EXPECT_GE(fake().Now(), c.endMs);
        EXPECT_LE(fake().Now(), c.endMs + 1);
        const std::string end =
            "blacked out: monitor 1; lit: monitor 0\nthe screens are lit again\n";
        ASSERT_GE(run.out.size(), end.size());
        EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end) << run.out;
    }
}

// The second monitor goes at 1 s, comes back at 2 s, a third comes at 3 s on the left: each
// change is a new report and the black laid again, the pointer's monitor 0 lit throughout. A
// change told that moved no monitor lays nothing again.
TEST_P(BlackoutRunTest, DisplayChangesLayTheBlackAgain) {
    constexpr Box kLeft{-1280, 0, 1280, 1024};
    fake().SetPointer(10, 10);
    fake().ChangeMonitorsAt(1000, {kFirst});
    fake().ChangeMonitorsAt(2000, {kFirst, kSecond});
    fake().ChangeMonitorsAt(3000, {kFirst, kSecond, kLeft});
    fake().ChangeMonitorsAt(3700, {kFirst, kSecond, kLeft});
    fake().StopAt(4000);
    std::vector<Box> first, one, two, three, still;
    fake().At(500, [&] { first = fake().Padding(); });
    fake().At(1500, [&] { one = fake().Padding(); });
    fake().At(2500, [&] { two = fake().Padding(); });
    fake().At(3500, [&] { three = fake().Padding(); });
    fake().At(3900, [&] { still = fake().Padding(); });
    const RunOutput run = RunBlackout(Blackout());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Same(first, {kSecond})) << Text(first);
    EXPECT_TRUE(one.empty()) << Text(one);
    EXPECT_TRUE(Same(two, {kSecond})) << Text(two);
    EXPECT_TRUE(Same(three, {kSecond, kLeft})) << Text(three);
    EXPECT_TRUE(Same(still, {kSecond, kLeft})) << Text(still);
    EXPECT_EQ(Occurrences(run.out, "blacked out: "), 4) << run.out;
    EXPECT_EQ(Occurrences(run.out, "there are "), 4);
    EXPECT_EQ(Occurrences(run.out, "blacked out: monitor 1; lit: monitor 0\n"), 2);
    EXPECT_NE(run.out.find("blacked out: none; lit: monitor 0\n"), std::string::npos);
    EXPECT_NE(run.out.find("blacked out: monitors 1, 2; lit: monitor 0\n"), std::string::npos);
    EXPECT_TRUE(fake().Padding().empty());
}

INSTANTIATE_TEST_SUITE_P(, BlackoutRunTest,
                         ::testing::Values(Fake::Model, Fake::ModelUntold, Fake::Windows), NameOf);

}  // namespace
