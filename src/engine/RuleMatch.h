#pragma once
// One rule that matched one file, and what in the file made it match.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick {

// One place where a string of the rule matched: its offset in the file, the length of what
// matched, and its first bytes (at most `MatchedString::excerptBytes`).
struct StringHit {
    int64_t offset = 0;
    int64_t length = 0;
    std::string excerpt;

    bool operator==(const StringHit&) const = default;
};

// A string of the rule that matched the file: its identifier ("$a"), how many times it matched
// (as far as libyara counts them) and the first `keptHits` places, by offset.
struct MatchedString {
    static constexpr size_t keptHits = 16;
    static constexpr size_t excerptBytes = 16;

    std::string identifier;
    int64_t count = 0;
    std::vector<StringHit> hits;

    bool operator==(const MatchedString&) const = default;
};

struct RuleMatch {
    std::string identifier;  // the rule's name
    std::string filepath;    // the file it matched
    std::string ruleFile;    // the rule file the rule came from; "" for a rule text
    // The rule's strings that matched, in the rule's order; private strings are left out, as
    // `yara -s` leaves them out. Empty when the condition held without any string (a hash rule,
    // a rule on the file's size or header).
    std::vector<MatchedString> strings = {};

    bool operator==(const RuleMatch&) const = default;
};

}  // namespace tarnwick
