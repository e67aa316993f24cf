/*
 * Binds a RuleTableModel to the shared record list, with row height taken from the configuration,
 * and turns a chosen row into a selection notification.
 */
#include "ui/rules/YaraRuleTableView.h"

#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "ui/rules/RuleTableModel.h"

#include <cmath>

namespace tarnwick::ui {

YaraRuleTableView::YaraRuleTableView(QWidget* parent)
    : RecordListView(static_cast<int>(std::lround(sharedModel().configuration.yara.yaraTableCellHeight)), parent),
      model_(new RuleTableModel(this)) {
    setModel(model_);
    connect(this, &RecordListView::rowChosen, this, &YaraRuleTableView::ruleChosen);
}

void YaraRuleTableView::setYaraRules(std::vector<YaraRule> rules) {
    TW_LOG_INFO("Table Yara Rule Count " + std::to_string(rules.size()));
    model_->setRecords(std::move(rules));
}

const std::vector<YaraRule>& YaraRuleTableView::yaraRules() const { return model_->records(); }

// The row is posted as the "index" entry with this table as the sender, so listeners can tell
// which table was clicked.
void YaraRuleTableView::ruleChosen(int row) {
    NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::yaraRuleSelectionNotification), this,
                                             UserInfo{{"index", row}});
}

}  // namespace tarnwick::ui
