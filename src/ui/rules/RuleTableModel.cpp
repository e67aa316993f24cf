/*
 * Turns one rule into the texts of its row in the shown rule list, taking the position, name, date
 * and other names from the core's row texts and adding the rule's file path as the tool tip.
 */
#include "ui/rules/RuleTableModel.h"

#include "yara/RuleListTexts.h"

namespace tarnwick::ui {

RuleTableModel::RuleTableModel(QObject* parent) : RecordListModel<YaraRule>(&RuleTableModel::ruleCell, parent) {}

// The row's texts come from `ruleRow`, so the list shows what the core formats for that row.
RecordCell RuleTableModel::ruleCell(size_t row, const YaraRule& rule) {
    const RuleRow texts = ruleRow(row, rule);
    RecordCell cell;
    cell.index = QString::fromStdString(texts.index);
    cell.name = QString::fromStdString(texts.name);
    cell.date = QString::fromStdString(texts.date);
    cell.secondary = QString::fromStdString(texts.otherNames);
    cell.toolTip = QString::fromStdString(rule->filepath);
    return cell;
}

}  // namespace tarnwick::ui
