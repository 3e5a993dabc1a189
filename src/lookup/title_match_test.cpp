#include "lookup/title_match.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchesTitle, Patterns) {
    struct Case {
        const char* pattern;
        const char* title;
        bool matches;
    } cases[] = {
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
        {"*", "anything at all", true},
        {"***", "x", true},
        {"a**b***c", "abc", true},
        {"a**b***c", "a-b-c", true},
        {"a**b***c", "a-b-", false},
        {"?", "", false},
        {"?", "\xC3\xA9", true},             // é is one character, two bytes
        {"??", "\xC3\xA9", false},
        {"?", "\xF0\x9F\x8E\xAC", true},     // a character beyond the first plane
        {"* - mpv", "Am\xC3\xA9lie (2001).mkv - mpv", true},
        {"* - MPV", "Am\xC3\xA9lie (2001).mkv - mpv", true},
        {"AM\xC3\x89LIE*", "am\xC3\xA9lie (2001).mkv - mpv", true},  // É and é
        {"\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1*", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1 - VLC", true},  // Σ and σ
        {"*\xD0\x90\xD0\x9C\xD0\x95\xD0\x9B\xD0\x98*", "x \xD0\xB0\xD0\xBC\xD0\xB5\xD0\xBB\xD0\xB8 y", true},  // Cyrillic
        {"\xE5\x8D\x83\xE3\x81\xA8\xE5\x8D\x83\xE5\xB0\x8B*", "\xE5\x8D\x83\xE3\x81\xA8\xE5\x8D\x83\xE5\xB0\x8B\xE3\x81\xAE\xE7\xA5\x9E\xE9\x9A\xA0\xE3\x81\x97.mkv - mpv", true},
        {"* - mpv", "Am\xC3\xA9lie - VLC media player", false},
        {"MPlayer - The Movie Player", "MPlayer - The Movie Player", true},
        {"MPlayer", "MPlayer - The Movie Player", false},
        {"*Player", "MPlayer - The Movie Player", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"\xFF*", "\xFF" "abc", true},  // a byte that is no UTF-8 stands for itself
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesTitle(c.pattern, c.title), c.matches)
            << "'" << c.pattern << "' against '" << c.title << "'";
    }
}

TEST(FoldCase, SimpleFoldingBeyondAscii) {
    EXPECT_EQ(FoldCase(U'A'), U'a');
    EXPECT_EQ(FoldCase(U'a'), U'a');
    EXPECT_EQ(FoldCase(U'\u00C9'), U'\u00E9');  // É
    EXPECT_EQ(FoldCase(U'\u0100'), U'\u0101');  // Ā, in a run of every second code point
    EXPECT_EQ(FoldCase(U'\u0101'), U'\u0101');
    EXPECT_EQ(FoldCase(U'\u03A3'), U'\u03C3');  // Σ
    EXPECT_EQ(FoldCase(U'\u03C2'), U'\u03C3');  // final ς folds to σ
    EXPECT_EQ(FoldCase(U'\u1E9E'), U'\u00DF');  // capital sharp s
    EXPECT_EQ(FoldCase(U'\uFF21'), U'\uFF41');  // fullwidth A
    EXPECT_EQ(FoldCase(U'\U00010400'), U'\U00010428');  // Deseret
    EXPECT_EQ(FoldCase(U'\u5343'), U'\u5343');  // no case
}

TEST(DecodeUtf8, InvalidBytesStandForThemselves) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9"), (std::vector<char32_t>{U'a', U'\u00E9'}));
    // An overlong form, a surrogate and a cut sequence: each byte on its own.
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::vector<char32_t>{0xC0, 0xAF}));
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), (std::vector<char32_t>{0xED, 0xA0, 0x80}));
    EXPECT_EQ(DecodeUtf8("\xE5\x8D"), (std::vector<char32_t>{0xE5, 0x8D}));
}

TEST(MatchesTitle, ManyStarsOnALongTitleStayFast) {
    // Each star goes back at most once per character of the title: a pattern of 5,000 stars
    // and a tail that never matches takes about as many steps as the title has characters
    // times the tail's length, not an exponential number.
    std::string pattern(5000, '*');
    pattern += "b";
    std::string title(100000, 'a');
    EXPECT_FALSE(MatchesTitle(pattern, title));
    EXPECT_TRUE(MatchesTitle(pattern, title + "b"));
}

}  // namespace
