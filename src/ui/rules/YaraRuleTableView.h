#pragma once
// The rule list: one row per shown rule, drawn by the shared record cell (position, name, date,
// other names, the selection box). A row the user selects is announced with
// "yaraRuleSelectionNotification" ({"index": row}, the table as object).
#include "ui/theme/RecordListView.h"
#include "yara/YaraRule.h"

#include <vector>

namespace tarnwick::ui {

class RuleTableModel;

class YaraRuleTableView : public RecordListView {
    Q_OBJECT
public:
    explicit YaraRuleTableView(QWidget* parent = nullptr);

    // Shows these rules in place of the earlier ones; the selection is cleared.
    void setYaraRules(std::vector<YaraRule> rules);
    const std::vector<YaraRule>& yaraRules() const;
    RuleTableModel* rulesModel() const { return model_; }

private:
    void ruleChosen(int row);

    RuleTableModel* model_;
};

}  // namespace tarnwick::ui
