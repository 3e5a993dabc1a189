// --autostart: the quoting of the recorded command line, and the value written, read and
// removed.
#include "app/autostart.h"

#include <gtest/gtest.h>

#include "app/run_fixture.h"

namespace {

TEST(QuoteArgument, TheRuntimeSplitsItBackTheSame) {
    struct Case {
        const char* word;
        const char* quoted;
    } cases[] = {
        {"--watch", "\"--watch\""},
        {"* - mpv", "\"* - mpv\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\Movies\\list.txt", "\"C:\\Movies\\list.txt\""},  // backslashes alone stay
        {"C:\\Movies\\", "\"C:\\Movies\\\\\""},                // before the closing quote: doubled
        {"a\\\"b", "\"a\\\\\\\"b\""},                           // before a quote: doubled, plus one
        {"\\\\server\\share", "\"\\\\server\\share\""},
        {"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE", "\"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE\""},  // UTF-8 as is
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteArgument(c.word), c.quoted) << c.word;
    EXPECT_EQ(LogonCommandLine("C:\\Program Files\\Velmora\\Velmora.exe", {"--watch", "a b"}),
              "\"C:\\Program Files\\Velmora\\Velmora.exe\" \"--watch\" \"a b\"");
}

class AutostartTest : public RunTest {};

TEST_F(AutostartTest, RecordedReadAndRemoved) {
    const std::string line =
        "\"C:\\Program Files\\Velmora\\Velmora.exe\" \"--watch\" \"--player-title-match\" \"* - mpv\"";
    Result on = RunWith({"--watch", "--autostart", "on", "--player-title-match", "* - mpv"});
    EXPECT_EQ(on.status, 0) << on.err;
    EXPECT_EQ(on.out, "Velmora starts at logon: " + line + "\n");
    EXPECT_EQ(sim::desktop().runValues, (std::map<std::string, std::string>{{"Velmora", line}}));

    Result shown = RunWith({"--autostart"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, "Velmora starts at logon: " + line + "\n");

    // Recorded again: the one value replaced, whatever case its name was written in.
    sim::desktop().runValues = {{"VELMORA", "old"}, {"Other", "kept"}};
    Result again = RunWith({"--autostart", "on"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(sim::desktop().runValues,
              (std::map<std::string, std::string>{
                  {"Other", "kept"}, {"VELMORA", "\"C:\\Program Files\\Velmora\\Velmora.exe\""}}));

    Result off = RunWith({"--autostart", "off"});
    EXPECT_EQ(off.status, 0);
    EXPECT_EQ(off.out, "Velmora no longer starts at logon\n");
    EXPECT_EQ(sim::desktop().runValues, (std::map<std::string, std::string>{{"Other", "kept"}}));
    Result offAgain = RunWith({"--autostart", "off"});
    EXPECT_EQ(offAgain.status, 0);
    EXPECT_EQ(offAgain.out, "Velmora did not start at logon: nothing to remove\n");
    Result none = RunWith({"--autostart"});
    EXPECT_EQ(none.out, "Velmora does not start at logon\n");
    // Nothing of the desktop was touched on the way.
    EXPECT_EQ(sim::CountCalls("FindWindow"), 0);
    EXPECT_EQ(sim::CountCalls("ShowWindow"), 0);
}

TEST_F(AutostartTest, TheWordsAsTypedFromTheUnicodeCommandLine) {
    // The ANSI argv has a question mark where the Unicode command line has the letter.
    sim::desktop().commandLine = {"--autostart", "on", "--player-title-match", "\xCE\xA9 *"};
    Result on = RunWith({"--autostart", "on", "--player-title-match", "? *"});
    EXPECT_EQ(on.status, 0) << on.err;
    EXPECT_EQ(sim::desktop().runValues["Velmora"],
              "\"C:\\Program Files\\Velmora\\Velmora.exe\" \"--player-title-match\" \"\xCE\xA9 *\"");
}

TEST_F(AutostartTest, FailuresAndBadValues) {
    sim::desktop().registryFails = true;
    struct Case {
        std::initializer_list<const char*> words;
        const char* err;
    } cases[] = {
        {{"--autostart", "on"},
         "error: the logon start cannot be recorded under "
         "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\n"},
        {{"--autostart", "off"},
         "error: the logon start cannot be removed from "
         "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\n"},
        {{"--autostart"},
         "error: the logon start cannot be read from "
         "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\n"},
        {{"--autostart", "yes"}, "error: bad value for --autostart: yes (on or off)\n"},
        {{"--autostart", "on", "--list-windows"},
         "error: --autostart and --list-windows cannot be used together\n"},
        // What would fail at logon is refused now.
        {{"--autostart", "on", "--watch", "--wait-for-player", "5"},
         "error: --watch and --wait-for-player cannot be used together\n"},
    };
    for (const Case& c : cases) {
        Result r = RunWith(c.words);
        EXPECT_EQ(r.status, -1) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    sim::desktop().registryFails = false;
    sim::desktop().exePath.clear();
    Result noPath = RunWith({"--autostart", "on"});
    EXPECT_EQ(noPath.status, -1);
    EXPECT_EQ(noPath.err, "error: the path of Velmora.exe cannot be told: nothing recorded\n");
    EXPECT_TRUE(sim::desktop().runValues.empty());
}

}  // namespace
