// runs: the fakes that the shared runs' tests run on, behind one scenario: the model of an X11
// desktop with openbox (desktop/model), and the Windows backend on the simulated Windows
// (winapi/sim). A test says what happens when (the player, the person, the other programs),
// runs a movie, a blackout or the resident on the fake's desk, and reads what the run did.
// Times are the fake's milliseconds from 0; rectangles are clients on the virtual screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "runs/blackout.h"
#include "runs/movie.h"
#include "runs/resident.h"
#include "test_util.h"

// The model as X11 with openbox tells it; the model as a desktop that tells nothing of the
// player (Wine's way, which the runs look past); the Windows backend on the simulated Windows.
enum class Fake { Model, ModelUntold, Windows };
void PrintTo(Fake fake, std::ostream* os);

class FakeDesk {
public:
    virtual ~FakeDesk() = default;
    // The desk a run gets, its warnings to err; the run's end.
    virtual desktop::Desk* Desk(FILE* err) = 0;
    virtual void EndRun() = 0;
    // What a run there says of a monitor (its name in the report).
    virtual std::string MonitorName(size_t index) const = 0;

    // The screens: monitors at these rectangles, the first primary.
    virtual void SetMonitors(const std::vector<desktop::Box>& monitors) = 0;
    virtual void ChangeMonitorsAt(uint64_t atMs, const std::vector<desktop::Box>& monitors) = 0;

    // A player's window with its client at box, in a process of its own, made now or at a time
    // (and closed, its process with it, at closeAtMs; 0: never).
    virtual desktop::WindowId AddPlayer(const std::string& title, const desktop::Box& client,
                                        uint64_t closeAtMs) = 0;
    virtual void AddPlayerAt(uint64_t atMs, const std::string& title, const desktop::Box& client,
                             uint64_t closeAtMs) = 0;
    // A new window of the player's process that replaces its window at a time.
    virtual void ReplaceAt(desktop::WindowId player, uint64_t atMs, const desktop::Box& client,
                           uint64_t closeAtMs) = 0;
    // What the player does to its window.
    virtual void MinimizeAt(desktop::WindowId window, uint64_t atMs) = 0;
    virtual void RestoreAt(desktop::WindowId window, uint64_t atMs) = 0;
    virtual void HideAt(desktop::WindowId window, uint64_t atMs) = 0;
    virtual void ShowAt(desktop::WindowId window, uint64_t atMs) = 0;
    virtual void RenameAt(desktop::WindowId window, const std::string& title, uint64_t atMs) = 0;
    // Maximized or minimized before the run (the desktop's own work area, its own iconic place).
    virtual void MaximizeNow(desktop::WindowId window) = 0;
    virtual void MinimizeNow(desktop::WindowId window) = 0;
    // Its client moved and sized there by someone else (the person, the player's next file).
    virtual void MoveAt(desktop::WindowId window, const desktop::Box& client, uint64_t atMs) = 0;
    // Another program's shown window, brought to the front at a time.
    virtual desktop::WindowId AddOtherWindow(const std::string& title,
                                             const desktop::Box& client) = 0;
    virtual void BringForwardAt(desktop::WindowId window, uint64_t atMs) = 0;
    // The desktop's panel (a taskbar) along the bottom of the first monitor.
    virtual desktop::WindowId AddPanel() = 0;

    // The person: the mouse moved at a time, the pointer's place, the hotkey pressed (the
    // hotkey of kHotkey), a stop (Ctrl+C, SIGINT); another program that holds the hotkey.
    virtual void MoveMouseAt(uint64_t atMs) = 0;
    virtual void SetPointer(int32_t x, int32_t y) = 0;
    virtual void PressHotkeyAt(uint64_t atMs) = 0;
    virtual void HoldHotkeyAsOther() = 0;
    virtual void StopAt(uint64_t atMs) = 0;
    // A notification area; the person clicks the icon at a time and picks the entry of that
    // label from its menu.
    virtual void GiveATray() = 0;
    virtual void PickAt(const std::string& label, uint64_t atMs) = 0;
    // Another Velmora (of a process that lives) serves the player; gives its process.
    virtual uint32_t ServeAsOther(desktop::WindowId player) = 0;
    // Another Velmora (of a process that lives) is the resident; gives its process. Another
    // Velmora's process ends at a time, and its marks go with it.
    virtual uint32_t WatchAsOther() = 0;
    virtual void EndOtherAt(uint32_t process, uint64_t atMs) = 0;
    // No notification area takes the icon (the model has none until GiveATray).
    virtual void RefuseTheTray() = 0;

    // Does this when the fake's clock reaches atMs: a read at a moment of the run.
    virtual void At(uint64_t atMs, std::function<void()> read) = 0;
    virtual uint64_t Now() = 0;
    // The padding windows on the screens now, in the order made.
    virtual std::vector<desktop::Box> Padding() = 0;
    virtual bool PanelShown(desktop::WindowId panel) = 0;
    // Whether the cursor shows over the window.
    virtual bool CursorShownOver(desktop::WindowId window) = 0;
    virtual desktop::Box ClientOf(desktop::WindowId window) = 0;
    virtual bool Exists(desktop::WindowId window) = 0;
    // Whether the window has its frame (the caption and borders the desktop draws).
    virtual bool Framed(desktop::WindowId window) = 0;
    virtual bool Maximized(desktop::WindowId window) = 0;
    // Every player's window made so far (AddPlayer, AddPlayerAt, ReplaceAt), in the order made.
    virtual std::vector<desktop::WindowId> Players() = 0;
    // Whether the cursor shows over every padding window there is.
    virtual bool CursorShownOverPadding() = 0;
    // How many marks Velmora holds now (the resident's, each served player's).
    virtual size_t MarksHeld() = 0;
    // The notification icon: whether it shows, its tip (empty when it does not), the entries of
    // its menu as it last opened (" (off)" after one that cannot be picked).
    virtual bool TrayIconShown() = 0;
    virtual std::string TrayTip() = 0;
    virtual std::vector<std::string> TrayMenu() = 0;
    // How many padding windows were made so far (one moved in place is not made again).
    virtual int PaddingWindowsMade() = 0;
    // Whether the window shows over the black (the padding stepped just below it).
    virtual bool OverThePadding(desktop::WindowId window) = 0;
    // How often the run asked for the window to be the active one.
    virtual int Activations(desktop::WindowId window) = 0;
    // Whether Velmora holds the hotkey now.
    virtual bool HotkeyGrabbed() = 0;
    // Whether a guard holds Velmora's changes now (to put them back should it be killed).
    virtual bool Guarded() = 0;
    // After the run: what no run may leave behind (the stops' threads joined, a guard still
    // running, a fault the fake saw), as test failures.
    virtual void CheckAfterTheRun() = 0;
};

std::unique_ptr<FakeDesk> MakeFakeDesk(Fake fake);

// The hotkey the tests press: Ctrl+Alt+B.
const Hotkey& TestHotkey();

// What a run wrote, and its status.
struct RunOutput {
    int status = 0;
    std::string out;
    std::string err;
};

// The shared runs' fixture, once for each fake: two monitors side by side (1920 x 1080 and
// 1280 x 1024), the player known by the title "MPlayer".
class RunsTest : public ::testing::TestWithParam<Fake> {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh fake, for a test that runs again from the start.
    void Again();

    MovieSettings Movie() const;
    BlackoutSettings Blackout() const;
    RunOutput RunMovie(const MovieSettings& settings, MovieRun* movie = nullptr);
    RunOutput RunBlackout(const BlackoutSettings& settings);
    // --watch: the resident, claimed and released as the fronts do.
    RunOutput RunResident(const ResidentSettings& settings);
    ResidentSettings Resident() const;

    FakeDesk& fake() { return *fake_; }

    static constexpr desktop::Box kFirst{0, 0, 1920, 1080};
    static constexpr desktop::Box kSecond{1920, 0, 1280, 1024};

private:
    std::unique_ptr<FakeDesk> fake_;
};

std::string NameOf(const ::testing::TestParamInfo<Fake>& info);

// Whether two rectangles share a pixel.
bool Overlap(const desktop::Box& a, const desktop::Box& b);
