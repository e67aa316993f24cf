#pragma once
// Rule sets per file class. The rules of a scan are grouped by their guards (see RuleGuard):
// those that can match any file, those that need the same tests of a file's first bytes (such
// as "a Mach-O file"), those bound by size alone. Each class is compiled once, with the rules
// its rules refer to and every global rule of their file, in that file's namespace. A file is
// scanned with each class whose guard holds for its first bytes and size, and with nothing more:
// a file no class applies to needs no more than its first bytes read.
//
// A class's guard holds when its rules' tests of the first bytes hold and the size lies within
// the widest of their bounds, so it holds whenever one of its rules could match. A rule found by
// two classes (one used by another class's rule) is the same rule on the same bytes and is
// reported once; matches are reported in the order a whole compilation would report them.
#include "engine/RuleGuard.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct YR_RULES;

namespace tarnwick {

struct RuleClass {
    RuleGuard guard;
    YR_RULES* rules = nullptr;
    size_t ruleCount = 0;  // rules of its own, not counting those compiled along with them
};

class RuleClasses {
public:
    struct Source {
        std::string nameSpace;
        std::string text;
    };

    // Classes for the sources, in compilation order. Null when classes gain nothing (no rule
    // has a guard, or one class would hold them all) or the rules cannot be split safely (a
    // source that includes others or that the converter does not read, a condition it cannot
    // read, a class that does not compile): the rules are then scanned whole.
    static std::unique_ptr<RuleClasses> build(const std::vector<Source>& sources);

    ~RuleClasses();
    RuleClasses(const RuleClasses&) = delete;
    RuleClasses& operator=(const RuleClasses&) = delete;

    const std::vector<RuleClass>& classes() const { return classes_; }
    // How many of a file's first bytes the guards look at.
    size_t headBytes() const { return headBytes_; }
    // The place of a rule in a compilation of all the sources: the order libyara reports in.
    size_t orderOf(const std::string& nameSpace, const std::string& identifier) const;
    // How many rules each source holds, private ones too, by namespace; a source without any is
    // not named.
    const std::map<std::string, size_t>& rulesPerNamespace() const { return rulesPerNamespace_; }

    // Classes beyond this many (the smallest) join the class of rules run on every file, so a
    // file is never scanned many times over.
    static constexpr size_t maxClasses = 8;

private:
    RuleClasses() = default;

    std::vector<RuleClass> classes_;
    size_t headBytes_ = 0;
    std::unordered_map<std::string, size_t> order_;  // namespace, '\0', identifier
    std::map<std::string, size_t> rulesPerNamespace_;
};

}  // namespace tarnwick
