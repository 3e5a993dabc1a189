// Window titles against a pattern of the user's: "*" stands for any run of characters (also
// none), "?" for exactly one, everything else for itself, without regard to case in the
// Unicode sense (simple case folding). Pattern and title are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The code points of UTF-8 text; a byte that begins no valid sequence stands for itself.
std::vector<char32_t> DecodeUtf8(const std::string& text);

// The code point's simple case folding (its lower case for nearly every letter).
char32_t FoldCase(char32_t c);

// In time proportional to the title's length times the length of one run of the pattern
// between stars, at worst: a pattern of many stars stays fast on a long title.
bool MatchesTitle(const std::string& pattern, const std::string& title);
