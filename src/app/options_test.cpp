#include "app/options.h"

#include <gtest/gtest.h>

#include <memory>

#include "test_util.h"

namespace {

struct Parsed {
    std::shared_ptr<Arguments> arguments;  // the options point into it
    ParseResult result;
    RunOptions options;
    std::string out;
    std::string err;
};

Parsed ParseWords(std::initializer_list<const char*> words) {
    Parsed parsed;
    parsed.arguments = std::make_shared<Arguments>(words);
    Capture out, err;
    parsed.result = Parse(parsed.arguments->count(), parsed.arguments->vector(), &parsed.options,
                          out.file(), err.file());
    parsed.out = out.Text();
    parsed.err = err.Text();
    return parsed;
}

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
    for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(Parse, NoArgumentsGiveTheDefaults) {
    Parsed p = ParseWords({});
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
    EXPECT_EQ(p.options.maxHeight, -5);
    EXPECT_EQ(p.options.keepRunning, (std::vector<int32_t>{1, 2, 1}));
    EXPECT_EQ(p.options.runOn, 3);
    EXPECT_EQ(p.options.align, AlignEnd);
    EXPECT_EQ(p.out, "");
}

TEST(Parse, RunOnAndAlignWords) {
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
        EXPECT_EQ(p.options.runOn, c.runOn) << *c.words.begin() << " " << *(c.words.begin() + 1);
        EXPECT_EQ(p.options.align, c.align) << *(c.words.begin() + 1);
    }
}

TEST(Parse, HelpWritesTheUsageAndStopsTheScan) {
    Parsed p = ParseWords({"--hide-taskbar", "--help", "--bogus"});
    EXPECT_EQ(p.result, ParseResult::StopOk);
    EXPECT_EQ(p.out, std::string(kUsageText) + kMoreUsageText);
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.out.substr(0, p.out.find('\n') + 1), "use: Velmora [--help] [--hide-taskbar] [--mplayer-wnd-name <name>]\n");
    EXPECT_NE(p.out.find("\tspecified is \"primary\". note mon-name field must not contain "
                         "semicolons.\n"),
              std::string::npos);
}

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
    };
    for (const Case& c : cases) {
        Parsed p = ParseWords(c.words);
        EXPECT_EQ(p.result, ParseResult::StopError) << c.err;
        EXPECT_EQ(p.err, c.err);
        EXPECT_EQ(p.out, "");
    }
}

}  // namespace
