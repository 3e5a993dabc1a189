/*
 * Checks area choice, the printed report and name storage on sets built by hand, without a list
 * file. The virtual screens are written out as well, not computed, so a failure here points to the
 * function under test and not to the bounding box code. Output is captured and compared as whole
 * text, so a change of wording in the messages has to be made here too.
 */
#include "monitors/monitor_set.h"

#include <gtest/gtest.h>

#include <cstring>

#include "test_util.h"
#include "values/geometry.h"

namespace {

// Two monitors that share the edge x = 1280, with the 2560 wide rectangle around them as the
// virtual screen.
MonitorSet SideBySide() {
    MonitorSet set;
    set.monitors = {MakeMonitor("A", 0, 0, 1280, 1024), MakeMonitor("B", 1280, 0, 1280, 1024)};
    set.virtualScreen = MakeMonitor("A", 0, 0, 2560, 1024);
    return set;
}

TEST(ChooseTargetArea, PicksTheMonitorOrTheVirtualScreen) {
    MonitorSet set = SideBySide();
    struct Case {
        int32_t runOn;
        TargetArea area;
    } cases[] = {
        {0, {0, 0, 1280, 1024}},
        {1, {1280, 0, 1280, 1024}},
        {kRunOnAll, {0, 0, 2560, 1024}},
    };
    for (const Case& c : cases) {
        TargetArea area;
        Capture err;
        ASSERT_TRUE(ChooseTargetArea(set, c.runOn, &area, err.file()));
        EXPECT_EQ(area.x, c.area.x);
        EXPECT_EQ(area.y, c.area.y);
        EXPECT_EQ(area.width, c.area.width);
        EXPECT_EQ(area.height, c.area.height);
        EXPECT_EQ(err.Text(), "");
    }
}

TEST(ChooseTargetArea, RejectsIdsOutsideTheSet) {
    MonitorSet set;
    set.monitors = {MakeMonitor("A", 0, 0, 1280, 1024)};
    // With one monitor, 1 is the first id past the end. 999 and 1001 lie on either side of
    // kRunOnAll and show that no other value near it selects the virtual screen.
    for (int32_t runOn : {1, -1, 999, 1001, INT32_MIN}) {
        TargetArea area;
        Capture err;
        EXPECT_FALSE(ChooseTargetArea(set, runOn, &area, err.file()));
        EXPECT_EQ(err.Text(),
                  "error: specified invalid monitor to run on: " + std::to_string(runOn) + "\n");
    }
}

TEST(PrintMonitorReport, WritesEveryMonitor) {
    MonitorSet set;
    // The "%s" in the name must come out unchanged, which shows that names are printed as
    // arguments. The empty name still gets its quotes.
    set.monitors = {MakeMonitor("left %s", -1280, -200, 1280, 1024), MakeMonitor("", 0, 0, 1920, 1080)};
    set.monitors[1].colorBits = 16;
    set.monitors[1].refreshRate = 75;
    // The report leaves out the virtual screen's name, so "ignored" must not appear in the output.
    set.virtualScreen = MakeMonitor("ignored", -1280, -200, 3200, 1280);
    Capture withPath, withoutPath;
    PrintMonitorReport(set, "my list.txt", withPath.file());
    PrintMonitorReport(set, nullptr, withoutPath.file());
    const std::string body =
        "virtual-screen(size: 3200 x 1280, position: (-1280, -200))\n"
        "monitor(id: 0, name: 'left %s', size: 1280 x 1024, position: (-1280, -200), colors: 32 "
        "bit, refresh: 60 Hz)\n"
        "monitor(id: 1, name: '', size: 1920 x 1080, position: (0, 0), colors: 16 bit, refresh: "
        "75 Hz)\n";
    EXPECT_EQ(withPath.Text(), "there are 2 monitors in 'my list.txt'\n" + body);
    EXPECT_EQ(withoutPath.Text(), "there are 2 monitors\n" + body);
}

TEST(SetMonitorName, CutsAt127Characters) {
    std::string longName(200, 'n');
    MonitorEntry entry;
    // Filled with non-zero bytes first, so that a missing terminator or a gap in the padding would
    // show.
    std::memset(entry.name, 'x', sizeof entry.name);
    SetMonitorName(&entry, longName.data(), longName.size());
    EXPECT_EQ(std::string(entry.name), std::string(127, 'n'));
    SetMonitorName(&entry, "ab", 2);
    // The call before left 127 letters in the array; after "ab" the bytes from index 2 on must all
    // be zero, not just the terminator.
    for (size_t i = 2; i < sizeof entry.name; ++i) ASSERT_EQ(entry.name[i], 0) << i;
}

}  // namespace
