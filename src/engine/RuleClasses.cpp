#include "engine/RuleClasses.h"

#include "engine/Libyara.h"
#include "engine/RuleIncludes.h"
#include "yago/Parser.h"

#include <yara.h>

#include <algorithm>
#include <map>
#include <set>

namespace tarnwick {
namespace {

// Rule sets larger than this are scanned whole: compiling the classes costs about as much again
// as the whole compilation, in time and, while both are built, in memory, which for a few
// thousand rules outweighs what they save a scan.
constexpr size_t maxSplitRules = 1000;

struct FileRules {
    std::string nameSpace;
    std::set<std::string> imports;
    std::vector<yago::Rule> rules;
    std::vector<GuardedRule> guarded;
    std::map<std::string, size_t> byName;
};

struct Group {
    RuleGuard guard;
    std::vector<std::pair<size_t, size_t>> members;  // file, rule
};

// The rule as YARA text, with what bears on matching: modifiers, strings and condition as the
// converter read them (values as written), no meta and no tags.
void render(const yago::Rule& rule, std::string& out) {
    if (rule.isPrivate) out += "private ";
    if (rule.isGlobal) out += "global ";
    out += "rule " + rule.name + " {\n";
    if (!rule.strings.empty()) {
        out += "strings:\n";
        for (const yago::RuleString& s : rule.strings) {
            out += "  " + s.name + " = ";
            out += s.type == yago::StringType::Text ? "\"" + s.value + "\"" : s.value;
            for (const std::string& modifier : s.modifiers) out += " " + modifier;
            out += "\n";
        }
    }
    out += "condition:\n  " + rule.condition + "\n}\n";
}

// The text of one file's share of a class: its members, the global rules of the file, and every
// rule those use, in file order, after the imports they need. Empty when the class has no
// member in the file.
std::string classText(const FileRules& file, const std::vector<size_t>& members) {
    if (members.empty()) return {};
    std::vector<bool> needed(file.rules.size(), false);
    std::vector<size_t> pending = members;
    for (size_t i = 0; i < file.rules.size(); ++i)
        if (file.rules[i].isGlobal) pending.push_back(i);
    while (!pending.empty()) {
        const size_t i = pending.back();
        pending.pop_back();
        if (needed[i]) continue;
        needed[i] = true;
        for (const std::string& name : file.guarded[i].references) {
            const auto found = file.byName.find(name);
            if (found != file.byName.end() && !needed[found->second]) pending.push_back(found->second);
        }
    }
    std::set<std::string> modules;
    std::string body;
    for (size_t i = 0; i < file.rules.size(); ++i) {
        if (!needed[i]) continue;
        for (const std::string& name : file.guarded[i].modules)
            if (file.imports.count(name)) modules.insert(name);  // else a loop variable
        render(file.rules[i], body);
    }
    std::string text;
    for (const std::string& module : modules) text += "import \"" + module + "\"\n";
    return text + body;
}

// Whether the rule and every rule it uses, at any depth, have no strings.
bool withoutStrings(const FileRules& file, size_t rule) {
    std::vector<bool> seen(file.rules.size(), false);
    std::vector<size_t> pending{rule};
    while (!pending.empty()) {
        const size_t i = pending.back();
        pending.pop_back();
        if (seen[i]) continue;
        seen[i] = true;
        if (!file.rules[i].strings.empty()) return false;
        for (const std::string& name : file.guarded[i].references) {
            const auto found = file.byName.find(name);
            if (found != file.byName.end()) pending.push_back(found->second);
        }
    }
    return true;
}

// Whether the group costs the class run on every file nothing when it joins it: its rules add
// no string to search for, and each stops at its first term on a file the group would skip.
bool joinsForFree(const std::vector<FileRules>& files, const Group& group) {
    for (const auto& [f, i] : group.members)
        if (!files[f].guarded[i].testedFirst || !withoutStrings(files[f], i)) return false;
    return true;
}

YR_RULES* compileClass(const std::vector<FileRules>& files, const Group& group) {
    RuleIncludes includes;
    libyara::CompilerMessages messages;
    libyara::Compiler compiler = libyara::makeCompiler(messages, includes);
    if (!compiler) return nullptr;
    std::vector<std::vector<size_t>> members(files.size());
    for (const auto& [file, rule] : group.members) members[file].push_back(rule);
    for (size_t f = 0; f < files.size(); ++f) {
        const std::string text = classText(files[f], members[f]);
        if (text.empty()) continue;
        if (yr_compiler_add_string(compiler.get(), text.c_str(), files[f].nameSpace.c_str()) != 0) return nullptr;
    }
    YR_RULES* rules = nullptr;
    if (yr_compiler_get_rules(compiler.get(), &rules) != ERROR_SUCCESS) return nullptr;
    return rules;
}

}  // namespace

RuleClasses::~RuleClasses() {
    for (RuleClass& c : classes_)
        if (c.rules) yr_rules_destroy(c.rules);
}

size_t RuleClasses::orderOf(const std::string& nameSpace, const std::string& identifier) const {
    const auto found = order_.find(nameSpace + '\0' + identifier);
    return found == order_.end() ? order_.size() : found->second;
}

std::unique_ptr<RuleClasses> RuleClasses::build(const std::vector<Source>& sources) {
    // Only sources libyara has compiled whole come here, so every rule is known to compile. The
    // converter reads each source as it stands; a source that includes another is scanned
    // whole, as its included rules are not in its text.
    const yago::IncludeResolver refuse = [](const yago::Source&, const std::string&, yago::Source&, std::string& reason) {
        reason = "includes are not split";
        return false;
    };
    std::unique_ptr<RuleClasses> built(new RuleClasses);
    std::vector<FileRules> files;
    for (const Source& source : sources) {
        yago::ParseResult parsed = yago::parseSource(yago::Source(source.nameSpace, source.nameSpace, source.text), refuse);
        if (!parsed.ok()) return nullptr;
        FileRules file{source.nameSpace, {parsed.imports.begin(), parsed.imports.end()}, std::move(parsed.rules), {}, {}};
        file.guarded = guardRules(file.rules);
        for (size_t i = 0; i < file.rules.size(); ++i) {
            if (!file.guarded[i].understood) return nullptr;
            file.byName[file.rules[i].name] = i;
            built->order_.emplace(file.nameSpace + '\0' + file.rules[i].name, built->order_.size());
        }
        if (!file.rules.empty()) built->rulesPerNamespace_[file.nameSpace] += file.rules.size();
        files.push_back(std::move(file));
        if (built->order_.size() > maxSplitRules) return nullptr;
    }

    // Rules that are reported fall in a class by their guard; private rules are compiled only
    // along with the rules that use them, and a global rule that is reported runs on every file.
    const std::string always = "*";
    std::map<std::string, Group> groups;
    for (size_t f = 0; f < files.size(); ++f) {
        for (size_t i = 0; i < files[f].rules.size(); ++i) {
            const yago::Rule& rule = files[f].rules[i];
            if (rule.isPrivate) continue;
            const RuleGuard& guard = files[f].guarded[i].guard;
            const std::string key = rule.isGlobal || guard.open() ? always : "=" + guard.headKey();
            auto [it, fresh] = groups.try_emplace(key);
            Group& group = it->second;
            if (key == always) {
                group.guard = RuleGuard{};
            } else if (fresh) {
                group.guard = guard;
            } else {
                group.guard.minSize = std::min(group.guard.minSize, guard.minSize);
                group.guard.maxSize = std::max(group.guard.maxSize, guard.maxSize);
            }
            group.members.emplace_back(f, i);
        }
    }
    // A class that joins the class run on every file for free does so: a file both apply to is
    // then searched once rather than twice (as every file is, for hash rules bound by size).
    if (const auto every = groups.find(always); every != groups.end()) {
        for (auto it = groups.begin(); it != groups.end();) {
            if (it != every && joinsForFree(files, it->second)) {
                every->second.members.insert(every->second.members.end(), it->second.members.begin(),
                                             it->second.members.end());
                it = groups.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (groups.empty() || (groups.size() == 1 && groups.count(always))) return nullptr;

    std::vector<Group> ordered;
    Group everyFile;
    for (auto& [key, group] : groups) {
        if (key == always) everyFile = std::move(group);
        else ordered.push_back(std::move(group));
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Group& a, const Group& b) { return a.members.size() > b.members.size(); });
    const size_t room = maxClasses - 1;
    while (ordered.size() > room) {
        everyFile.members.insert(everyFile.members.end(), ordered.back().members.begin(), ordered.back().members.end());
        ordered.pop_back();
    }
    if (!everyFile.members.empty()) ordered.push_back(std::move(everyFile));

    for (const Group& group : ordered) {
        YR_RULES* rules = compileClass(files, group);
        if (!rules) return nullptr;  // the classes built so far are freed with `built`
        built->classes_.push_back(RuleClass{group.guard, rules, group.members.size()});
        built->headBytes_ = std::max(built->headBytes_, group.guard.bytesNeeded());
    }
    return built;
}

}  // namespace tarnwick
