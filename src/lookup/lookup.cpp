/*
 * Tries the patterns in order until one matches; without patterns nothing does.
 */
#include "lookup/lookup.h"

#include <string>

#include "lookup/title_match.h"

bool MatchesAPattern(const PlayerQuery& query, const std::string& title) {
    for (const std::string& pattern : query.patterns) {
        if (MatchesTitle(pattern, title)) return true;
    }
    return false;
}
