#pragma once
// The rule list pane: the title, the number of running scans with a spinner, the rule count, the
// search field and the list of the rules the search leaves. Typing narrows the list's snapshot of
// the rules at once; a new snapshot is read when the rules model announces a change of its rules.
// The rule shown selected (the user's choice while the search shows it, else the first) is
// announced through `currentRuleChanged`.
#include "yara/YaraRule.h"

#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;

namespace tarnwick {
class ScanHistory;
class YaraModel;
struct YaraConfiguration;
}  // namespace tarnwick

namespace tarnwick::ui {

class ActivitySpinner;
class ColorBox;
class CoreEvents;
class FlatButton;
class RecordListView;
class RuleListModel;

class RuleList : public QWidget {
    Q_OBJECT
public:
    // Shows the rules of `rules`, sized by `sizes`; `scans` gives the scan count at the start,
    // `events` the changes of the rules and of the count.
    RuleList(const YaraModel& rules, const ScanHistory& scans, CoreEvents& events, const YaraConfiguration& sizes,
             QWidget* parent = nullptr);
    ~RuleList() override;

    std::optional<int64_t> activeScanCount() const { return activeScanCount_; }
    // The rule shown selected; none when the list is empty.
    const std::optional<YaraRule>& currentRule() const { return current_; }

    QLineEdit* yaraSearchField() const { return yaraSearchField_; }
    RecordListView* yaraRuleTableView() const { return yaraRuleTableView_; }
    RuleListModel* rulesModel() const { return rules_; }
    QLabel* activeScanTextField() const { return activeScanTextField_; }
    ActivitySpinner* scanAnimation() const { return scanAnimation_; }
    FlatButton* yaraCountButton() const { return yaraCountButton_; }

signals:
    // The rule shown selected changed (another rule, or the same one with new fields); none
    // when the list is empty.
    void currentRuleChanged(const std::optional<tarnwick::YaraRule>& rule);

private:
    void searchChanged(const QString& text);
    void rulesUpdated(const QString& reason);
    void showActiveScans(int64_t count);
    void reloadRules();
    void ruleChosen(int row);
    // Shows the count and selects the chosen rule, or the first, after the list changed.
    void showSelection();
    void showRule(const std::optional<YaraRule>& rule);

    const YaraModel& model_;
    RuleListModel* rules_;
    std::optional<int64_t> activeScanCount_;
    // The rule the user selected last, kept selected across refreshes while it is shown.
    std::optional<YaraRule> chosen_;
    std::optional<uint32_t> chosenPosition_;  // its place in the list's snapshot
    std::optional<YaraRule> current_;
    ColorBox* topBox_;
    ColorBox* secondBox_;
    QLabel* titleTextField_;
    QLineEdit* yaraSearchField_;
    RecordListView* yaraRuleTableView_;
    QLabel* activeScanTextField_;
    ActivitySpinner* scanAnimation_;
    FlatButton* yaraCountButton_;
};

}  // namespace tarnwick::ui
