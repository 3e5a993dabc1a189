#include "desktop/win32/win32_multimon.h"

#include <gtest/gtest.h>

#include <cstring>

#include "winapi/sim/desktop.h"

namespace {

class MultiMonTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        ResetMultiMonApiForTesting();
        sim::AddMonitor({0, 0, 1280, 1024}, true, "\\\\.\\DISPLAY1", 32, 60);
        sim::AddMonitor({1280, 0, 3200, 1080}, false, "\\\\.\\DISPLAY2", 16, 75);
    }
    void WithoutFunctions(std::initializer_list<const char*> names) {
        for (const char* name : names) sim::desktop().user32Functions.erase(name);
    }
};

struct Call {
    winapi::Monitor monitor;
    winapi::DeviceContext dc;
    winapi::Rect rect;
};

struct Recorder {
    std::vector<Call> calls;
    bool goOn = true;
};

bool Record(winapi::Monitor monitor, winapi::DeviceContext dc, winapi::Rect* rect,
            intptr_t user) {
    auto* recorder = reinterpret_cast<Recorder*>(user);
    recorder->calls.push_back(Call{monitor, dc, *rect});
    return recorder->goOn;
}

int32_t Enumerate(winapi::DeviceContext dc, const winapi::Rect* clip, Recorder* recorder) {
    return EnumerateMonitors(dc, clip, &Record, reinterpret_cast<intptr_t>(recorder));
}

void ExpectRect(const winapi::Rect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST_F(MultiMonTest, AllSevenFunctionsPassThrough) {
    EXPECT_TRUE(InitMultiMonApi());
    EXPECT_EQ(QuerySystemMetric(winapi::kSmCMonitors), 2);
    EXPECT_EQ(QuerySystemMetric(winapi::kSmCxVirtualScreen), 3200);
    EXPECT_EQ(QuerySystemMetric(42), 1042);
    Recorder recorder;
    EXPECT_EQ(Enumerate(nullptr, nullptr, &recorder), 1);
    ASSERT_EQ(recorder.calls.size(), 2u);
    winapi::MonitorInfo info;
    info.cbSize = 72;
    ASSERT_TRUE(QueryMonitorInfo(recorder.calls[1].monitor, &info));
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY2");
    EXPECT_EQ(info.dwFlags, 0u);
}

TEST_F(MultiMonTest, LookupStopsAtTheFirstMissingName) {
    WithoutFunctions({"MonitorFromRect"});
    EXPECT_FALSE(InitMultiMonApi());
    // GetSystemMetrics and MonitorFromWindow were looked up, then the third name failed.
    EXPECT_EQ(sim::desktop().functionLookups, 3);
    EXPECT_EQ(sim::CountCalls("GetProcAddress(EnumDisplayMonitors)"), 0);
}

TEST_F(MultiMonTest, SixOfSevenIsNone) {
    WithoutFunctions({"EnumDisplayDevicesA"});
    EXPECT_FALSE(InitMultiMonApi());
    EXPECT_EQ(sim::desktop().functionLookups, 7);
    EXPECT_EQ(QuerySystemMetric(winapi::kSmCMonitors), 1);  // though two are attached
    Recorder recorder;
    EXPECT_EQ(Enumerate(nullptr, nullptr, &recorder), 1);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].monitor, PrimaryMonitorPseudoHandle());
}

TEST_F(MultiMonTest, NoUser32MeansTheFallback) {
    sim::desktop().user32Loaded = false;
    EXPECT_FALSE(InitMultiMonApi());
    EXPECT_EQ(sim::desktop().functionLookups, 0);
}

TEST_F(MultiMonTest, TheLookupHappensOncePerProcess) {
    EXPECT_TRUE(InitMultiMonApi());
    QuerySystemMetric(0);
    winapi::MonitorInfo info;
    info.cbSize = 72;
    QueryMonitorInfo(PrimaryMonitorPseudoHandle(), &info);
    Recorder recorder;
    Enumerate(nullptr, nullptr, &recorder);
    EXPECT_TRUE(InitMultiMonApi());
    EXPECT_EQ(sim::desktop().moduleLookups, 1);
    EXPECT_EQ(sim::desktop().functionLookups, 7);
    // A change of the system later on is not noticed.
    sim::desktop().user32Functions.clear();
    EXPECT_TRUE(InitMultiMonApi());
}

TEST_F(MultiMonTest, FallbackMetrics) {
    WithoutFunctions({"GetMonitorInfoA"});
    struct Case {
        int32_t index, value;
    } cases[] = {{76, 0}, {77, 0}, {78, 1280}, {79, 1024}, {80, 1}, {81, 1}, {0, 1280}, {1, 1024}, {5, 1005}};
    for (const Case& c : cases) EXPECT_EQ(QuerySystemMetric(c.index), c.value) << c.index;
}

TEST_F(MultiMonTest, FallbackMonitorInfo) {
    WithoutFunctions({"GetSystemMetrics"});
    winapi::MonitorInfo info;
    info.cbSize = 72;
    EXPECT_FALSE(QueryMonitorInfo(nullptr, &info));
    EXPECT_FALSE(QueryMonitorInfo(reinterpret_cast<winapi::Monitor>(uintptr_t(0x12340043)), &info));
    EXPECT_FALSE(QueryMonitorInfo(PrimaryMonitorPseudoHandle(), nullptr));

    winapi::MonitorInfo small;
    small.cbSize = 39;
    std::memset(small.szDevice, 'x', sizeof small.szDevice);
    EXPECT_FALSE(QueryMonitorInfo(PrimaryMonitorPseudoHandle(), &small));
    EXPECT_EQ(small.rcMonitor.right, 0);  // untouched

    winapi::MonitorInfo basic;
    basic.cbSize = 40;
    basic.szDevice[0] = 'x';
    ASSERT_TRUE(QueryMonitorInfo(PrimaryMonitorPseudoHandle(), &basic));
    ExpectRect(basic.rcMonitor, 0, 0, 1280, 1024);
    ExpectRect(basic.rcWork, 0, 0, 1280, 984);
    EXPECT_EQ(basic.dwFlags, 1u);
    EXPECT_EQ(basic.szDevice[0], 'x');  // no device name below 72 bytes
    EXPECT_EQ(basic.cbSize, 40u);

    ASSERT_TRUE(QueryMonitorInfo(PrimaryMonitorPseudoHandle(), &info));
    EXPECT_STREQ(info.szDevice, "DISPLAY");

    sim::desktop().workAreaFails = true;
    winapi::MonitorInfo failed;
    failed.cbSize = 72;
    EXPECT_FALSE(QueryMonitorInfo(PrimaryMonitorPseudoHandle(), &failed));
    EXPECT_STREQ(failed.szDevice, "");
}

TEST_F(MultiMonTest, FallbackEnumeration) {
    WithoutFunctions({"MonitorFromPoint"});
    Recorder recorder;
    EXPECT_EQ(Enumerate(nullptr, nullptr, &recorder), 1);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].monitor, PrimaryMonitorPseudoHandle());
    EXPECT_EQ(recorder.calls[0].dc, nullptr);
    ExpectRect(recorder.calls[0].rect, 0, 0, 1280, 1024);
    // The callback's answer is the result.
    Recorder stopping;
    stopping.goOn = false;
    EXPECT_EQ(Enumerate(nullptr, nullptr, &stopping), 0);
    EXPECT_EQ(stopping.calls.size(), 1u);
    EXPECT_EQ(EnumerateMonitors(nullptr, nullptr, nullptr, 0), 0);
}

TEST_F(MultiMonTest, FallbackClipRectangle) {
    WithoutFunctions({"MonitorFromPoint"});
    Recorder off;
    winapi::Rect offScreen{-100, -100, -1, -1};
    EXPECT_EQ(Enumerate(nullptr, &offScreen, &off), 1);
    EXPECT_TRUE(off.calls.empty());
    Recorder cut;
    winapi::Rect corner{1000, 1000, 2000, 2000};
    EXPECT_EQ(Enumerate(nullptr, &corner, &cut), 1);
    ASSERT_EQ(cut.calls.size(), 1u);
    ExpectRect(cut.calls[0].rect, 1000, 1000, 1280, 1024);
}

TEST_F(MultiMonTest, FallbackDeviceContext) {
    WithoutFunctions({"MonitorFromPoint"});
    sim::SimDeviceContext model;
    model.origin = {100, 50};
    model.clipBox = {-200, -200, 500, 400};
    winapi::DeviceContext dc = sim::AddDeviceContext(model);
    Recorder recorder;
    EXPECT_EQ(Enumerate(dc, nullptr, &recorder), 1);
    ASSERT_EQ(recorder.calls.size(), 1u);
    // Moved to (-100, -50, 1180, 974), then cut to the clip box.
    ExpectRect(recorder.calls[0].rect, -100, -50, 500, 400);
    EXPECT_EQ(recorder.calls[0].dc, dc);

    model.clipBox = {2000, 2000, 2100, 2100};
    Recorder missed;
    EXPECT_EQ(Enumerate(sim::AddDeviceContext(model), nullptr, &missed), 1);
    EXPECT_TRUE(missed.calls.empty());

    struct Case {
        int32_t clipResult;
        bool originFails;
        int32_t result;
    } cases[] = {{winapi::kClipError, false, 0}, {winapi::kClipNullRegion, false, 1},
                 {winapi::kClipComplexRegion, true, 0}};
    for (const Case& c : cases) {
        sim::SimDeviceContext broken;
        broken.clipResult = c.clipResult;
        broken.originFails = c.originFails;
        broken.clipBox = {0, 0, 100, 100};
        Recorder none;
        EXPECT_EQ(Enumerate(sim::AddDeviceContext(broken), nullptr, &none), c.result);
        EXPECT_TRUE(none.calls.empty());
    }
}

}  // namespace
