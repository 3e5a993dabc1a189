// The fixture of the session's own tests: the simulated Windows (two monitors side by side,
// 1280 x 1024 and 1920 x 1080, and a visible taskbar), a player made on demand, and the movie's
// run for it as the front makes it, from settings of the test's choosing: the screens read and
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
#include "runs/movie.h"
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
        MovieSettings movie;
        movie.session = serving.settings;
        movie.query = PlayerQuery(kPlayerTitle);
        movie.borderless = serving.borderless;
        movie.monitorListPath = serving.monitorList;
        MovieRun run;
        run.player = player;
        const int status = RunMovie(desk, movie, &run, out, err);
        io::FlushOutput(io::kNoLimit);
        return status;
    }
};
