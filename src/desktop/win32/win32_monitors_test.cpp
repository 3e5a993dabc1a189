#include "desktop/win32/win32_monitors.h"

#include <gtest/gtest.h>

#include "desktop/win32/win32_multimon.h"
#include "winapi/sim/desktop.h"
#include "test_util.h"

namespace {

class EnumerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        ResetMultiMonApiForTesting();
    }
};

void ExpectEntry(const MonitorEntry& m, bool primary, int32_t x, int32_t y, int32_t width,
                 int32_t height, int32_t bits, int32_t hz, const char* name) {
    EXPECT_EQ(m.primary, primary) << name;
    EXPECT_EQ(m.x, x) << name;
    EXPECT_EQ(m.y, y) << name;
    EXPECT_EQ(m.width, width) << name;
    EXPECT_EQ(m.height, height) << name;
    EXPECT_EQ(m.colorBits, bits) << name;
    EXPECT_EQ(m.refreshRate, hz) << name;
    EXPECT_STREQ(m.name, name);
}

TEST_F(EnumerationTest, MonitorLeftOfThePrimary) {
    sim::AddMonitor({0, 0, 1920, 1080}, true, "\\\\.\\DISPLAY1", 32, 60);
    sim::AddMonitor({-1280, -100, 0, 924}, false, "\\\\.\\DISPLAY2", 16, 75);
    MonitorSet set = BuildSystemMonitorSet();
    ASSERT_EQ(set.monitors.size(), 2u);
    ExpectEntry(set.monitors[0], true, 0, 0, 1920, 1080, 32, 60, "\\\\.\\DISPLAY1");
    ExpectEntry(set.monitors[1], false, -1280, -100, 1280, 1024, 16, 75, "\\\\.\\DISPLAY2");
    ExpectEntry(set.virtualScreen, false, -1280, -100, 3200, 1180, 0, 0, "<virtual screen>");
    EXPECT_EQ(sim::CountCalls("EnumDisplaySettingsA(\\\\.\\DISPLAY2, 0xffffffff)"), 1);
}

TEST_F(EnumerationTest, SystemWithoutMultiMonitorFunctions) {
    sim::AddMonitor({0, 0, 1600, 900}, true, "\\\\.\\DISPLAY1", 24, 50);
    sim::AddMonitor({1600, 0, 3200, 900}, false, "\\\\.\\DISPLAY2");
    sim::desktop().user32Functions.erase("GetMonitorInfoA");
    MonitorSet set = BuildSystemMonitorSet();
    ASSERT_EQ(set.monitors.size(), 1u);
    ExpectEntry(set.monitors[0], true, 0, 0, 1600, 900, 24, 50, "DISPLAY");
    ExpectEntry(set.virtualScreen, false, 0, 0, 1600, 900, 0, 0, "<virtual screen>");
}

TEST_F(EnumerationTest, FallbackWhoseDisplayModeFails) {
    sim::AddMonitor({0, 0, 1600, 900}, true, "\\\\.\\DISPLAY1");
    sim::desktop().monitors[0].modeFails = true;
    sim::desktop().user32Functions.clear();
    EXPECT_TRUE(BuildSystemMonitorSet().monitors.empty());
}

TEST_F(EnumerationTest, AnUnreadableModeSkipsTheMonitorWithoutAGap) {
    sim::AddMonitor({0, 0, 100, 100}, true, "A");
    sim::AddMonitor({100, 0, 200, 100}, false, "B");
    sim::AddMonitor({200, 0, 300, 100}, false, "C");
    sim::desktop().monitors[0].modeFails = true;
    MonitorSet set = BuildSystemMonitorSet();
    ASSERT_EQ(set.monitors.size(), 2u);
    EXPECT_STREQ(set.monitors[0].name, "B");
    EXPECT_STREQ(set.monitors[1].name, "C");
}

TEST_F(EnumerationTest, UnreadableInformationStopsTheEnumeration) {
    // The callback stops at B; an enumeration stopped by its callback fails, so the entry of
    // A is thrown away too.
    sim::AddMonitor({0, 0, 100, 100}, true, "A");
    sim::AddMonitor({100, 0, 200, 100}, false, "B");
    sim::AddMonitor({200, 0, 300, 100}, false, "C");
    sim::desktop().monitors[1].infoFails = true;
    MonitorSet set;
    EXPECT_FALSE(Update_Monitors(&set));
    EXPECT_TRUE(BuildSystemMonitorSet().monitors.empty());
    EXPECT_EQ(sim::CountCalls("GetMonitorInfoA("), 4);  // A and B, twice; C is never asked
}

TEST_F(EnumerationTest, AFailedEnumerationThrowsTheEntriesAway) {
    sim::AddMonitor({0, 0, 100, 100}, true, "A");
    sim::desktop().enumerationFails = true;
    EXPECT_TRUE(BuildSystemMonitorSet().monitors.empty());
}

TEST_F(EnumerationTest, MoreMonitorsThanReported) {
    sim::AddMonitor({0, 0, 100, 100}, true, "A");
    sim::AddMonitor({100, 0, 200, 100}, false, "B");
    sim::AddMonitor({200, 0, 300, 100}, false, "C");
    sim::desktop().reportedMonitorCount = 2;
    MonitorSet set;
    ASSERT_TRUE(Update_Monitors(&set));
    EXPECT_EQ(set.monitors.size(), 3u);
}

TEST_F(EnumerationTest, RefillingReplaces) {
    sim::AddMonitor({0, 0, 100, 100}, true, "A");
    MonitorSet set;
    set.monitors.resize(5);
    ASSERT_TRUE(Update_Monitors(&set));
    ASSERT_TRUE(Update_Monitors(&set));
    ASSERT_EQ(set.monitors.size(), 1u);
    EXPECT_STREQ(set.monitors[0].name, "A");
}

TEST_F(EnumerationTest, NoMonitorsIsAnEmptyList) {
    MonitorSet set = BuildSystemMonitorSet();
    EXPECT_TRUE(set.monitors.empty());
}

TEST_F(EnumerationTest, AnImpossibleMonitorCountFailsCleanly) {
    sim::AddMonitor({0, 0, 100, 100}, true, "A");
    sim::desktop().reportedMonitorCount = -1 - 0x7fffffff;  // 2^31 entries, as unsigned
    MonitorSet set;
    {
        // Whatever the host would lend: no allocation of a gigabyte or more succeeds here.
        AllocationLimit limit(size_t(1) << 30);
        EXPECT_FALSE(Update_Monitors(&set));
    }
    EXPECT_EQ(sim::CountCalls("EnumDisplayMonitors"), 0);
}

}  // namespace
