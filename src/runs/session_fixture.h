// The fixture of the session's own tests: the simulated desktop (two monitors side by side,
// 1280 x 1024 and 1920 x 1080, and a visible taskbar), a player made on demand, and the session
// served as the front serves it, from settings of the test's choosing: the screens read and
// reported, the player placed, the black laid, the wait to its end, the session closed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runs/screens.h"
#include "io/output.h"
#include "desktop/win32/win32_monitors.h"
#include "monitors/monitor_list.h"
#include "monitors/monitor_set.h"
#include "desktop/win32/win32_multimon.h"
#include "winapi/winapi.h"
#include "winapi/sim/desktop.h"
#include "runs/session.h"
#include "session/settings.h"
#include "test_util.h"

constexpr const char kPlayerTitle[] = "MPlayer - The Movie Player";

// What the front gives a session beside its settings.
struct Serving {
    SessionSettings settings = {};
    bool borderless = false;
    const char* monitorList = nullptr;  // the screens from this file, not the system's
};

// What a session wrote, and its status: -1 when it could not begin.
struct Served {
    int status = 0;
    std::string out;
    std::string err;
};

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        ResetMultiMonApiForTesting();
        sim::AddMonitor({0, 0, 1280, 1024}, true, "\\\\.\\DISPLAY1", 32, 60);
        sim::AddMonitor({1280, 0, 3200, 1080}, false, "\\\\.\\DISPLAY2", 24, 75);
        taskbar = sim::AddTaskbar(true);
        player = 0;
        withOutput = nullptr;
    }

    // A player that is closed when the clock reaches closeAtMs (-1: never); its process ends
    // with it. The session serves the last one made.
    uintptr_t Player(int32_t clientWidth, int32_t clientHeight, int64_t closeAtMs) {
        player = sim::AddPlayer(kPlayerTitle, 50, 50, clientWidth, clientHeight);
        sim::WindowOf(player).vanishAtMs = closeAtMs;
        return player;
    }

    Served Serve(const Serving& serving) {
        Capture out, err;
        if (withOutput) withOutput(out.file());
        Served served;
        served.status = ServeTo(serving, out.file(), err.file());
        served.out = out.Text();
        served.err = err.Text();
        return served;
    }

    uintptr_t taskbar = 0;
    uintptr_t player = 0;
    // Called with the session's standard output before it is served, to hold it for instance.
    std::function<void(FILE*)> withOutput;

private:
    int ServeTo(const Serving& serving, FILE* out, FILE* err) {
        // The front's writer: a held output holds no thread that shares the player's input.
        io::StartOutputWriter();
        desktop::Desk* desk = desktop::Open(err);
        int status = ServeOn(desk, serving, out, err);
        desktop::Close(desk);
        return status;
    }

    int ServeOn(desktop::Desk* desk, const Serving& serving, FILE* out, FILE* err) {
        MonitorSet monitors;
        SessionSettings settings = serving.settings;
        settings.screensFromFile = serving.monitorList != nullptr;
        TargetArea area;
        if (!ReadScreens(desk, serving.monitorList, &monitors, err) || !ChooseTargetArea(monitors, settings.runOn, &area, err)) return -1;
        PrintMonitorReport(monitors, serving.monitorList, out);
        Session session;
        OpenSession(&session, desk, &settings, out, err, &monitors, area);
        session.player.window = player;
        PlacementResult placement;
        if (!BeginServing(&session, serving.borderless, &placement)) return -1;
        WaitForPlayerToEnd(&session, placement);
        CloseSession(&session);
        io::FlushOutput(io::kNoLimit);
        return 0;
    }
};
