/*
 * Implements the shared, copy-on-write storage behind each YaraRule, and fills a rule's enrichment
 * fields from a JSON document keyed by rule names. Default-made rules all point at one static
 * empty fields object, and edit() swaps in a private copy before anything is changed. Name
 * filtering and narrowing are both case-insensitive substring tests. enrichFromIndex only calls
 * enrichFrom, and so edit(), when the index names the rule; enrichFields itself overwrites all six
 * fields either way.
 */
#include "yara/YaraRule.h"

#include "platform/LenientJson.h"
#include "platform/UnicodeText.h"
#include "yara/RuleRendering.h"

namespace tarnwick {
namespace {

std::vector<std::string> textList(const nlohmann::json* value) {
    std::vector<std::string> list;
    // A null pointer or a non-array value both give an empty list, so a missing or malformed key
    // clears the field rather than failing.
    if (!value || !value->is_array()) return list;
    list.reserve(value->size());
    for (const auto& element : *value) list.push_back(json::text(&element));
    return list;
}

// Shared by every rule made empty, so an empty list entry costs no allocation of its own.
const std::shared_ptr<YaraRuleFields>& emptyFields() {
    // A function-local static is built once, on first call, and that start-up is thread-safe in
    // C++11. This lets rules made on any thread share it.
    static const auto empty = std::make_shared<YaraRuleFields>();
    return empty;
}

}  // namespace

YaraRule::YaraRule() : fields_(emptyFields()) {}

YaraRule::YaraRule(YaraRuleFields fields) : fields_(std::make_shared<YaraRuleFields>(std::move(fields))) {}

YaraRuleFields& YaraRule::edit() {
    // The copy is made on every call, even when no other rule shares the storage. A reference or
    // pointer from an earlier edit() then points at the old fields, not at this rule's.
    fields_ = std::make_shared<YaraRuleFields>(*fields_);
    return *fields_;
}

std::string YaraRule::text() const { return renderRule(DisplayType::RAW, *this); }

bool YaraRule::matchesFilter(const std::string& filter) const {
    return unicode::containsIgnoringCase(filterText(), filter);
}

bool YaraRule::filterNarrows(const std::string& earlier, const std::string& later) {
    // Holding is the test: earlier "mal" and later "malw" narrows, because any name holding "malw"
    // also holds "mal". The reverse does not narrow.
    return unicode::containsIgnoringCase(later, earlier);
}

void YaraRule::enrichFromIndex(const nlohmann::json& index) {
    // The key check comes first, so a rule missing from the index keeps its fields and does not
    // pay for the copy that edit() makes.
    if (!index.is_object() || !index.contains(fields_->name)) return;
    enrichFrom(index);
}

void enrichFields(YaraRuleFields& f, const nlohmann::json& document) {
    // With no entry, every lookup below gets a null pointer, so all six fields are still assigned,
    // as empty lists and text and a version of 0.
    const nlohmann::json* entry = json::at(document, {f.name});
    f.summary = json::text(entry ? json::at(*entry, {"Description"}) : nullptr);
    f.links = textList(entry ? json::at(*entry, {"Links"}) : nullptr);
    f.otherNames = textList(entry ? json::at(*entry, {"Aka"}) : nullptr);
    f.date = json::text(entry ? json::at(*entry, {"Date"}) : nullptr);
    f.version = json::integer(entry ? json::at(*entry, {"Version"}) : nullptr);
    f.hashes = textList(entry ? json::at(*entry, {"Hashes"}) : nullptr);
}

}  // namespace tarnwick
