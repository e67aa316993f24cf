#pragma once
// Rules compiled by libyara from a set of rule files (and rule texts), ready for any number of
// scanners at once. Each rule file is compiled in a namespace of its own, so two files may hold
// rules of the same name. The rules know every file their sources included, so that they can
// tell when one of those has changed.
//
// Compiling has two steps. Checking reads every source through libyara's compiler, which tells
// every error and warning and every file included; building turns what was read into the rules
// scans use (libyara's pattern automaton, most of the cost on a large rule set), or into rule
// classes. A rule file being added only needs the check, so its rules show as soon as they are
// read; the first scan builds them from that very compiler, and nothing is compiled twice.
#include "engine/Libyara.h"
#include "engine/RuleClasses.h"
#include "engine/RuleIncludes.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct YR_RULES;

namespace tarnwick {

class CompiledRules {
public:
    // One thing to compile: a rule file read from an open descriptor, or a rule text.
    struct Source {
        std::string nameSpace;
        std::string path;  // the rule file; includes are found relative to it
        int fd = -1;       // open on `path`; -1 for a rule text, or for a file that could not be opened
        std::string text;  // the rule text when `path` is empty
    };

    // Checks the sources. A source that does not compile is left out (libyara cannot go on after
    // a failed source, so the others are read again without it) and its messages are kept in
    // `errors`, after `earlier` (what went wrong before, such as files that could not be opened).
    // Never null. `errors`, `warnings` and the includes are known from here on; the rest once
    // built. The descriptors are not used after this.
    static std::shared_ptr<CompiledRules> check(const std::vector<Source>& sources,
                                                std::vector<std::string> earlier = {});
    // Builds the rules checked, once: a call while another thread builds waits for it. Without
    // any usable source the rules are empty.
    void build();
    bool built() const { return built_; }
    // Both at once.
    static std::shared_ptr<const CompiledRules> compile(const std::vector<Source>& sources,
                                                        std::vector<std::string> earlier = {});

    ~CompiledRules();
    CompiledRules(const CompiledRules&) = delete;
    CompiledRules& operator=(const CompiledRules&) = delete;

    // The rules compiled whole, once built; null when libyara could not build rules at all (the
    // errors say why), and when the rules are split into classes (they are not kept beside them).
    YR_RULES* rules() const { return rules_; }
    // The rules again, split into classes by the files they can match; null when the rules are
    // scanned whole (see RuleClasses).
    const RuleClasses* classes() const { return classes_.get(); }

    // Whether there is anything to scan with: at least one rule was compiled.
    bool usable() const { return (rules_ || classes_) && ruleCount_ > 0; }
    const std::vector<std::string>& errors() const { return errors_; }
    // What the build could not do (libyara refusing to build rules that it has read).
    const std::vector<std::string>& buildErrors() const { return buildErrors_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

    // The sources that compiled but hold no rule (empty, or only comments or imports), by rule
    // file (a rule text by its namespace). A scan names them: as errors when there is no rule at
    // all, so that it tells why it has nothing to scan with, else as warnings.
    const std::vector<std::string>& emptySources() const { return emptySources_; }
    // The message naming a source that holds no rule.
    static std::string noRulesIn(const std::string& source) { return source + ": holds no rules"; }

    // The rule file compiled in that namespace; "" for a rule text's namespace.
    const std::string& ruleFileOf(const std::string& nameSpace) const;

    // Whether each file the sources included (or tried to) is still as it was when it was read:
    // compiling the sources again would give these rules, as far as their includes go.
    bool includesUnchanged() const { return RuleIncludes::unchanged(includes_); }

private:
    CompiledRules() = default;
    // The texts of the sources not left out, for splitting into classes; `complete` is false when
    // one could not be read.
    static std::vector<RuleClasses::Source> classSources(const std::vector<Source>& sources,
                                                         const std::vector<bool>& left, bool& complete);
    // Counts the rules (by namespace) and names the compiled sources that hold none.
    void nameEmptySources(const std::map<std::string, size_t>& perNamespace);
    void buildOnce();

    // What the check leaves for the build: the compiler with every source read, and the texts
    // to split into classes. Gone once built.
    struct Checked {
        libyara::CompilerMessages messages;  // the compiler reports here
        RuleIncludes includes;               // and reads includes through this
        libyara::Compiler compiler;
        std::vector<RuleClasses::Source> texts;
        bool textsRead = false;
        // The sources compiled, in order: namespace, and the rule file ("" for a rule text).
        std::vector<std::pair<std::string, std::string>> compiledSources;
    };

    YR_RULES* rules_ = nullptr;
    size_t ruleCount_ = 0;
    std::vector<std::string> errors_;
    std::vector<std::string> buildErrors_;
    std::vector<std::string> warnings_;
    std::vector<std::string> emptySources_;
    std::unique_ptr<RuleClasses> classes_;
    std::map<std::string, std::string> ruleFiles_;  // namespace to path
    std::vector<RuleIncludes::Included> includes_;  // as they were when read
    std::unique_ptr<Checked> checked_;
    std::once_flag buildOnce_;
    std::atomic<bool> built_{false};
};

}  // namespace tarnwick
