// The movie's session on the model of an X11 desktop: the run that Windows makes, through the
// desktop interface alone, side by side with the run that velmora makes there today.
#include "session/session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "deskrun/deskrun.h"
#include "desktop/model_desktop.h"
#include "desktop/screens.h"
#include "monitors/monitor_set.h"
#include "session/target.h"
#include "test_util.h"

namespace {

using desktop::Box;
namespace model = desktop::model;

// Set on the model before a scene adds its windows, so the player has the same frame in both runs.
constexpr desktop::Extents kOpenboxFrame{1, 1, 20, 5};

// A desktop as a case lays it out: its windows and what happens to them; gives the player.
using Scene = std::function<desktop::WindowId(desktop::Desk* desk)>;

// Both runs are reduced to this one shape so that the test can compare them field by field. It
// holds copies and stays valid after the desktop is closed.
struct Outcome {
    int status = 0;
    std::string out, err;
    std::vector<std::string> log;  // the model's: covers, panels, the cursor, each with its time
    bool coversLeft = false, cursorLeft = false, panelHidden = false;
};

// Each run gets a new desktop built the same way, so a difference in the outcomes comes from the
// run and not from the scene. The panel takes the bottom 30 rows of the first screen (1050 + 30 =
// 1080), and the second screen begins at x = 1920, where the first ends. The caller passes the
// desktop on to Finish, which closes it.
desktop::Desk* OpenDesk(desktop::WindowId* panel) {
    desktop::Desk* desk = model::OpenModel(true);
    model::SetFrame(desk, kOpenboxFrame);
    MonitorEntry first = MakeMonitor("screen", 0, 0, 1920, 1080);
    first.primary = true;
    model::SetMonitors(desk, {first, MakeMonitor("right", 1920, 0, 1280, 1024)});
    *panel = model::AddPanel(desk, Box{0, 1050, 1920, 30});
    return desk;
}

Outcome Finish(desktop::Desk* desk, desktop::WindowId panel, int status, Capture* out,
               Capture* err) {
    // Everything is read from the model before Close, since the desktop cannot be asked
    // afterwards. The panel must still exist here, because what Find returns is dereferenced
    // unchecked.
    Outcome o;
    o.status = status;
    o.out = out->Text();
    o.err = err->Text();
    o.log = model::Log(desk);
    o.coversLeft = !model::Covers(desk).empty();
    o.cursorLeft = model::CursorHidden(desk);
    o.panelHidden = !model::Find(desk, panel)->facts.shown;
    desktop::Close(desk);
    return o;
}

// As the Windows front runs a movie: the screens, the session opened, the player served until
// it goes, the session closed.
Outcome RunSession(const Scene& scene, const SessionSettings& settings) {
    desktop::WindowId panel = 0;
    desktop::Desk* desk = OpenDesk(&panel);
    // The scene runs before the session opens: the player's window must exist by then, and what
    // happens to it later is set down by time.
    const desktop::WindowId player = scene(desk);
    Capture out, err;
    MonitorSet monitors;
    TargetArea area;
    // Stays -1 when the screens cannot be read, no target area is chosen or BeginServing refuses.
    // Finish closes the desktop in those cases too.
    int status = -1;
    if (ReadScreens(desk, nullptr, &monitors, err.file()) &&
        ChooseTargetArea(monitors, settings.runOn, &area, err.file())) {
        PrintMonitorReport(monitors, nullptr, out.file());
        // Declared after the monitors and the area, which it points to or is opened from, so it is
        // destroyed before them.
        Session session;
        OpenSession(&session, desk, &settings, out.file(), err.file(), &monitors, area);
        // Must be set before BeginServing, which marks and places this window.
        session.player.window = player;
        PlacementResult placement;
        if (BeginServing(&session, false, &placement)) {
            WaitForPlayerToEnd(&session, placement);
            CloseSession(&session);
            status = 0;
        }
    }
    return Finish(desk, panel, status, &out, &err);
}

// The same scene on a desktop of its own, but with the whole run left to PlayOnDesk, which is
// given the player and the settings in one structure.
Outcome RunOnDesk(const Scene& scene, const SessionSettings& settings) {
    desktop::WindowId panel = 0;
    desktop::Desk* desk = OpenDesk(&panel);
    DeskRunSettings run;
    run.session = settings;
    run.player = scene(desk);
    Capture out, err;
    const int status = PlayOnDesk(desk, run, out.file(), err.file());
    return Finish(desk, panel, status, &out, &err);
}

// The times at which the log says that happened, in order.
std::vector<uint64_t> TimesOf(const std::vector<std::string>& log, const std::string& what) {
    std::vector<uint64_t> times;
    for (const std::string& line : log) {
        // The "@" is part of the comparison, so a longer entry that merely begins with the same
        // words does not count. For "cursor hidden" (13 characters) the first 14 of "cursor
        // hidden@3000" are compared, and the time is read from position 14.
        if (line.compare(0, what.size() + 1, what + "@") == 0) {
            times.push_back(std::stoull(line.substr(what.size() + 1)));
        }
    }
    // Empty when it never happened, so two runs that both lack a change compare equal.
    return times;
}

// The movie's lines and what the person sees change, and when: the same from both runs.
TEST(SessionOnTheModel, ServesThePlayerAsTheDesktopsOwnRunDoes) {
    struct Case {
        const char* name;
        bool hideTaskbar;
        Hotkey hotkey;
        Scene scene;
        uint64_t endMs;  // the player's end, or the stop
    } cases[] = {
        {"the player closes", true, {},
         [](desktop::Desk* desk) {
             desktop::WindowId player =
                 model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360}, 42);
             model::DestroyAt(desk, player, 5000);
             return player;
         },
         5000},
        {"a stop", true, {},
         [](desktop::Desk* desk) {
             desktop::WindowId player =
                 model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360}, 42);
             // The player is not destroyed in this scene: the stop alone has to end the run.
             model::StopAt(desk, 4500);
             return player;
         },
         4500},
        {"minimized and back", true, {},
         [](desktop::Desk* desk) {
             desktop::WindowId player =
                 model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360}, 42);
             model::MinimizeAt(desk, player, 3000);
             model::RestoreAt(desk, player, 6000);
             model::DestroyAt(desk, player, 8000);
             return player;
         },
         8000},
        {"the hotkey", false, Hotkey{desktop::kKeyControl | desktop::kKeyAlt, 'B', "Ctrl+Alt+B"},
         [](desktop::Desk* desk) {
             desktop::WindowId player =
                 model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360}, 42);
             // The first press puts the black aside and the second brings it back, so there is
             // black to take down when the player closes at 6000.
             model::PressKeyAt(desk, 3000);
             model::PressKeyAt(desk, 4000);
             model::DestroyAt(desk, player, 6000);
             return player;
         },
         6000},
        {"another program in front", false, {},
         [](desktop::Desk* desk) {
             desktop::WindowId player =
                 model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360}, 42);
             // Spans x from 100 to 500, so it lies over both the left black window (0 to 320) and
             // the movie.
             desktop::WindowId other =
                 model::AddWindow(desk, "Terminal", "XTerm", Box{100, 100, 400, 300}, 43);
             model::ActivateAt(desk, other, 3000);
             model::ActivateAt(desk, player, 4000);
             model::DestroyAt(desk, player, 6000);
             return player;
         },
         6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionSettings settings;
        settings.hideTaskbar = c.hideTaskbar;
        // Gives the cover looked for below: 640x360 fitted into 1920x720 becomes 1280x720, and the
        // 640 columns left over make 320 on each side.
        settings.maxHeight = 720;
        settings.hotkey = c.hotkey;
        // The scene is called once for each run and captures nothing, so the second run starts
        // from the same state as the first.
        const Outcome session = RunSession(c.scene, settings);
        const Outcome desk = RunOnDesk(c.scene, settings);
        EXPECT_EQ(session.status, 0);
        EXPECT_EQ(session.out, desk.out);
        EXPECT_EQ(session.err, desk.err);
        // Just these entries are compared, by their times and how often they occur; other lines of
        // the two logs may differ.
        for (const char* change : {"cover 0,0,320,720", "cover gone 0,0,320,720", "covers raised",
                                   "cursor hidden", "cursor shown", "panel hidden",
                                   "panel shown", "key grabbed", "key released"}) {
            SCOPED_TRACE(change);
            EXPECT_EQ(TimesOf(session.log, change), TimesOf(desk.log, change));
        }
        // Put back at the player's end or the stop, at once.
        const std::vector<uint64_t> gone = TimesOf(session.log, "cover gone 0,0,320,720");
        // Guards the back() below, which is undefined on an empty vector. A failure here leaves
        // the test, so later cases do not run.
        ASSERT_FALSE(gone.empty());
        // The last removal counts, as the black may also have gone earlier, for instance while the
        // player was minimized or after the hotkey.
        EXPECT_EQ(gone.back(), c.endMs);
        EXPECT_FALSE(session.coversLeft);
        EXPECT_FALSE(session.cursorLeft);
        EXPECT_FALSE(session.panelHidden);
        // An endless wait begun at the end time would mean that the run had missed the player's
        // end or the stop.
        EXPECT_EQ(Position(session.log, "waits for ever@" + std::to_string(c.endMs)),
                  std::string::npos);
    }
}

}  // namespace
