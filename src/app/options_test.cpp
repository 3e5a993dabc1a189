#include "app/options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "winapi/winapi.h"
#include "test_util.h"

namespace {

// One finished parse. It can be returned and copied freely because the pointers in the options
// lead into the argument vector, not into this struct.
struct Parsed {
    // Shared ownership keeps the argument strings alive as long as any copy of the result. Without
    // it, playerTitle or a pattern's text would dangle once ParseWords returned.
    std::shared_ptr<Arguments> arguments;  // the options point into it
    ParseResult result;
    RunOptions options;
    std::string out;
    std::string err;
};

// Takes the words without the program name, yet indices in the options count it: the first word
// given here has index 1.
Parsed ParseWords(std::initializer_list<const char*> words) {
    Parsed parsed;
    parsed.arguments = std::make_shared<Arguments>(words);
    Capture out, err;
    parsed.result = Parse(parsed.arguments->count(), parsed.arguments->vector(), &parsed.options,
                          out.file(), err.file());
    // Both streams are read only after Parse has returned, so the texts hold everything it wrote.
    parsed.out = out.Text();
    parsed.err = err.Text();
    return parsed;
}

// Pins the lenient reader that options such as --max-width rely on. A sign counts only when digits
// follow it directly, so "+-3" and "- 3" give 0, and "0x10" stops at the x after reading 0. Large
// values keep their low 32 bits: 4294967297 is 2^32 + 1 and gives 1, and -4294967295 also gives 1.
// The twenty-digit row is written as its remainder modulo 2^64, which has the same low 32 bits as
// the full number.
TEST(ParseNumber, ReadsLikeTheCommandLineAsks) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"42", 42},
        {"  \t\n\v\f\r-17", -17},
        {"+8", 8},
        {"007", 7},
        {"12abc", 12},
        {"0x10", 0},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+-3", 0},
        {"- 3", 0},
        {"\xA0" "5", 0},  // 0xA0 is no white space
        {"2147483647", 2147483647},
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"4294967296", 0},
        {"4294967297", 1},
        {"-4294967295", 1},
        {"99999999999999999999", int32_t(uint32_t(7766279631452241919ull))},
    };
    // The quotes around the text in the failure message make blank and empty inputs visible.
    for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

// An empty list still means a vector with the program name, and parsing it must succeed silently.
TEST(Parse, NoArgumentsGiveTheDefaults) {
    Parsed p = ParseWords({});
    // ASSERT rather than EXPECT: after a failed parse the option values mean nothing, so the test
    // ends here instead of reporting each of them.
    ASSERT_EQ(p.result, ParseResult::Run);
    EXPECT_FALSE(p.options.hideTaskbar);
    EXPECT_STREQ(p.options.playerTitle, "MPlayer - The Movie Player");
    EXPECT_EQ(p.options.monitorListPath, nullptr);
    EXPECT_EQ(p.options.maxWidth, -1);
    EXPECT_EQ(p.options.maxHeight, -1);
    EXPECT_TRUE(p.options.keepRunning.empty());
    EXPECT_EQ(p.options.runOn, 0);
    EXPECT_EQ(p.options.align, AlignCenter);
    EXPECT_EQ(p.out + p.err, "");
}

// An option that needs a value takes the next word whatever it looks like, so "--help" becomes the
// title and "--x" the list path. A repeated --max-width keeps the last value, 640, while a
// repeated --keep-running appends, duplicates included, giving 1, 2, 1.
TEST(Parse, TakesEveryOptionAndItsValue) {
    Parsed p = ParseWords({"--hide-taskbar", "--mplayer-wnd-name", "--help", "--monitor-list",
                           "--x", "--max-width", "800", "--max-width", "640", "--max-height",
                           " -5", "--keep-running", "1", "--keep-running", "2", "--keep-running",
                           "1", "--run-on", "3", "--align", "RiGhT"});
    ASSERT_EQ(p.result, ParseResult::Run) << p.err;
    EXPECT_TRUE(p.options.hideTaskbar);
    EXPECT_STREQ(p.options.playerTitle, "--help");  // a value, not the option
    EXPECT_STREQ(p.options.monitorListPath, "--x");
    EXPECT_EQ(p.options.maxWidth, 640);
    // The value " -5" passes with its leading space and sign, as ParseNumber allows. Negative
    // sizes are not rejected here.
    EXPECT_EQ(p.options.maxHeight, -5);
    EXPECT_EQ(p.options.keepRunning, (std::vector<int32_t>{1, 2, 1}));
    EXPECT_EQ(p.options.runOn, 3);
    EXPECT_EQ(p.options.align, AlignEnd);
    EXPECT_EQ(p.out, "");
}

// The word "all" counts only in lower case: "ALL" is read as a number without digits and gives
// monitor 0. The number 1000 gives the same value as "all". Align words match in any case, with
// top and left sharing one value and bottom and right another.
TEST(Parse, RunOnAndAlignWords) {
    // The lists may be kept in this struct because aggregate initialization extends the life of
    // their backing arrays to that of the table. Giving the struct a constructor would leave them
    // dangling.
    struct Case {
        std::initializer_list<const char*> words;
        int32_t runOn;
        int32_t align;
    } cases[] = {
        {{"--run-on", "all"}, kRunOnAll, AlignCenter},
        {{"--run-on", "1000"}, kRunOnAll, AlignCenter},
        {{"--run-on", "ALL"}, 0, AlignCenter},
        {{"--run-on", "abc"}, 0, AlignCenter},
        {{"--run-on", "-1"}, -1, AlignCenter},
        {{"--align", "top"}, 0, AlignStart},
        {{"--align", "LEFT"}, 0, AlignStart},
        {{"--align", "CENTER"}, 0, AlignCenter},
        {{"--align", "Bottom"}, 0, AlignEnd},
        {{"--align", "right"}, 0, AlignEnd},
        {{"--align", "left", "--align", "center"}, 0, AlignCenter},
    };
    for (const Case& c : cases) {
        Parsed p = ParseWords(c.words);
        ASSERT_EQ(p.result, ParseResult::Run) << p.err;
        // The first two words are the option and its value, so each row must hold at least two
        // words for this message.
        EXPECT_EQ(p.options.runOn, c.runOn) << *c.words.begin() << " " << *(c.words.begin() + 1);
        EXPECT_EQ(p.options.align, c.align) << *(c.words.begin() + 1);
    }
}

// The unknown word after --help goes unreported, which shows that the scan ends there, and the
// --hide-taskbar before it does no harm.
TEST(Parse, HelpWritesTheUsageAndStopsTheScan) {
    Parsed p = ParseWords({"--hide-taskbar", "--help", "--bogus"});
    EXPECT_EQ(p.result, ParseResult::StopOk);
    EXPECT_EQ(p.out, std::string(kUsageText) + kMoreUsageText);
    EXPECT_EQ(p.err, "");
    // The comparison above uses the same constants as the parser and would pass after any edit to
    // them. These literals hold the wording itself in place.
    EXPECT_EQ(p.out.substr(0, p.out.find('\n') + 1),
              "use: Velmora [--help] [--hide-taskbar] [--mplayer-wnd-name <name>]\n");
    EXPECT_NE(p.out.find("\tspecified is \"primary\". note mon-name field must not contain "
                         "semicolons.\n"),
              std::string::npos);
}

// Each row ends in an error with nothing on the output stream, even where --help follows the bad
// word. Option names match exactly, case included, and "lef" shows that align words cannot be
// shortened. The "%s%n" row requires the user's text to be printed as data rather than used as a
// format string. A conflict with --watch names --watch first, whichever of the two was given
// first.
TEST(Parse, ErrorsStopAtTheFirstOne) {
    struct Case {
        std::initializer_list<const char*> words;
        const char* err;
    } cases[] = {
        {{"--Help"}, "error: argument --Help: unknown argument\n"},
        {{"--help=1"}, "error: argument --help=1: unknown argument\n"},
        {{"-h"}, "error: argument -h: unknown argument\n"},
        {{""}, "error: argument : unknown argument\n"},
        {{"--run-on"}, "error: argument --run-on needs value\n"},
        {{"--max-width", "5", "--align"}, "error: argument --align needs value\n"},
        {{"--mplayer-wnd-name"}, "error: argument --mplayer-wnd-name needs value\n"},
        {{"--align", "middle", "--help"}, "error: bad align: middle\n"},
        {{"--align", "lef"}, "error: bad align: lef\n"},
        {{"--bogus", "--help"}, "error: argument --bogus: unknown argument\n"},
        {{"--align", "%s%n"}, "error: bad align: %s%n\n"},
        {{"--watch", "--wait-for-player", "5"},
         "error: --watch and --wait-for-player cannot be used together\n"},
        {{"--list-windows", "--watch"},
         "error: --watch and --list-windows cannot be used together\n"},
        {{"--watch", "--list-monitors"},
         "error: --watch and --list-monitors cannot be used together\n"},
        {{"--watch", "--show-taskbar"},
         "error: --watch and --show-taskbar cannot be used together\n"},
        {{"--log", "v.log"}, "error: --log needs --watch\n"},
        {{"--tray"}, "error: --tray needs --watch\n"},
        {{"--watch", "--log", ""}, "error: bad value for --log: the file name is empty\n"},
        {{"--watch", "--log"}, "error: argument --log needs value\n"},
        {{"--autostart", "maybe"}, "error: bad value for --autostart: maybe (on or off)\n"},
        {{"--autostart", "on", "--list-monitors"},
         "error: --autostart and --list-monitors cannot be used together\n"},
    };
    for (const Case& c : cases) {
        Parsed p = ParseWords(c.words);
        // EXPECT lets the loop go on after a failure, so one run reports every row that is wrong.
        EXPECT_EQ(p.result, ParseResult::StopError) << c.err;
        EXPECT_EQ(p.err, c.err);
        EXPECT_EQ(p.out, "");
    }
}

// The version constant must not be empty, since the comparison with the output would pass for an
// empty one too.
TEST(Parse, VersionWritesTheVersionAndStopsTheScan) {
    Parsed p = ParseWords({"--version", "--bogus"});
    EXPECT_EQ(p.result, ParseResult::StopOk);
    EXPECT_EQ(p.out, std::string("Velmora ") + kVersionText + "\n");
    EXPECT_STRNE(kVersionText, "");
    EXPECT_EQ(p.err, "");
}

// Patterns gather in the order given, each with the index of its text rather than of its option.
// Counting the program name as 0, --watch is 1, the first pattern 3, the second 5 and the log path
// 7.
TEST(Parse, WatchPatternsAndAutostart) {
    Parsed p = ParseWords({"--watch", "--player-title-match", "* - mpv", "--player-title-match",
                           "*VLC media player", "--log", "C:\\v.log"});
    ASSERT_EQ(p.result, ParseResult::Run) << p.err;
    EXPECT_TRUE(p.options.watch);
    ASSERT_EQ(p.options.playerTitlePatterns.size(), 2u);
    EXPECT_STREQ(p.options.playerTitlePatterns[1].text, "*VLC media player");
    EXPECT_EQ(p.options.playerTitlePatterns[1].index, 5);
    EXPECT_STREQ(p.options.logPath, "C:\\v.log");
    EXPECT_EQ(p.options.logPathIndex, 7);

    // The value of --autostart is optional: when another option follows, the action is Print and
    // that word is parsed as an option of its own. The recorded indices leave out --autostart and
    // its value: in "--autostart on --watch" those are 1 and 2, so only 3 remains. The list is
    // filled for off and print as well.
    struct Case {
        std::initializer_list<const char*> words;
        AutostartAction action;
        std::vector<int> recorded;  // argument indices
    } cases[] = {
        {{"--autostart"}, AutostartAction::Print, {}},
        {{"--autostart", "on", "--watch"}, AutostartAction::On, {3}},
        {{"--watch", "--autostart", "off"}, AutostartAction::Off, {1}},
        {{"--watch", "--autostart", "--follow"}, AutostartAction::Print, {1, 3}},
    };
    for (const Case& c : cases) {
        Parsed q = ParseWords(c.words);
        ASSERT_EQ(q.result, ParseResult::Run) << q.err;
        // The mode stays Autostart even when --watch is among the words, since those words are
        // there to be recorded.
        EXPECT_EQ(q.options.mode, RunMode::Autostart);
        EXPECT_EQ(q.options.autostart, c.action);
        EXPECT_EQ(q.options.autostartWords, c.recorded);
    }
}

// Unlike ParseNumber, this refuses signs, spaces and trailing text, and a number too large fails
// instead of wrapping. Both limits are included, and leading zeros are allowed, so "0010" is
// decimal 10.
TEST(ParseStrictNumber, DigitsOnlyAndInRange) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"1", true, 1},      {"3600", true, 3600}, {"0010", true, 10}, {"0", false, 0},
        {"3601", false, 0},  {"", false, 0},       {" 5", false, 0},   {"5 ", false, 0},
        {"+5", false, 0},    {"-5", false, 0},     {"5s", false, 0},   {"0x10", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(ParseStrictNumber(c.text, 1, 3600, &value), c.ok) << '"' << c.text << '"';
        // A value is compared only for accepted text; the zeros in the other rows are fillers.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(Parse, TheLaterOptions) {
    Parsed p = ParseWords({"--borderless", "--follow", "--wait-for-player", "30",
                           "--player-title-match", "* - mpv", "--hide-taskbar"});
    ASSERT_EQ(p.result, ParseResult::Run) << p.err;
    EXPECT_TRUE(p.options.borderless);
    EXPECT_TRUE(p.options.follow);
    EXPECT_EQ(p.options.waitForPlayerSeconds, 30);
    ASSERT_EQ(p.options.playerTitlePatterns.size(), 1u);
    EXPECT_STREQ(p.options.playerTitlePatterns[0].text, "* - mpv");
    EXPECT_EQ(p.options.playerTitlePatterns[0].index, 6);
    // None of these options chooses a mode, so the default remains.
    EXPECT_EQ(p.options.mode, RunMode::Play);

    struct ModeCase {
        const char* option;
        RunMode mode;
    } modes[] = {
        {"--show-taskbar", RunMode::ShowTaskbar},
        {"--list-windows", RunMode::ListWindows},
        {"--list-monitors", RunMode::ListMonitors},
    };
    for (const ModeCase& m : modes) {
        // Giving the same mode option twice is accepted; only two different ones conflict.
        // --hide-taskbar may stand beside them.
        Parsed q = ParseWords({"--hide-taskbar", m.option, m.option});
        ASSERT_EQ(q.result, ParseResult::Run) << q.err;
        EXPECT_EQ(q.options.mode, m.mode) << m.option;
    }
    struct CursorCase {
        const char* value;
        int32_t ms;
    } cursors[] = {{"1", 1}, {"60000", 60000}, {"0250", 250}, {"always", kCursorAlwaysHidden},
                   {"no", kCursorNeverHidden}};
    // "0250" gives 250, so a leading zero does not mean octal. The two words map to constants
    // instead of a time.
    for (const CursorCase& c : cursors) {
        Parsed q = ParseWords({"--cursor-autohide", c.value});
        ASSERT_EQ(q.result, ParseResult::Run) << q.err;
        EXPECT_EQ(q.options.cursorAutohideMs, c.ms) << c.value;
    }
    // A literal, so changing the default constant in the settings fails here.
    EXPECT_EQ(ParseWords({}).options.cursorAutohideMs, 1000);
    // The value has three fields split by colons, the last a comma-separated list: 12 is the
    // process, and 56 and 78 are the taskbars.
    Parsed guard = ParseWords({"--taskbar-guard", "12:34:56,78"});
    ASSERT_EQ(guard.result, ParseResult::Run) << guard.err;
    EXPECT_EQ(guard.options.mode, RunMode::Guard);
    EXPECT_EQ(guard.options.guard.process, 12u);
    EXPECT_EQ(guard.options.guard.taskbars, (std::vector<uintptr_t>{56, 78}));
}

// Values just outside a range, such as 3601 seconds or 60001 milliseconds, are refused rather than
// clamped. The word "always" must be in lower case, unlike the align words. The two title options
// exclude each other with the same message in either order.
TEST(Parse, TheLaterOptionsReadTheirValuesStrictly) {
    struct Case {
        std::initializer_list<const char*> words;
        const char* err;
    } cases[] = {
        {{"--wait-for-player"}, "error: argument --wait-for-player needs value\n"},
        {{"--wait-for-player", "0"},
         "error: bad value for --wait-for-player: 0 (whole seconds from 1 to 3600)\n"},
        {{"--wait-for-player", "10s"},
         "error: bad value for --wait-for-player: 10s (whole seconds from 1 to 3600)\n"},
        {{"--wait-for-player", "3601", "--help"},
         "error: bad value for --wait-for-player: 3601 (whole seconds from 1 to 3600)\n"},
        {{"--player-title-match"}, "error: argument --player-title-match needs value\n"},
        {{"--player-title-match", ""},
         "error: bad value for --player-title-match: the pattern is empty\n"},
        {{"--mplayer-wnd-name", "x", "--player-title-match", "*"},
         "error: --mplayer-wnd-name and --player-title-match cannot be used together\n"},
        {{"--player-title-match", "*", "--mplayer-wnd-name", "x"},
         "error: --mplayer-wnd-name and --player-title-match cannot be used together\n"},
        {{"--list-windows", "--list-monitors"},
         "error: --list-windows and --list-monitors cannot be used together\n"},
        {{"--show-taskbar", "--taskbar-guard", "1:2:3"},
         "error: --show-taskbar and --taskbar-guard cannot be used together\n"},
        {{"--taskbar-guard"}, "error: argument --taskbar-guard needs value\n"},
        {{"--taskbar-guard", "1:2:x"}, "error: bad value for --taskbar-guard: 1:2:x\n"},
        {{"--taskbar-guard", "%s%n"}, "error: bad value for --taskbar-guard: %s%n\n"},
        {{"--cursor-autohide"}, "error: argument --cursor-autohide needs value\n"},
        {{"--cursor-autohide", "0"},
         "error: bad value for --cursor-autohide: 0 (milliseconds from 1 to 60000, always or "
         "no)\n"},
        {{"--cursor-autohide", "60001"},
         "error: bad value for --cursor-autohide: 60001 (milliseconds from 1 to 60000, always or "
         "no)\n"},
        {{"--cursor-autohide", "1000ms"},
         "error: bad value for --cursor-autohide: 1000ms (milliseconds from 1 to 60000, always or "
         "no)\n"},
        {{"--cursor-autohide", "Always"},
         "error: bad value for --cursor-autohide: Always (milliseconds from 1 to 60000, always or "
         "no)\n"},
        {{"--cursor-autohide", "-5"},
         "error: bad value for --cursor-autohide: -5 (milliseconds from 1 to 60000, always or "
         "no)\n"},
        {{"--Borderless"}, "error: argument --Borderless: unknown argument\n"},
        {{"--follow=1"}, "error: argument --follow=1: unknown argument\n"},
    };
    for (const Case& c : cases) {
        Parsed p = ParseWords(c.words);
        EXPECT_EQ(p.result, ParseResult::StopError) << c.err;
        EXPECT_EQ(p.err, c.err);
        EXPECT_EQ(p.out, "");
    }
}

TEST(Parse, HotkeysAreModifiersAndOneKey) {
    constexpr uint32_t kCtrl = winapi::kModControl, kAlt = winapi::kModAlt;
    constexpr uint32_t kShift = winapi::kModShift, kWin = winapi::kModWin;
    const struct Case {
        const char* text;
        uint32_t modifiers;
        uint32_t key;
        const char* name;
    } good[] = {
        {"ctrl+alt+b", kCtrl | kAlt, 'B', "Ctrl+Alt+B"},
        {"CTRL+Alt+B", kCtrl | kAlt, 'B', "Ctrl+Alt+B"},
        {"win+shift+F12", kWin | kShift, 0x7B, "Win+Shift+F12"},
        {"alt+f1", kAlt, 0x70, "Alt+F1"},
        {"alt+F24", kAlt, 0x87, "Alt+F24"},
        {"shift+ctrl+7", kShift | kCtrl, '7', "Shift+Ctrl+7"},
        {"win+space", kWin, 0x20, "Win+Space"},
        {"ctrl+PageDown", kCtrl, 0x22, "Ctrl+PageDown"},
        {"ctrl+pause", kCtrl, 0x13, "Ctrl+Pause"},
        {"alt+delete", kAlt, 0x2E, "Alt+Delete"},
    };
    for (const Case& c : good) {
        Parsed p = ParseWords({"--hotkey", c.text});
        ASSERT_EQ(p.result, ParseResult::Run) << c.text << p.err;
        EXPECT_EQ(p.options.hotkey.modifiers, c.modifiers) << c.text;
        EXPECT_EQ(p.options.hotkey.key, c.key) << c.text;
        EXPECT_EQ(p.options.hotkey.name, c.name);
    }
    const struct Bad {
        const char* text;
        const char* why;
    } bad[] = {
        {"b", "no modifier: at least one of ctrl, alt, shift and win"},
        {"ctrl+alt", "no key after the modifiers"},
        {"ctrl+", "an empty name"},
        {"", "an empty name"},
        {"ctrl+ctrl+b", "ctrl is given twice"},
        {"ctrl+b+b", "two keys: b and b"},
        {"ctrl+b+alt", "the key comes last"},
        {"ctrl+f25", "unknown key: f25"},
        {"ctrl+f0", "unknown key: f0"},
        {"ctrl+f01", "unknown key: f01"},
        {"control+b", "unknown key: control"},
        {"ctrl+esc", "unknown key: esc"},
        {"ctrl+-", "unknown key: -"},
    };
    for (const Bad& c : bad) {
        Parsed p = ParseWords({"--hotkey", c.text});
        EXPECT_EQ(p.result, ParseResult::StopError) << c.text;
        EXPECT_EQ(p.err,
                  std::string("error: bad value for --hotkey: ") + c.text + " (" + c.why + ")\n");
    }
}

// Options about the covered monitors, the taskbar and the hotkey go with --blackout; those that
// concern a player or choose another action do not.
TEST(Parse, BlackoutRefusesWhatOnlyAPlayersRunUses) {
    Parsed p = ParseWords({"--blackout", "--hide-taskbar", "--keep-running", "2", "--monitor-list",
                           "m.csv", "--hotkey", "ctrl+alt+b"});
    ASSERT_EQ(p.result, ParseResult::Run) << p.err;
    EXPECT_TRUE(p.options.blackout);
    // The flag is needed because runOn is 0 both by default and when monitor 0 is asked for.
    EXPECT_FALSE(p.options.runOnGiven);
    EXPECT_TRUE(ParseWords({"--blackout", "--run-on", "1"}).options.runOnGiven);
    const std::vector<std::vector<const char*>> others = {
        {"--mplayer-wnd-name", "x"}, {"--player-title-match", "*"}, {"--wait-for-player", "5"},
        {"--follow"}, {"--borderless"}, {"--max-width", "5"}, {"--max-height", "5"},
        {"--align", "left"}, {"--cursor-autohide", "no"}, {"--watch"}, {"--list-windows"},
        {"--list-monitors"}, {"--show-taskbar"},
    };
    for (const std::vector<const char*>& words : others) {
        // Each conflict is tried with --blackout first and last, so the check cannot depend on the
        // order of the words.
        for (bool first : {true, false}) {
            std::vector<const char*> all;
            if (first) all.push_back("--blackout");
            for (const char* word : words) all.push_back(word);
            if (!first) all.push_back("--blackout");
            // The words are put together at run time, which an initializer list cannot hold, so
            // this calls Parse directly instead of using ParseWords. The vector must outlive the
            // options, as both do within one pass.
            Arguments arguments(all);
            RunOptions options;
            Capture out, err;
            EXPECT_EQ(
                Parse(arguments.count(), arguments.vector(), &options, out.file(), err.file()),
                ParseResult::StopError);
            // The message names the option, words[0], and not its value, with --blackout in front
            // in both orders.
            EXPECT_EQ(err.Text(), std::string("error: --blackout and ") + words[0] +
                                      " cannot be used together\n");
        }
    }
}

// The guard mode is internal, so the help must not mention the word anywhere. The second check
// makes sure that the later options are in the text searched.
TEST(Parse, TheGuardsOptionIsNotInTheUsage) {
    Parsed p = ParseWords({"--help"});
    EXPECT_EQ(p.out.find("guard"), std::string::npos);
    EXPECT_NE(p.out.find("\t--show-taskbar "), std::string::npos);
}

}  // namespace
