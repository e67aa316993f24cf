#pragma once
// What must hold of a file for a rule to be able to match, worked out from the rule's parsed
// condition: its size within bounds, and tests of its first bytes. A guard only ever tells that
// a rule cannot match a file; a rule whose condition gives no such test has a guard that holds
// for every file.
//
// Only top-level `and` terms of these forms count (an `or` at the top gives no guard at all;
// any other term, such as `not`, a module call or a string search, adds nothing):
// - `filesize` compared with a constant (`<`, `<=`, `>`, `>=`, `==`);
// - `uint8(0)`, `uint16(0)`, `uint32(0)`, `uint16be(0)`, `uint32be(0)` compared with a constant;
// - `$x at 0` for a string of fixed bytes (text without case, wide, xor or base64 modifiers, or
//   hex without wildcards, jumps or alternatives);
// - the name of a private rule whose own condition is one such test of the first bytes, or an
//   `or` of them (as a rule that tells Mach-O files by their magic number).
// Reading a value past the end of a file gives libyara no value and the comparison is false,
// as here.
#include "yago/Rule.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tarnwick {

// The first bytes of a file (all of it when it is shorter) and its size: all a guard looks at.
struct FileHead {
    const unsigned char* bytes = nullptr;
    size_t length = 0;
    uint64_t size = 0;
};

// One test of a file's first bytes.
struct HeadTest {
    enum class Op { eq, ne, lt, le, gt, ge };
    size_t width = 0;        // an integer test: 1, 2 or 4 bytes at offset 0
    bool bigEndian = false;
    Op op = Op::eq;
    int64_t value = 0;
    std::string prefix;      // a bytes test (width 0): the file begins with these bytes

    bool holds(const FileHead& head) const;
    size_t bytesNeeded() const { return width ? width : prefix.size(); }
    std::string key() const;  // the same for the same test
};

struct RuleGuard {
    uint64_t minSize = 0;
    uint64_t maxSize = std::numeric_limits<uint64_t>::max();
    // Each clause holds when at least one of its tests does.
    std::vector<std::vector<HeadTest>> clauses;

    bool holds(const FileHead& head) const;
    bool sizeHolds(uint64_t size) const { return size >= minSize && size <= maxSize; }
    // Holds for every file.
    bool open() const { return clauses.empty() && minSize == 0 && maxSize == std::numeric_limits<uint64_t>::max(); }
    // The clauses as one text, the same for the same tests in any order.
    std::string headKey() const;
    size_t bytesNeeded() const;
};

struct GuardedRule {
    RuleGuard guard;
    // The names in the condition that may name other rules (every plain identifier that is not
    // a keyword or a module's field), for compiling a rule with the rules it uses.
    std::vector<std::string> references;
    // The names before a '.' (modules, such as `pe` in `pe.is_pe`, and loop variables).
    std::vector<std::string> modules;
    // False when the condition could not be read as tokens: the rule's references are unknown.
    bool understood = true;
    // The condition's first term is one of the guard's tests: where that fails, libyara
    // (evaluating `and` from the left, no further than needed) looks at nothing else.
    bool testedFirst = false;
};

// The guard and references of each rule of one file, in file order (a private rule is looked up
// among the rules before it, as YARA requires).
std::vector<GuardedRule> guardRules(const std::vector<yago::Rule>& rules);

}  // namespace tarnwick
