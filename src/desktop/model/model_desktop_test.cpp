// The player's lookup on the model's windows as X11 lists them: an exact title or patterns,
// the terminal Velmora runs in and the panels never taken, a minimized player taken only when
// asked, one passed over left.
#include "desktop/model/model_desktop.h"

#include <gtest/gtest.h>

namespace {

using desktop::Box;
namespace model = desktop::model;

TEST(ModelLookupTest, WhichWindowIsThePlayer) {
    struct Case {
        const char* title;                  // exact, or null for the default
        std::vector<std::string> patterns;
        const char* taken;                  // the title of the window taken, or null
        bool mpvMinimized = false;
        bool minimizedToo = true;
        bool mplayerPassed = false;
    } cases[] = {
        {nullptr, {}, "MPlayer"},
        {"clip.mkv - mpv", {}, "clip.mkv - mpv"},
        {"Clip.mkv - mpv", {}, nullptr},  // an exact title is exact
        {nullptr, {"* - MPV"}, "clip.mkv - mpv"},
        {nullptr, {"*.avi", "ffplay*"}, "ffplay clip"},
        {nullptr, {"velmora*"}, nullptr},   // the terminal, whose title holds the command
        {"", {}, nullptr},
        {nullptr, {}, nullptr, false, true, true},  // served already; the panel is never taken
        {"clip.mkv - mpv", {}, "clip.mkv - mpv", true, true},
        {"clip.mkv - mpv", {}, nullptr, true, false},  // the watch takes it once restored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title != nullptr ? c.title : c.patterns.empty() ? "default" : c.patterns[0]);
        desktop::Desk* desk = model::OpenModel(true);
        model::AddWindow(desk, "ffplay clip", "ffplay", Box{0, 0, 320, 200});
        desktop::WindowId mpv =
            model::AddWindow(desk, "clip.mkv - mpv", "mpv", Box{0, 0, 320, 200});
        model::SetTerminal(desk, model::AddWindow(desk, "velmora --player-title-match x", "XTerm",
                                                  Box{0, 0, 320, 200}));
        desktop::WindowId mplayer =
            model::AddWindow(desk, "MPlayer", "MPlayer", Box{0, 0, 320, 200});
        model::Find(desk, model::AddPanel(desk, Box{0, 0, 1920, 30}))->facts.title = "MPlayer";
        if (c.mpvMinimized) {
            model::Find(desk, mpv)->facts.shown = false;  // unmapped, WM_STATE Iconic
            model::Find(desk, mpv)->facts.minimized = true;
        }
        PlayerQuery query("MPlayer");
        if (c.title != nullptr) query.title = c.title;
        query.patterns = c.patterns;
        query.minimizedToo = c.minimizedToo;
        if (c.mplayerPassed) query.passedOver.push_back(PlayerQuery::Passed{mplayer, 0});
        std::string title = "(none)";
        desktop::WindowId id = desktop::FindPlayer(desk, query, &title);
        desktop::WindowFacts found;
        if (c.taken == nullptr) {
            EXPECT_EQ(id, 0u);
        } else {
            ASSERT_TRUE(desktop::Facts(desk, id, &found));
            EXPECT_EQ(found.title, c.taken);
            EXPECT_EQ(found.minimized, c.mpvMinimized);
        }
        EXPECT_EQ(title, !c.patterns.empty() && c.taken != nullptr ? c.taken : "(none)");
        desktop::Close(desk);
    }
}

}  // namespace
