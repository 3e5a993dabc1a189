/*
 * Turns pattern and title into code points, folds the case of both, then walks them side by side.
 * Comparing code points rather than bytes lets "?" take one whole character. Both texts go through
 * the same decoding and folding, so even invalid bytes compare equal to themselves.
 */
#include "lookup/title_match.h"

#include <algorithm>
#include <iterator>

#include "lookup/case_folding_table.h"

std::vector<char32_t> DecodeUtf8(const std::string& text) {
    std::vector<char32_t> result;
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t size = text.size();
    for (size_t i = 0; i < size;) {
        unsigned char lead = bytes[i];
        // 0xC0 and 0xC1 could begin only overlong forms, and 0xF5 upwards only values past the
        // last code point; these and stray continuation bytes get length 0.
        size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                      : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // The length check also keeps the loop below from reading past the end.
        bool valid = length != 0 && i + length <= size;
        for (size_t k = 1; valid && k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) valid = false;
            value = (value << 6) | (bytes[i + k] & 0x3F);
        }
        // No overlong forms, no surrogates, nothing beyond the last code point.
        if (valid && ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) ||
                      (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)) {
            valid = false;
        }
        // Only the lead byte is consumed, so a valid character right after it is still found: E5
        // 41 gives 0xE5 and "A".
        if (!valid) {
            result.push_back(lead);
            ++i;
            continue;
        }
        result.push_back(value);
        i += length;
    }
    return result;
}

// The binary search needs the table sorted by start.
char32_t FoldCase(char32_t c) {
    // The last run that starts at or before c.
    const CaseFoldingRun* end = std::end(kCaseFoldingRuns);
    const CaseFoldingRun* run = std::upper_bound(
        std::begin(kCaseFoldingRuns), end, c,
        [](char32_t value, const CaseFoldingRun& r) { return value < r.start; });
    if (run == std::begin(kCaseFoldingRuns)) return c;
    --run;
    uint32_t offset = uint32_t(c) - run->start;
    // With count 3 and step 2 a run covers offsets 0, 2 and 4: the limit is (3 - 1) * 2 + 1 = 5,
    // and odd offsets keep their case.
    if (offset >= uint32_t(run->count - 1) * run->step + 1 || offset % run->step != 0) return c;
    return char32_t(int64_t(c) + run->delta);
}

bool MatchesTitle(const std::string& pattern, const std::string& title) {
    std::vector<char32_t> p = DecodeUtf8(pattern);
    std::vector<char32_t> t = DecodeUtf8(title);
    for (char32_t& c : p) {
        if (c != U'*' && c != U'?') c = FoldCase(c);
    }
    for (char32_t& c : t) c = FoldCase(c);
    // Greedy, going back only to the last star: what an earlier star took never needs to
    // change, since the last star can take any text in its place.
    size_t pi = 0, ti = 0;
    size_t starAt = std::string::npos, resumeAt = 0;
    while (ti < t.size()) {
        // Tested before the literal comparison, so that a pattern's star stays a wildcard even
        // where the title has a "*".
        if (pi < p.size() && p[pi] == U'*') {
            starAt = pi++;
            resumeAt = ti;
        } else if (pi < p.size() && (p[pi] == U'?' || p[pi] == t[ti])) {
            ++pi;
            ++ti;
        } else if (starAt != std::string::npos) {
            // The last star takes one character more and the rest is tried again: "*ab" on "aab"
            // fails at the second "a", then matches from there.
            pi = starAt + 1;
            ti = ++resumeAt;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*') ++pi;
    return pi == p.size();
}
