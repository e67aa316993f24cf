#pragma once
// The shown rules (filtered and ordered by the rules model) as a record list: each row gives the
// rule's position, name, date and other names ("-" for a "#N/A" date or no other names).
#include "ui/theme/RecordListModel.h"
#include "yara/YaraRule.h"

namespace tarnwick::ui {

class RuleTableModel : public RecordListModel<YaraRule> {
    Q_OBJECT
public:
    explicit RuleTableModel(QObject* parent = nullptr);

    // What the row at `row` of the shown list shows.
    static RecordCell ruleCell(size_t row, const YaraRule& rule);
};

}  // namespace tarnwick::ui
