/*
 * Checks the quoting of single arguments from a table, then runs the autostart actions against a
 * real entry file. The fixture points XDG_CONFIG_HOME at a fresh temporary folder, so the entry of
 * the person running the tests is not touched, and Run captures what each action prints. The tests
 * compare exit status, messages and the file's text, and the steps within a test build on the
 * entry left by the step before.
 */
#include "app/xdg_autostart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "test_util.h"

namespace {

// The expected strings carry C++ escaping on top of the entry's: eight backslashes in the source
// for C:\dir are the four that the file holds.
TEST(XdgAutostartTest, ArgumentsAreQuotedAsTheExecKeyTakesThem) {
    struct Case {
        const char* word;
        const char* quoted;  // null: refused
    } cases[] = {
        {"--watch", "\"--watch\""},
        {"* - mpv", "\"* - mpv\""},
        {"a\"b", "\"a\\\\\"b\""},
        {"$HOME `x`", "\"\\\\$HOME \\\\`x\\\\`\""},
        {"C:\\dir", "\"C:\\\\\\\\dir\""},
        {"100%", "\"100%%\""},
        {"", "\"\""},
        {"two\nlines", nullptr},
        {"tab\t", nullptr},
    };
    for (const Case& c : cases) {
        // Names the word in a failure's message, as the cases share the same lines.
        SCOPED_TRACE(c.word);
        std::string quoted;
        bool taken = QuoteExecArgument(c.word, &quoted);
        EXPECT_EQ(taken, c.quoted != nullptr);
        if (c.quoted != nullptr) {
            EXPECT_EQ(quoted, c.quoted);
        }
    }
}

// XDG_CONFIG_HOME belongs to the whole process, so tests using this fixture cannot run side by
// side in threads of one process.
struct XdgAutostartRun : ::testing::Test {
    std::string config;
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the X's.
        char folder[] = "/tmp/velmora-xdg-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        config = folder;
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    void TearDown() override {
        // From the inside out, since rmdir removes only empty folders. Calls for things that a
        // test never made fail without harm.
        unlink((config + "/autostart/velmora.desktop").c_str());
        rmdir((config + "/autostart").c_str());
        rmdir(config.c_str());
        unsetenv("XDG_CONFIG_HOME");
    }
    int Run(AutostartAction action, const XdgLogonStart& start, std::string* out,
            std::string* err) {
        Capture o, e;
        int status = RunXdgAutostart(action, start, "/usr/bin/velmora", o.file(), e.file());
        *out = o.Text();
        *err = e.Text();
        return status;
    }
};

// Recorded, read back, removed; and what a logon start could not use is refused.
TEST_F(XdgAutostartRun, OnPrintOff) {
    std::string out, err;
    XdgLogonStart none;
    // The autostart folder does not exist yet either; stat gives ENOENT for that as well.
    EXPECT_EQ(Run(AutostartAction::Print, none, &out, &err), 0);
    EXPECT_EQ(out, "Velmora does not start at logon\n");

    XdgLogonStart start;
    start.words = {"--watch", "--player-title-match", "* - mpv"};
    start.worthStarting = true;
    EXPECT_EQ(Run(AutostartAction::On, start, &out, &err), 0);
    const std::string line = "\"/usr/bin/velmora\" \"--watch\" \"--player-title-match\" \"* - mpv\"";
    EXPECT_EQ(out, "Velmora starts at logon: " + line + "\n");
    EXPECT_EQ(AutostartEntryPath(), config + "/autostart/velmora.desktop");
    std::ifstream file(AutostartEntryPath());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), AutostartEntry(line));
    // The newlines on both sides prove that Exec stands on a line of its own.
    EXPECT_NE(text.str().find("\nExec=" + line + "\n"), std::string::npos);

    EXPECT_EQ(Run(AutostartAction::Print, none, &out, &err), 0);
    EXPECT_EQ(out, "Velmora starts at logon: " + line + "\n");
    EXPECT_EQ(Run(AutostartAction::Off, none, &out, &err), 0);
    EXPECT_EQ(out, "Velmora no longer starts at logon\n");
    // The second removal finds no file and still gives 0.
    EXPECT_EQ(Run(AutostartAction::Off, none, &out, &err), 0);
    EXPECT_EQ(out, "Velmora did not start at logon: nothing to remove\n");
}

TEST_F(XdgAutostartRun, WhatALogonStartCannotUseIsRefused) {
    std::string out, err;
    XdgLogonStart once;
    once.words = {"--run-on", "1"};
    // worthStarting is left at its default, false, so the refusal comes before the words are
    // looked at.
    EXPECT_EQ(Run(AutostartAction::On, once, &out, &err), -1);
    EXPECT_EQ(err, "error: --autostart on needs --watch or --blackout (a run without either would "
                   "end at once at logon)\n");

    XdgLogonStart bad;
    // Both path indices stay -1, so no file is checked and the run gets as far as quoting, where
    // the third word's newline is refused.
    bad.words = {"--watch", "--mplayer-wnd-name", "a\nb"};
    bad.worthStarting = true;
    EXPECT_EQ(Run(AutostartAction::On, bad, &out, &err), -1);
    EXPECT_EQ(err, "error: an argument holds a control character, which a desktop entry cannot "
                   "hold: nothing recorded\n");

    // A relative monitor list is recorded absolute, and read first.
    std::string list = WriteTestFile("xdg-monitors.txt", "left;0;0;1280;1024\n");
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // From the list's own folder its bare name is a valid relative path, and joining the two must
    // give back the full path in list.
    ASSERT_EQ(chdir(list.substr(0, list.rfind('/')).c_str()), 0);
    XdgLogonStart listed;
    listed.words = {"--watch", "--monitor-list", list.substr(list.rfind('/') + 1)};
    listed.monitorListPath = 2;
    listed.worthStarting = true;
    EXPECT_EQ(Run(AutostartAction::On, listed, &out, &err), 0);
    EXPECT_NE(out.find("\"--monitor-list\" \"" + list + "\""), std::string::npos);
    // Index 2 still marks the list's file, so the new name is made absolute and fails to load
    // before the entry is opened.
    listed.words[2] = "missing.txt";
    EXPECT_EQ(Run(AutostartAction::On, listed, &out, &err), -1);
    EXPECT_NE(err.find("missing.txt"), std::string::npos);
    // The working folder is shared by the whole process, so it is put back for the tests that
    // follow.
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ((std::ifstream(AutostartEntryPath()).good()), true);  // the good one stays
}

}  // namespace
