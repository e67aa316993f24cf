#include "engine/CompiledRules.h"

#include "engine/Libyara.h"

#include <yara.h>

#include <unistd.h>

#include <cerrno>
#include <map>


namespace tarnwick {
namespace {

// The text of the rule file open on `fd`, as compiled (the compiler has read it to its end).
bool readWhole(int fd, std::string& text) {
    text.clear();
    char chunk[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(chunk, static_cast<size_t>(n));
        at += n;
    }
}

}  // namespace

const std::string& CompiledRules::ruleFileOf(const std::string& nameSpace) const {
    static const std::string none;
    const auto found = ruleFiles_.find(nameSpace);
    return found == ruleFiles_.end() ? none : found->second;
}

CompiledRules::~CompiledRules() {
    if (rules_) yr_rules_destroy(rules_);
}

std::vector<RuleClasses::Source> CompiledRules::classSources(const std::vector<Source>& sources,
                                                            const std::vector<bool>& left, bool& complete) {
    std::vector<RuleClasses::Source> texts;
    complete = true;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (left[i]) continue;
        RuleClasses::Source text{sources[i].nameSpace, sources[i].text};
        if (sources[i].fd >= 0 && !readWhole(sources[i].fd, text.text)) complete = false;
        texts.push_back(std::move(text));
    }
    return texts;
}

void CompiledRules::nameEmptySources(const std::map<std::string, size_t>& perNamespace) {
    for (const auto& [nameSpace, path] : checked_->compiledSources) {
        const auto found = perNamespace.find(nameSpace);
        if (found != perNamespace.end()) ruleCount_ += found->second;
        else emptySources_.push_back(path.empty() ? nameSpace : path);
    }
}

std::shared_ptr<const CompiledRules> CompiledRules::compile(const std::vector<Source>& sources,
                                                           std::vector<std::string> earlier) {
    std::shared_ptr<CompiledRules> compiled = check(sources, std::move(earlier));
    compiled->build();
    return compiled;
}

std::shared_ptr<CompiledRules> CompiledRules::check(const std::vector<Source>& sources,
                                                    std::vector<std::string> earlier) {
    std::shared_ptr<CompiledRules> compiled(new CompiledRules);
    compiled->errors_ = std::move(earlier);
    compiled->checked_ = std::make_unique<Checked>();
    Checked& checked = *compiled->checked_;
    std::vector<bool> left(sources.size(), false);
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!sources[i].path.empty() && sources[i].fd < 0) left[i] = true;  // its opener has said why
        if (!sources[i].path.empty()) compiled->ruleFiles_[sources[i].nameSpace] = sources[i].path;
    }

    // The includes are kept over every attempt: the includes of a source that failed count too,
    // since mending one of them changes the rules.
    for (;;) {
        checked.compiler.reset();
        checked.messages = libyara::CompilerMessages{};
        checked.compiler = libyara::makeCompiler(checked.messages, checked.includes);
        if (!checked.compiler) {
            compiled->errors_.push_back("the YARA compiler could not be created");
            compiled->checked_.reset();
            compiled->built_ = true;
            return compiled;
        }
        bool failed = false;
        for (size_t i = 0; i < sources.size() && !failed; ++i) {
            if (left[i]) continue;
            const Source& source = sources[i];
            int errorCount = 0;
            checked.includes.beginSource(source.path);
            if (source.fd >= 0) {
                ::lseek(source.fd, 0, SEEK_SET);
                errorCount = yr_compiler_add_fd(checked.compiler.get(), source.fd, source.nameSpace.c_str(),
                                                source.path.c_str());
            } else {
                errorCount = yr_compiler_add_string(checked.compiler.get(), source.text.c_str(),
                                                    source.nameSpace.c_str());
            }
            if (errorCount > 0) {
                // libyara cannot go on after a failed source: the others are read again without it.
                left[i] = failed = true;
                const std::string& name = source.fd >= 0 ? source.path : source.nameSpace;
                if (checked.messages.errors.empty()) checked.messages.errors.push_back(name + ": does not compile");
                compiled->errors_.insert(compiled->errors_.end(), checked.messages.errors.begin(),
                                         checked.messages.errors.end());
            }
        }
        if (failed) continue;  // at most once per source
        break;
    }
    compiled->includes_ = checked.includes.included();
    compiled->warnings_ = checked.messages.warnings;
    for (size_t i = 0; i < sources.size(); ++i)
        if (!left[i]) checked.compiledSources.emplace_back(sources[i].nameSpace, sources[i].path);
    // The texts for the classes are read now, from the descriptors compiled: the build may come
    // after they are closed.
    checked.texts = classSources(sources, left, checked.textsRead);
    return compiled;
}

void CompiledRules::build() {
    std::call_once(buildOnce_, [this] { buildOnce(); });
}

void CompiledRules::buildOnce() {
    if (built_) return;
    Checked& checked = *checked_;
    // Rules that split into classes are scanned with the classes alone, so the whole rules are
    // never built; otherwise the whole rules come from the compiler of the check.
    if (checked.textsRead && !checked.texts.empty()) {
        try {
            classes_ = RuleClasses::build(checked.texts);
        } catch (...) {
            classes_.reset();  // scanned whole
        }
    }
    if (classes_) {
        nameEmptySources(classes_->rulesPerNamespace());
    } else {
        YR_RULES* rules = nullptr;
        if (yr_compiler_get_rules(checked.compiler.get(), &rules) != ERROR_SUCCESS) {
            buildErrors_.push_back("the compiled rules could not be built");
        } else {
            rules_ = rules;
            std::map<std::string, size_t> perNamespace;
            const YR_RULE* rule = nullptr;
            yr_rules_foreach(rules_, rule) ++perNamespace[rule->ns->name];
            nameEmptySources(perNamespace);
        }
    }
    checked_.reset();
    built_ = true;
}

}  // namespace tarnwick
