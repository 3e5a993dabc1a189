// libFuzzer target: the title matcher on arbitrary patterns and titles. The input's first NUL
// byte separates the pattern from the title.
#include <cstdint>
#include <string>

#include "lookup/title_match.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string pattern = input.substr(0, split);
    std::string title = split == std::string::npos ? std::string() : input.substr(split + 1);
    bool matches = MatchesTitle(pattern, title);
    // What must hold whatever the text: a star takes anything, a title without wildcards is its
    // own pattern, and a star more at either end never loses a match.
    if (!MatchesTitle("*", title)) __builtin_trap();
    if (title.find_first_of("*?") == std::string::npos && !MatchesTitle(title, title)) __builtin_trap();
    if (matches && (!MatchesTitle("*" + pattern, title) || !MatchesTitle(pattern + "*", title))) {
        __builtin_trap();
    }
    return 0;
}
