/*
 * Serves the rule list's rows from a shared, read-only snapshot of rules and a list of the
 * snapshot positions the search leaves. Each search's row list is kept on a stack of narrowings,
 * so a search that grows from the last one filters only its result, and going back to an earlier
 * search reuses its stored rows. A new snapshot empties that stack, because stored positions refer
 * to the old rules.
 */
#include "ui/rules/RuleListModel.h"

#include "yara/RuleListTexts.h"

#include <algorithm>

namespace tarnwick::ui {

RuleListModel::RuleListModel(QObject* parent)
    : RecordListModelBase(parent),
      rules_(std::make_shared<const ShownList<YaraRule>>(std::vector<YaraRule>{})),
      rows_(std::make_shared<const std::vector<uint32_t>>()) {}

void RuleListModel::setRules(Rules rules) {
    beginResetModel();
    // A null snapshot is replaced by an empty one, so rules_ is never null for cell and
    // positionOf.
    rules_ = rules ? std::move(rules) : std::make_shared<const ShownList<YaraRule>>(std::vector<YaraRule>{});
    narrowings_.clear();
    rows_ = rowsFor(search_);
    endResetModel();
}

void RuleListModel::setSearch(const QString& text) {
    std::string search = text.toStdString();
    // The same text skips the reset only once rows exist for it; the stack is empty only before
    // the first computation.
    if (search == search_ && !narrowings_.empty()) return;
    beginResetModel();
    search_ = std::move(search);
    rows_ = rowsFor(search_);
    endResetModel();
}

RuleListModel::Rows RuleListModel::rowsFor(const std::string& search) {
    // Drop the searches this one does not grow from: what they left out may be shown now.
    while (!narrowings_.empty() && !YaraRule::filterNarrows(narrowings_.back().first, search)) narrowings_.pop_back();
    // E.g. typing "ab" after "a", where filterNarrows("a", "ab") holds, filters only the rows "a"
    // left; deleting back to "a" pops "ab" and returns the stored "a" rows without filtering
    // again.
    if (!narrowings_.empty() && narrowings_.back().first == search) return narrowings_.back().second;
    auto rows = std::make_shared<const std::vector<uint32_t>>(
        narrowings_.empty() ? filterRows(*rules_, search) : filterRows(*rules_, *narrowings_.back().second, search));
    narrowings_.emplace_back(search, rows);
    return rows;
}

std::optional<int> RuleListModel::rowOfPosition(uint32_t position) const {
    // Binary search, so rows_ must list positions in ascending order; a position the search hides
    // gives none.
    const auto found = std::lower_bound(rows_->begin(), rows_->end(), position);
    if (found == rows_->end() || *found != position) return std::nullopt;
    return static_cast<int>(found - rows_->begin());
}

std::optional<uint32_t> RuleListModel::positionOf(const YaraRule& rule) const {
    const std::vector<YaraRule>& all = rules_->elements();
    // Linear search by equality; with duplicates, the position of the first equal rule is
    // returned.
    const auto found = std::find(all.begin(), all.end(), rule);
    if (found == all.end()) return std::nullopt;
    return static_cast<uint32_t>(found - all.begin());
}

RecordCell RuleListModel::cell(size_t row) const {
    // row indexes the shown rows and must be below their count; rows_ maps it to the rule's
    // position in the snapshot.
    const YaraRule& shown = (*rules_)[(*rows_)[row]];
    const RuleRow texts = ruleRow(row, shown);
    RecordCell cell;
    cell.index = QString::fromStdString(texts.index);
    cell.name = QString::fromStdString(texts.name);
    cell.date = QString::fromStdString(texts.date);
    cell.secondary = QString::fromStdString(texts.otherNames);
    cell.toolTip = QString::fromStdString(shown->filepath);
    return cell;
}

}  // namespace tarnwick::ui
