/*
 * Links libyara, the compiled-rules cache, the tree walker and the scan pool into the engine's
 * calls. Each scan first asks rulesFor for usable rules and passes every compiler message into one
 * ScanMessages; a null answer means the target is never opened. A file scan reads its one file on
 * this thread with a single scanner. A directory scan walks on this thread and feeds a ScanPool.
 * Both end by copying the collected messages out through finishMessages, which adds the refusal
 * last when there were no rules.
 */
#include "engine/YaraEngine.h"

#include "engine/CompiledRulesCache.h"
#include "engine/FileIdentity.h"
#include "engine/Libyara.h"
#include "engine/RulesScanner.h"
#include "engine/ScanMessages.h"
#include "engine/ScanPool.h"
#include "engine/TreeWalker.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace tarnwick {
namespace {

// The rules to scan with, their messages passed on; null when there is nothing to scan with.
std::shared_ptr<const CompiledRules> rulesFor(const YaraEngine::RuleFiles& ruleFiles,
                                              const std::vector<std::string>* ruleStrings, ScanMessages& messages) {
    // A null ruleStrings is passed on as an empty list.
    auto rules = CompiledRulesCache::shared().rulesFor(ruleFiles, ruleStrings ? *ruleStrings : std::vector<std::string>{});
    for (const std::string& error : rules->errors()) messages.error(error);
    for (const std::string& error : rules->buildErrors()) messages.error(error);
    for (const std::string& warning : rules->warnings()) messages.warning(warning);
    // An empty source is only a warning while other rules remain usable; when nothing usable is
    // left it is an error, ahead of the refusal added later.
    for (const std::string& empty : rules->emptySources())
        messages.add(rules->usable() ? ScanMessages::Level::warning : ScanMessages::Level::error,
                     CompiledRules::noRulesIn(empty));
    return rules->usable() ? rules : nullptr;
}

// Passes the messages on; a refused scan ends its errors with the refusal, past any bound.
void finishMessages(const ScanMessages& messages, bool refused, std::vector<std::string>& errors,
                    std::vector<std::string>& warnings) {
    messages.appendTo(errors, warnings);
    if (refused) errors.push_back(YaraEngine::noRulesError);
}

}  // namespace

YaraEngine::YaraEngine() { libyara::ready(); }

bool YaraEngine::validateRulesAtPath(const std::string& path, std::vector<std::string>& errors,
                                     std::vector<std::string>& warnings) {
    FileIdentity identity;
    if (!FileIdentity::open(path, identity)) {
        // EISDIR and EINVAL from the open are both reported as not a regular file rather than with
        // the system's text.
        const bool irregular = identity.openError == EISDIR || identity.openError == EINVAL;
        errors.push_back(path + ": " + (irregular ? "not a regular file" : std::strerror(identity.openError)));
        return false;
    }
    // Checked as a scan with this file alone compiles it, in the namespace scans give it, so that
    // such a scan finds these rules in the cache and only builds them.
    std::shared_ptr<const CompiledRules> rules;
    try {
        // The namespace is the path itself, the same single entry a scan with only this file
        // passes.
        rules = CompiledRulesCache::shared().checkedRulesFor({{path, path}}, {});
    } catch (const std::exception& error) {
        errors.push_back(path + ": " + error.what());
        return false;
    }
    errors.insert(errors.end(), rules->errors().begin(), rules->errors().end());
    warnings.insert(warnings.end(), rules->warnings().begin(), rules->warnings().end());
    // Only this file's errors decide the answer; anything already in `errors` from the caller is
    // ignored.
    return rules->errors().empty();
}

std::vector<RuleMatch> YaraEngine::simpleScanFileAtPath(const std::string& path, const RuleFiles& ruleFiles,
                                                        const std::vector<std::string>* ruleStrings, int timeout,
                                                        bool fastMode, std::vector<std::string>& errors,
                                                        std::vector<std::string>& warnings) {
    ScanMessages messages;
    std::vector<RuleMatch> matches;
    auto rules = rulesFor(ruleFiles, ruleStrings, messages);
    const bool refused = !rules;
    if (rules) {
        // The scanner takes the rules and lives only for this one file.
        RulesScanner scanner(std::move(rules), timeout, fastMode, messages);
        // A FIFO or a device given as the target is refused rather than read forever.
        if (UniqueFd fd = TreeWalker::openFile(path, messages)) scanner.scan(fd.get(), path, matches);
    }
    finishMessages(messages, refused, errors, warnings);
    return matches;
}

std::vector<RuleMatch> YaraEngine::simpleScanDirAtPath(const std::string& path, const RuleFiles& ruleFiles,
                                                       const std::vector<std::string>* ruleStrings, int timeout,
                                                       bool fastMode, std::vector<std::string>& errors,
                                                       std::vector<std::string>& warnings,
                                                       const FileCallback& callback,
                                                       const MatchCallback& onMatches) {
    ScanMessages messages;
    std::vector<RuleMatch> matches;
    auto rules = rulesFor(ruleFiles, ruleStrings, messages);
    const bool refused = !rules;
    if (rules) {
        ScanPool pool(std::move(rules), timeout, fastMode, ScanPool::defaultWorkerCount(), messages, onMatches);
        // Unreadable entries go to skipped_, which is not cleared here, so they add up over every
        // tree this engine walks.
        TreeWalker::walk(path, [&](WalkedFile&& file) {
            // The answer is returned only after submit, so a file the callback stops on is still
            // scanned.
            const bool goOn = callback ? callback(file.path) : true;
            pool.submit(std::move(file));
            return goOn;
        }, messages, &skipped_);
        matches = pool.finish();
    }
    // Runs after finish, once the pool's workers have stopped writing to `messages`.
    finishMessages(messages, refused, errors, warnings);
    return matches;
}

}  // namespace tarnwick
