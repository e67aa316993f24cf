#include "engine/CompiledRules.h"

#include "engine/Libyara.h"

#include <yara.h>

#include <unistd.h>

#include <cerrno>
#include <map>
#include <system_error>
#include <thread>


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

void CompiledRules::nameEmptySources(const std::vector<Source>& sources, const std::vector<bool>& left) {
    std::map<std::string, size_t> perNamespace;
    const YR_RULE* rule = nullptr;
    yr_rules_foreach(rules_, rule) {
        ++perNamespace[rule->ns->name];
        ++ruleCount_;
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        if (left[i] || perNamespace.count(sources[i].nameSpace) > 0) continue;
        emptySources_.push_back(sources[i].path.empty() ? sources[i].nameSpace : sources[i].path);
    }
}

std::shared_ptr<const CompiledRules> CompiledRules::compile(const std::vector<Source>& sources,
                                                           std::vector<std::string> earlier) {
    std::shared_ptr<CompiledRules> compiled(new CompiledRules);
    compiled->errors_ = std::move(earlier);
    std::vector<bool> left(sources.size(), false);
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!sources[i].path.empty() && sources[i].fd < 0) left[i] = true;  // its opener has said why
        if (!sources[i].path.empty()) compiled->ruleFiles_[sources[i].nameSpace] = sources[i].path;
    }
    // The rule classes are built beside the whole compilation, from the same texts, on a thread
    // of their own: on a large rule file that costs the start of a scan nothing. They are kept
    // only when every source compiles whole; otherwise they are built again without the sources
    // left out.
    bool textsRead = false;
    const std::vector<bool> leftAtStart = left;
    const std::vector<RuleClasses::Source> texts = classSources(sources, left, textsRead);
    std::unique_ptr<RuleClasses> classes;
    std::thread builder;
    const auto buildClasses = [&] {
        try {
            classes = RuleClasses::build(texts);
        } catch (...) {
            classes.reset();  // scanned whole
        }
    };
    if (textsRead && !texts.empty()) {
        try {
            builder = std::thread(buildClasses);
        } catch (const std::system_error&) {
            buildClasses();
        }
    }
    struct Join {
        std::thread& thread;
        ~Join() {
            if (thread.joinable()) thread.join();
        }
    } join{builder};

    // Kept over every attempt: the includes of a source that failed count too, since mending one
    // of them changes the rules.
    RuleIncludes includes;
    for (;;) {
        libyara::CompilerMessages messages;
        libyara::Compiler compiler = libyara::makeCompiler(messages, includes);
        if (!compiler) {
            compiled->errors_.push_back("the YARA compiler could not be created");
            return compiled;
        }
        bool failed = false;
        for (size_t i = 0; i < sources.size() && !failed; ++i) {
            if (left[i]) continue;
            const Source& source = sources[i];
            int errorCount = 0;
            includes.beginSource(source.path);
            if (source.fd >= 0) {
                ::lseek(source.fd, 0, SEEK_SET);
                errorCount = yr_compiler_add_fd(compiler.get(), source.fd, source.nameSpace.c_str(),
                                                source.path.c_str());
            } else {
                errorCount = yr_compiler_add_string(compiler.get(), source.text.c_str(), source.nameSpace.c_str());
            }
            if (errorCount > 0) {
                left[i] = failed = true;
                const std::string& name = source.fd >= 0 ? source.path : source.nameSpace;
                if (messages.errors.empty()) messages.errors.push_back(name + ": does not compile");
                compiled->errors_.insert(compiled->errors_.end(), messages.errors.begin(), messages.errors.end());
            }
        }
        if (failed) continue;  // at most once per source
        compiled->includes_ = includes.included();
        compiled->warnings_ = std::move(messages.warnings);
        YR_RULES* rules = nullptr;
        if (yr_compiler_get_rules(compiler.get(), &rules) != ERROR_SUCCESS) {
            compiled->errors_.push_back("the compiled rules could not be built");
            return compiled;
        }
        compiled->rules_ = rules;
        compiled->nameEmptySources(sources, left);
        if (builder.joinable()) builder.join();
        if (compiled->usable() && textsRead) {
            if (left == leftAtStart) {
                compiled->classes_ = std::move(classes);
            } else {
                bool complete = false;
                const std::vector<RuleClasses::Source> remaining = classSources(sources, left, complete);
                if (complete) compiled->classes_ = RuleClasses::build(remaining);
            }
        }
        // Scans use the classes alone: the whole rules have told what compiles and are let go.
        if (compiled->classes_) {
            yr_rules_destroy(compiled->rules_);
            compiled->rules_ = nullptr;
        }
        return compiled;
    }
}

}  // namespace tarnwick
