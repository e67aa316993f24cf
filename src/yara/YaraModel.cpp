/*
 * Keeps the rule list and the rule-file list in step as files are added, reloaded and removed.
 * Each request bumps a pending counter and reads the file on the loading queue (engine check, then
 * converter). The result is handed as a barrier task to concurrentQueue, which swaps it into _data
 * and _ruleFiles. Each applied operation then queues its announcement and its uncount on the main
 * queue, in that order.
 */
#include "yara/YaraModel.h"

#include "engine/YaraEngine.h"
#include "platform/LenientJson.h"
#include "platform/Resources.h"
#include "yara/RuleConverter.h"
#include "yara/RuleFileError.h"

#include <algorithm>
#include <filesystem>

namespace tarnwick {

YaraModel::YaraModel(std::vector<YaraRule> data, TarnwickNotificationNames notification, std::string enrichURL)
    : XPArrayModel(std::move(data), notification, std::move(enrichURL)), loading_("com.velmora.loadingYaraRuleQueue") {}

YaraModel::~YaraModel() {
    // Each empty barrier waits for everything queued before it: first the reads, which may still
    // queue swaps, then those swaps.
    loading_.barrierSync([] {});
    concurrentQueue.barrierSync([] {});
}

nlohmann::json loadMalwareList() {
    auto text = resources::read("MalwareList", "json");
    if (!text) return nullptr;
    auto document = json::parse(*text);
    return document ? std::move(*document) : nlohmann::json(nullptr);
}

void YaraModel::queueAddRuleFile(const std::string& path, bool withEnrichment) {
    ++pendingOperations_;
    loading_.barrierAsync([this, path, withEnrichment] {
        RuleFileLoad load = readRuleFile(path, withEnrichment);
        // Queuing the swap from the loading thread keeps swaps in the order the reads finished,
        // which is the order asked for.
        concurrentQueue.barrierAsync([this, load = std::move(load)]() mutable { addRuleFile(std::move(load)); });
    });
}

void YaraModel::queueReloadRuleFile(const std::string& path, bool withEnrichment) {
    ++pendingOperations_;
    loading_.barrierAsync([this, path, withEnrichment] {
        RuleFileLoad load = readRuleFile(path, withEnrichment);
        load.keepPlace = true;
        concurrentQueue.barrierAsync([this, load = std::move(load)]() mutable { addRuleFile(std::move(load)); });
    });
}

void YaraModel::queueRemoveRuleFile(const std::string& path) {
    ++pendingOperations_;
    // Through the loading thread too, so that it comes after the adds asked for before it.
    loading_.barrierAsync([this, path] { concurrentQueue.barrierAsync([this, path] { removeRuleFile(path); }); });
}

YaraModel::RuleFileLoad YaraModel::readRuleFile(const std::string& path, bool withEnrichment) const {
    RuleFileLoad load{path, "", {}, withEnrichment};
    std::error_code ec;
    // A path whose existence cannot be checked counts as missing.
    if (!std::filesystem::exists(path, ec)) {
        load.error = "File does not exist";
        return load;
    }
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    YaraEngine engine;
    // A false return or any error message fails the load; warnings do not.
    if (!engine.validateRulesAtPath(path, errors, warnings) || !errors.empty()) {
        for (const std::string& error : errors) TW_LOG_ERROR(error);
        load.error = ruleFileErrorText(path, errors);
        return load;
    }
    const nlohmann::json malwareList = withEnrichment ? loadMalwareList() : nlohmann::json(nullptr);
    load.rules = loadRules(path, malwareList);
    return load;
}

void YaraModel::addRuleFile(RuleFileLoad load) {
    // A failed read changes no list, so a failed reload keeps the earlier load, but it is still
    // announced and uncounted.
    if (!load.error.empty()) {
        announceRuleFiles(load.error);
        finishOperation();
        return;
    }
    // A reload keeps the file's place among the rule files; an add puts it last.
    const auto place = std::find_if(_ruleFiles.begin(), _ruleFiles.end(),
                                    [&](const YaraFile& file) { return file.filepath == load.path; });
    // With files [A,B,C], adding B again gives position 3-1=2, so B goes after C: [A,C,B]. A
    // reload puts it back at 1. A file not yet loaded goes last either way.
    const auto position = load.keepPlace ? place - _ruleFiles.begin()
                                         : static_cast<std::ptrdiff_t>(_ruleFiles.size()) - (place != _ruleFiles.end());
    // Dropping first makes a repeated add replace the file's rules instead of doubling them.
    dropRuleFile(load.path);
    _data.insert(_data.end(), load.rules.begin(), load.rules.end());
    _ruleFiles.insert(_ruleFiles.begin() + position, YaraFile{load.path, std::move(load.rules)});
    announceRuleFiles("");
    if (load.withEnrichment) enrich();
    finishOperation();
}

void YaraModel::removeRuleFile(const std::string& path) {
    dropRuleFile(path);
    announceRuleFiles("");
    finishOperation();
}

std::vector<YaraFile> YaraModel::ruleFiles() const {
    return concurrentQueue.sync([this] { return _ruleFiles; });
}

std::optional<std::string> YaraModel::converterPath() const {
    return converterPath_ ? converterPath_ : shippedConverterPath();
}

std::vector<YaraRule> YaraModel::loadRules(const std::string& path, const nlohmann::json& malwareList) const {
    auto converter = converterPath();
    // Without a converter the file loads with no rules, not as an error.
    if (!converter) return {};
    return convertRuleFile(*converter, path, malwareList).value_or(std::vector<YaraRule>{});
}

void YaraModel::dropRuleFile(const std::string& path) {
    std::erase_if(_ruleFiles, [&](const YaraFile& file) { return file.filepath == path; });
    // Paths are compared as exact text, so two spellings of one file count as two files.
    std::erase_if(_data, [&](const YaraRule& rule) { return rule->filepath == path; });
}

void YaraModel::announceRuleFiles(const std::string& error) {
    MainQueue::async(lifetime_.guard([this, error] {
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::yaraFilesUpdateNotification),
                                                 static_cast<XPArrayModel<YaraRule>*>(this), {{"error", error}});
    }));
}

void YaraModel::finishOperation() {
    // Queued last, after the announcement and after any enrichment the operation started has
    // counted itself: a reader that sees no operation pending sees that enrichment pending.
    MainQueue::async(lifetime_.guard([this] { --pendingOperations_; }));
}

}  // namespace tarnwick
