#pragma once
// The rule list as a Qt list model: an index of the shown rows over one snapshot of every rule.
//
// The snapshot (the rules model's list in its order, unfiltered, shared and never changed) is
// replaced only when rule files load or enrichment lands. Typing in the search narrows it here,
// on the GUI thread, through the core's filter: no rule is copied and nothing waits on the rules
// model's queue. A search that grew from the one before looks only at the rows that one showed,
// and the searches it grew through are kept, so a backspace takes their rows back.
//
// Each row gives the rule's position, name, date and other names ("-" for a "#N/A" date or no
// other names), the rule's file as tool tip.
#include "models/XPArrayModel.h"
#include "ui/theme/RecordListModel.h"
#include "yara/YaraRule.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::ui {

class RuleListModel : public RecordListModelBase {
    Q_OBJECT
public:
    using Rules = std::shared_ptr<const ShownList<YaraRule>>;

    explicit RuleListModel(QObject* parent = nullptr);

    // Puts a new snapshot in place of the old one and narrows it by the search in force.
    void setRules(Rules rules);
    // Narrows the snapshot to the rules whose names hold the text, letter case ignored.
    void setSearch(const QString& text);

    // The rule of a shown row; the row is inside the list.
    const YaraRule& rule(int row) const { return (*rules_)[position(row)]; }
    // Where a shown row's rule sits in the snapshot.
    uint32_t position(int row) const { return (*rows_)[static_cast<size_t>(row)]; }
    // The shown row of the rule at that place in the snapshot; none when the search leaves it out.
    std::optional<int> rowOfPosition(uint32_t position) const;
    // The place of the rule in the snapshot; none when it is not in it.
    std::optional<uint32_t> positionOf(const YaraRule& rule) const;

    RecordCell cell(size_t row) const override;
    size_t size() const override { return rows_->size(); }

private:
    // Rows are shared between the list and the kept narrowings, never copied.
    using Rows = std::shared_ptr<const std::vector<uint32_t>>;

    // The shown rows for the search, from the kept narrowings where one applies.
    Rows rowsFor(const std::string& search);

    Rules rules_;
    Rows rows_;  // ascending positions in the snapshot
    std::string search_;
    // The searches typed since the snapshot came, each holding the one below it, with their
    // rows; the last is the search in force.
    std::vector<std::pair<std::string, Rows>> narrowings_;
};

}  // namespace tarnwick::ui
