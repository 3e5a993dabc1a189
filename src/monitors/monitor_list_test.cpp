/*
 * Checks the list reader at three depths: trimming and line reading by direct calls, whole files
 * through LoadMonitorList, and failing streams through ReadMonitorList. File cases pass their
 * bytes to LoadBytes, which gives back the result, the set and the error text for comparison. The
 * failing streams go to ReadMonitorList itself, since its status tells a failed read from a bad
 * line and its set keeps the entries read before the failure. Those tests are built with glibc
 * alone, as they need fopencookie and its way of reading a write-only stream.
 */
#include "monitors/monitor_list.h"

#include <gtest/gtest.h>

#include "test_util.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

struct Loaded {
    bool ok;
    MonitorSet set;
    std::string err;
};

// With PATH standing for the path, a test can compare the whole message for equality, which also
// shows that one error line was written and no second one.
Loaded LoadBytes(const std::string& name, const std::string& bytes) {
    std::string path = WriteTestFile(name, bytes);
    Loaded loaded;
    Capture err;
    loaded.ok = LoadMonitorList(path.c_str(), &loaded.set, err.file());
    loaded.err = err.Text();
    // Paths are printed as given: put a stable token in their place.
    for (size_t at; (at = loaded.err.find(path)) != std::string::npos;) {
        loaded.err.replace(at, path.size(), "PATH");
    }
    return loaded;
}

void ExpectRect(const MonitorEntry& m, int32_t x, int32_t y, int32_t width, int32_t height) {
    EXPECT_EQ(m.x, x);
    EXPECT_EQ(m.y, y);
    EXPECT_EQ(m.width, width);
    EXPECT_EQ(m.height, height);
}

// The byte 0xA0 and NUL are not white space here, so both stay at the ends. The NUL case gives its
// length, as a plain literal would end at the NUL and test an empty string.
TEST(TrimWhitespace, RemovesOnlyTheSixBytesAtBothEnds) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {" \t\n\v\f\r", ""},
        {"  a b  ", "a b"},
        {"\xA0x\xA0", "\xA0x\xA0"},
        {std::string("\0a", 2), std::string("\0a", 2)},
        {"x", "x"},
    };
    for (Case& c : cases) {
        std::string line = c.in;
        TrimWhitespace(&line);
        EXPECT_EQ(line, c.out);
    }
}

TEST(LoadMonitorList, TwoMonitorsSideBySide) {
    Loaded l = LoadBytes("two.txt", "ViewSonic VP930;0;0;1280;1024\nBenQ FP93G X;1280;0;1280;1024\n");
    ASSERT_TRUE(l.ok) << l.err;
    ASSERT_EQ(l.set.monitors.size(), 2u);
    const MonitorEntry& a = l.set.monitors[0];
    const MonitorEntry& b = l.set.monitors[1];
    EXPECT_STREQ(a.name, "ViewSonic VP930");
    EXPECT_STREQ(b.name, "BenQ FP93G X");
    EXPECT_TRUE(a.primary);
    EXPECT_FALSE(b.primary);
    EXPECT_EQ(a.colorBits, 32);
    // Neither 32 bits nor 60 Hz stands in the file: ReadMonitorList gives these values to each
    // entry.
    EXPECT_EQ(b.refreshRate, 60);
    ExpectRect(b, 1280, 0, 1280, 1024);
    ExpectRect(l.set.virtualScreen, 0, 0, 2560, 1024);
    // The virtual screen starts as a copy of the first entry.
    EXPECT_STREQ(l.set.virtualScreen.name, "ViewSonic VP930");
    EXPECT_TRUE(l.set.virtualScreen.primary);
}

TEST(LoadMonitorList, BoundingBoxWithMonitorsLeftAndAbove) {
    Loaded l = LoadBytes("neg.txt", "main;0;0;1920;1080\nleft;-1280;-100;1280;1024\nlow;0;1080;800;600\n");
    ASSERT_TRUE(l.ok) << l.err;
    ExpectRect(l.set.monitors[1], -1280, -100, 1280, 1024);
    // The left edge is -1280 and the right edge 1920, from main, so the width is 3200. The top is
    // -100, from left, and the bottom 1080 + 600 = 1680, from low, so the height is 1780.
    ExpectRect(l.set.virtualScreen, -1280, -100, 3200, 1780);
}

// A last line without a line end still counts, because CollectPhysicalLine gives true when the
// file ends and leaves the bytes so far in the line.
TEST(LoadMonitorList, LineEndsDoNotMatter) {
    const std::string lines[] = {
        "a;0;0;10;20\nb;10;0;30;40\n",
        "a;0;0;10;20\r\nb;10;0;30;40\r\n",
        "a;0;0;10;20\nb;10;0;30;40",
        "a;0;0;10;20\r\nb;10;0;30;40",
    };
    int i = 0;
    for (const std::string& bytes : lines) {
        Loaded l = LoadBytes("ends" + std::to_string(i++) + ".txt", bytes);
        ASSERT_TRUE(l.ok) << l.err;
        ASSERT_EQ(l.set.monitors.size(), 2u);
        EXPECT_STREQ(l.set.monitors[1].name, "b");
        ExpectRect(l.set.monitors[1], 10, 0, 30, 40);
    }
}

// The line is trimmed as a whole before it is split at the first ";", so white space before that
// ";" belongs to the name. Numbers wrap modulo 2^32: 4294967297 becomes 1 and 2147483648 becomes
// INT32_MIN. Parsing stops after the fourth number, which is why "4px wide" gives 4, "0x10" gives
// 0, and a second record after a lone CR is ignored.
TEST(LoadMonitorList, FieldRules) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string name;
        int32_t x, y, width, height;
    } cases[] = {
        {"empty name", ";1;2;3;4", "", 1, 2, 3, 4},
        {"space before ; stays in the name", "  My  Mon \t;1;2;3;4", "My  Mon \t", 1, 2, 3, 4},
        {"white space and signs before numbers", "m; +1;\t-2;\v3; 4", "m", 1, -2, 3, 4},
        {"leading zeros", "m;007;0;0;0", "m", 7, 0, 0, 0},
        {"0x is zero", "m;1;2;3;0x10", "m", 1, 2, 3, 0},
        {"wraps", "m;4294967296;2147483648;-2147483649;4294967297", "m", 0, INT32_MIN,
         INT32_MAX, 1},
        {"fifth field ignored", "m;1;2;3;4;5;six", "m", 1, 2, 3, 4},
        {"text after the fourth number", "m;1;2;3;4px wide", "m", 1, 2, 3, 4},
        {"trailing comment", "m;1;2;3;4 # the big one", "m", 1, 2, 3, 4},
        {"bytes 0x80 and up are ordinary", "\xEF\xBB\xBFname\xA0;1;2;3;4", "\xEF\xBB\xBFname\xA0",
         1, 2, 3, 4},
        {"NUL ends the name", std::string("ab\0cd;1;2;3;4", 13), "ab", 1, 2, 3, 4},
        {"lone CR is white space", "\rm;1;2;3;4\r\r", "m", 1, 2, 3, 4},
        {"lines ending in CR alone are one line", "m;1;2;3;4\rn;5;6;7;8\r", "m", 1, 2, 3, 4},
        {"long names keep 127 bytes", std::string(200, 'x') + ";1;2;3;4", std::string(127, 'x'),
         1, 2, 3, 4},
    };
    int i = 0;
    for (const Case& c : cases) {
        Loaded l = LoadBytes("field" + std::to_string(i++) + ".txt", c.bytes);
        ASSERT_TRUE(l.ok) << c.what << ": " << l.err;
        ASSERT_EQ(l.set.monitors.size(), 1u) << c.what;
        EXPECT_EQ(std::string(l.set.monitors[0].name), c.name) << c.what;
        ExpectRect(l.set.monitors[0], c.x, c.y, c.width, c.height);
    }
}

TEST(LoadMonitorList, BadLinesNameTheirPhysicalLine) {
    struct Case {
        std::string bytes;
        int line;
    } cases[] = {
        {"no separator", 1},
        {"# one\n# two\nbad line\nm;1;2;3;4\n", 3},
        {"\n  \n\t\r\nm;1;2;3;4\r\nna#me;1;2;3;4\r\n", 5},
        {"m;1;2;3", 1},
        {"m;1;;3;4", 1},
        {"m;1;2;3;+", 1},
        {"m;1;2;3;-", 1},
        {"m;", 1},
        {"m;1 ;2;3;4", 1},
        {"m;1;2;3; ", 1},
        {"good;0;0;1;1\nm;x;2;3;4", 2},
        {std::string("m;1;2\0;3;4", 10), 1},
        {"\xEF\xBB\xBF# a comment with a byte-order mark\nm;1;2;3;4\n", 1},
    };
    for (const Case& c : cases) {
        Loaded l = LoadBytes("bad.txt", c.bytes);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.err, "error: error reading 'PATH' (error on line " + std::to_string(c.line) +
                             ")\n")
            << c.bytes;
        // Entries read before the bad line are dropped too: in the "good;0;0;1;1" case one was
        // already in the set, and LoadMonitorList clears it.
        EXPECT_TRUE(l.set.monitors.empty());
    }
}

// Blank lines, comments and whatever follows 0x1A yield no entry, so the valid line behind that
// byte in the last two files must not be found.
TEST(LoadMonitorList, NoMonitors) {
    const std::string files[] = {
        "",
        "# only a comment\n\n   \n",
        "\x1A" "m;1;2;3;4\n",
        "# before\n\x1A\nm;1;2;3;4\n",
    };
    for (const std::string& bytes : files) {
        Loaded l = LoadBytes("none.txt", bytes);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.err, "error: file 'PATH' contains no monitors\n");
    }
}

// The 0x1A ends the line it stands in as well as the file: "b;5;6;7;8" is still a full entry,
// while "garbage", which would be a bad line, is never parsed.
TEST(LoadMonitorList, EndOfFileByteEndsReading) {
    Loaded l = LoadBytes("eof.txt", "a;1;2;3;4\nb;5;6;7;8\x1A\nc;0;0;0;0\ngarbage\n");
    ASSERT_TRUE(l.ok) << l.err;
    ASSERT_EQ(l.set.monitors.size(), 2u);
    ExpectRect(l.set.monitors[1], 5, 6, 7, 8);
    // A CR right before 0x1A is an ordinary byte of the line.
    Loaded cr = LoadBytes("eofcr.txt", "a;1;2;3;4\r\x1A");
    ASSERT_TRUE(cr.ok) << cr.err;
    ExpectRect(cr.set.monitors[0], 1, 2, 3, 4);
}

TEST(LoadMonitorList, MissingFile) {
    MonitorSet set;
    Capture err;
    // The path holds "%s" to show that it is printed as an argument and not read as part of the
    // format.
    EXPECT_FALSE(LoadMonitorList("no such folder/list '%s'.txt", &set, err.file()));
    EXPECT_EQ(err.Text(), "error: failed to open 'no such folder/list '%s'.txt'\n");
}

TEST(LoadMonitorList, LinesLongerThanTheBuffer) {
    // A CR LF split over two buffer fills, and a name far longer than a buffer.
    std::string first(MonitorListStream::kBufferSize - 1 - 9, ' ');
    first += "a;1;2;3;4\r\n";
    std::string second = std::string(3 * MonitorListStream::kBufferSize, 'n') + ";5;6;7;8\n";
    Loaded l = LoadBytes("long.txt", first + second + "bad\n");
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.err, "error: error reading 'PATH' (error on line 3)\n");
    Loaded good = LoadBytes("long2.txt", first + second);
    ASSERT_TRUE(good.ok) << good.err;
    ASSERT_EQ(good.set.monitors.size(), 2u);
    EXPECT_EQ(std::string(good.set.monitors[1].name), std::string(127, 'n'));
    ExpectRect(good.set.monitors[1], 5, 6, 7, 8);
}

TEST(ReadContentLine, CountsEveryPhysicalLine) {
    std::string path = WriteTestFile("count.txt", "\n# c\n  x  \r\n\ny # z\n\n");
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    auto stream = std::make_unique<MonitorListStream>();
    stream->file = file;
    std::string line;
    int32_t count = 0;
    ASSERT_TRUE(ReadContentLine(stream.get(), &line, &count));
    EXPECT_EQ(line, "x");
    EXPECT_EQ(count, 3);
    ASSERT_TRUE(ReadContentLine(stream.get(), &line, &count));
    EXPECT_EQ(line, "y");
    EXPECT_EQ(count, 5);
    // One blank line is left, which is consumed without giving content. The failed flag is what
    // tells the end of the file from a read error, as both give false.
    EXPECT_FALSE(ReadContentLine(stream.get(), &line, &count));
    EXPECT_FALSE(stream->failed);
    std::fclose(file);
}

#if defined(__GLIBC__)
// The C library of Windows reads a write-only stream as an empty one; the exe-level tests make
// reads fail there with a locked byte range instead.
TEST(ReadMonitorList, AFailedReadComesBeforeNoMonitors) {
    // Reading a stream opened for writing only fails at once.
    std::string path = WriteTestFile("writeonly.txt", "");
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    MonitorSet set;
    int32_t badLine = 0;
    // The set is empty here too, so this holds because ReadMonitorList tests the failed flag
    // before it looks for missing monitors.
    EXPECT_EQ(ReadMonitorList(file, &set, &badLine), MonitorListStatus::ReadFailed);
    std::fclose(file);
}

// A stream that gives its bytes and then fails, as a disk error would.
struct FailingSource {
    std::string bytes;
    size_t position = 0;
};

// The read function for fopencookie. Once the bytes are used up it gives -1, since 0 would mean
// the end of the file and the reader would then see a normal, complete list.
ssize_t ReadThenFail(void* cookie, char* buffer, size_t size) {
    auto* source = static_cast<FailingSource*>(cookie);
    if (source->position == source->bytes.size()) {
        errno = EIO;
        return -1;
    }
    size_t n = std::min(size, source->bytes.size() - source->position);
    std::memcpy(buffer, source->bytes.data() + source->position, n);
    source->position += n;
    return ssize_t(n);
}

// source lives on the stack and the stream points to it, so the stream has to be closed before
// this function returns. No seek function is set, so FileSize cannot measure the stream and gives
// 0.
MonitorListStatus ReadFailingAfter(const std::string& bytes, MonitorSet* set, int32_t* badLine) {
    FailingSource source{bytes};
    cookie_io_functions_t functions{};
    functions.read = &ReadThenFail;
    FILE* file = fopencookie(&source, "r", functions);
    // GoogleTest's ASSERT macros need a function that returns void, hence EXPECT here.
    EXPECT_NE(file, nullptr);
    MonitorListStatus status = ReadMonitorList(file, set, badLine);
    std::fclose(file);
    return status;
}

TEST(ReadMonitorList, AFailedReadEndsTheLineAndTheFile) {
    MonitorSet set;
    int32_t badLine = 0;
    // Entries before the failure do not save the run.
    EXPECT_EQ(ReadFailingAfter("a;1;2;3;4\nb;5;6;7;8", &set, &badLine),
              MonitorListStatus::ReadFailed);
    // Unlike LoadMonitorList, ReadMonitorList leaves the entries in the set when it fails; the
    // next call clears them at its start.
    EXPECT_EQ(set.monitors.size(), 2u);  // the partial line was read like any other
    // A partial line that is bad is reported as such.
    EXPECT_EQ(ReadFailingAfter("a;1;2;3;4\nb;5;6", &set, &badLine), MonitorListStatus::BadLine);
    // "b;5;6" lacks two numbers. ReadContentLine still hands it over after the failed read, so the
    // parse error is returned before the failed flag is looked at.
    EXPECT_EQ(badLine, 2);
}
#endif

}  // namespace
