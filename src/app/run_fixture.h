// The fixture of the tests that run Velmora whole on the simulated desktop: two monitors side by
// side (1280 x 1024 and 1920 x 1080), a visible taskbar, and a player made on demand.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/run.h"
#include "desktop/win32/win32_multimon.h"
#include "winapi/sim/desktop.h"
#include "test_util.h"

const char kTitle[] = "MPlayer - The Movie Player";

// The monitor report of the two monitors.
const char kReport[] =
    "there are 2 monitors\n"
    "virtual-screen(size: 3200 x 1080, position: (0, 0))\n"
    "monitor(id: 0, name: '\\\\.\\DISPLAY1', size: 1280 x 1024, position: (0, 0), colors: 32 bit, "
    "refresh: 60 Hz)\n"
    "monitor(id: 1, name: '\\\\.\\DISPLAY2', size: 1920 x 1080, position: (1280, 0), colors: 24 "
    "bit, refresh: 75 Hz)\n";

struct Result {
    int status;
    std::string out;
    std::string err;
};

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        withOutput = nullptr;
        ResetMultiMonApiForTesting();
        sim::AddMonitor({0, 0, 1280, 1024}, true, "\\\\.\\DISPLAY1", 32, 60);
        sim::AddMonitor({1280, 0, 3200, 1080}, false, "\\\\.\\DISPLAY2", 24, 75);
        taskbar = sim::AddTaskbar(true);
    }

    Result RunWith(std::initializer_list<const char*> words) {
        return RunWith(std::vector<const char*>(words));
    }
    Result RunWith(const std::vector<const char*>& words) {
        Arguments arguments(words);
        Capture out, err;
        if (withOutput) withOutput(out.file());
        Result result;
        result.status = ::Run(arguments.count(), arguments.vector(), out.file(), err.file());
        result.out = out.Text();
        result.err = err.Text();
        return result;
    }

    // A player that is closed when the clock reaches closeAtMs; its process ends with it.
    uintptr_t Player(int32_t clientWidth, int32_t clientHeight, int64_t closeAtMs) {
        uintptr_t id = sim::AddPlayer(kTitle, 50, 50, clientWidth, clientHeight);
        sim::WindowOf(id).vanishAtMs = closeAtMs;
        return id;
    }

    uintptr_t taskbar = 0;
    // Called with the run's standard output before the run, to hold it for instance.
    std::function<void(FILE*)> withOutput;
};
