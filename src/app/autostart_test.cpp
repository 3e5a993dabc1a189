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
        {"C:\\Movies\\list.txt", "\"C:\\Movies\\list.txt\""}, // backslashes alone stay
        {"C:\\Movies\\", "\"C:\\Movies\\\\\""},               // before the closing quote: doubled
        {"a\\\"b", "\"a\\\\\\\"b\""},                         // before a quote: doubled, plus one
        {"\\\\server\\share", "\"\\\\server\\share\""},
        {"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE", "\"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE\""}, // UTF-8 as is
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteArgument(c.word), c.quoted) << c.word;
    EXPECT_EQ(LogonCommandLine("C:\\Program Files\\Velmora\\Velmora.exe", {"--watch", "a b"}),
              "\"C:\\Program Files\\Velmora\\Velmora.exe\" \"--watch\" \"a b\"");
}

class AutostartTest : public RunTest {};

TEST_F(AutostartTest, RecordedReadAndRemoved) {
    const std::string line = "\"C:\\Program Files\\Velmora\\Velmora.exe\" \"--watch\" "
                             "\"--player-title-match\" \"* - mpv\"";
    Result on = RunWith({"--watch", "--autostart", "on", "--player-title-match", "* - mpv"});
    EXPECT_EQ(on.status, 0) << on.err;
    EXPECT_EQ(on.out, "Velmora starts at logon: " + line + "\n");
    EXPECT_EQ(sim::desktop().runValues, (std::map<std::string, std::string>{{"Velmora", line}}));

    Result shown = RunWith({"--autostart"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, "Velmora starts at logon: " + line + "\n");

    // Recorded again: the one value replaced, whatever case its name was written in; a logon
    // start may also show every taskbar and end.
    sim::desktop().runValues = {{"VELMORA", "old"}, {"Other", "kept"}};
    Result again = RunWith({"--show-taskbar", "--autostart", "on"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(sim::desktop().runValues,
              (std::map<std::string, std::string>{
                  {"Other", "kept"},
                  {"VELMORA", "\"C:\\Program Files\\Velmora\\Velmora.exe\" \"--show-taskbar\""}}));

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
    sim::desktop().commandLine = {"--autostart", "on", "--watch", "--player-title-match",
                                  "\xCE\xA9 *"};
    Result on = RunWith({"--autostart", "on", "--watch", "--player-title-match", "? *"});
    EXPECT_EQ(on.status, 0) << on.err;
    EXPECT_EQ(sim::desktop().runValues["Velmora"],
              "\"C:\\Program Files\\Velmora\\Velmora.exe\" \"--watch\" \"--player-title-match\" "
              "\"\xCE\xA9 *\"");
}

TEST_F(AutostartTest, FailuresAndBadValues) {
    sim::desktop().registryFails = true;
    struct Case {
        std::initializer_list<const char*> words;
        const char* err;
    } cases[] = {
        {{"--autostart", "on", "--watch"},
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
    Result noPath = RunWith({"--autostart", "on", "--watch"});
    EXPECT_EQ(noPath.status, -1);
    EXPECT_EQ(noPath.err, "error: the path of Velmora.exe cannot be told: nothing recorded\n");
    EXPECT_TRUE(sim::desktop().runValues.empty());
}

TEST_F(AutostartTest, WhatCannotWorkAtLogonIsRefusedWhenRecorded) {
    // A logon start begins in the system folder: the log's and the list's paths are recorded
    // absolute, from the folder of the recording, and checked then. A run that would end at
    // once, a log that cannot be written, a list that cannot be read, a command line over the
    // 260 characters of a Run value: one error line, nothing recorded.
    const std::string folder = ::testing::TempDir();  // ends with its separator
    sim::desktop().currentFolder = folder;
    WriteTestFile("autostart_monitors.txt", "a;0;0;1280;1024\n");  // named velmora_...
    Result on = RunWith({"--autostart", "on", "--watch", "--log", "velmora_autostart.log",
                         "--monitor-list", "velmora_autostart_monitors.txt"});
    EXPECT_EQ(on.status, 0) << on.err;
    EXPECT_EQ(sim::desktop().runValues["Velmora"],
              "\"C:\\Program Files\\Velmora\\Velmora.exe\" \"--watch\" \"--log\" \"" + folder +
                  "velmora_autostart.log\" \"--monitor-list\" \"" + folder +
                  "velmora_autostart_monitors.txt\"");
    // A blackout runs until it is ended: worth a logon start, its hotkey recorded as typed.
    Result blackout = RunWith({"--autostart", "on", "--blackout", "--run-on", "1", "--hotkey",
                               "Ctrl+Alt+B"});
    EXPECT_EQ(blackout.status, 0) << blackout.err;
    EXPECT_EQ(sim::desktop().runValues["Velmora"],
              "\"C:\\Program Files\\Velmora\\Velmora.exe\" \"--blackout\" \"--run-on\" \"1\" "
              "\"--hotkey\" \"Ctrl+Alt+B\"");
    struct Case {
        std::initializer_list<const char*> words;
        std::string err;
    } cases[] = {
        {{"--autostart", "on", "--blackout", "--watch"},
         "error: --blackout and --watch cannot be used together\n"},
        {{"--autostart", "on", "--hotkey", "ctrl"},
         "error: bad value for --hotkey: ctrl (no key after the modifiers)\n"},
        {{"--autostart", "on", "--hide-taskbar"},
         "error: --autostart on needs --watch or --blackout (a run without either would end at "
         "once at logon)\n"},
        {{"--autostart", "on", "--watch", "--log", "velmora_no_such_folder/v.log"},
         "error: the log file cannot be opened for writing: " + folder +
             "velmora_no_such_folder/v.log\n"},
        {{"--autostart", "on", "--watch", "--monitor-list", "velmora_missing.txt"},
         "error: failed to open '" + folder + "velmora_missing.txt'\n"},
        {{"--autostart", "on", "--watch", "--player-title-match",
          "a very long pattern of a title that nobody would type, * and more of it, to pass the "
          "limit of a Run value's command line, which is two hundred and sixty characters long, "
          "as the documentation of the Run key says"},
         "error: the logon start would be 284 characters long, more than the 260 a Run value may "
         "hold: nothing recorded\n"},
    };
    for (const Case& c : cases) {
        sim::desktop().runValues.clear();
        Result r = RunWith(c.words);
        EXPECT_EQ(r.status, -1) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(sim::desktop().runValues.empty()) << c.err;
    }
}

}  // namespace
