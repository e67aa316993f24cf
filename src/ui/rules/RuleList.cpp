/*
 * Builds the rule list pane and keeps its count, selection and scan indicator in step with the
 * rules model. Snapshots of the rules go from the YaraModel into the RuleListModel at start and
 * whenever the core events report changed rules or rule files, while typing in the search field
 * narrows that model in place. After either, showSelection recounts, reselects the user's chosen
 * rule by its snapshot position or falls back to the first row, and showRule emits
 * currentRuleChanged only when the selected rule object differs. Scan count events start and stop
 * the spinner and its text.
 */
#include "ui/rules/RuleList.h"

#include "app/Configuration.h"
#include "models/NotificationNames.h"
#include "platform/Log.h"
#include "scan/ActiveScanText.h"
#include "scan/ScanHistory.h"
#include "ui/CoreEvents.h"
#include "ui/rules/RuleListModel.h"
#include "ui/theme/RecordListView.h"
#include "ui/theme/ActivitySpinner.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"
#include "yara/RuleListTexts.h"
#include "yara/YaraModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace tarnwick::ui {

RuleList::RuleList(const YaraModel& rules, const ScanHistory& scans, CoreEvents& events, const YaraConfiguration& sizes,
                   QWidget* parent)
    : QWidget(parent), model_(rules) {
    setObjectName(QStringLiteral("yaraLeftViewController"));
    setMinimumWidth(static_cast<int>(sizes.yaraTableMinWidth));
    setMaximumWidth(static_cast<int>(sizes.yaraTableMaxWidth));

    const QColor text = themeColor(&Theme::defaultTextColor);
    setTextColour(this, text);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const auto [topBox, top] = makeTopBox(this, 6);
    topBox_ = topBox;
    titleTextField_ = new QLabel(tr("Rules"), topBox_);
    titleTextField_->setObjectName(QStringLiteral("titleTextField"));
    titleTextField_->setFont(themeFont(&Theme::defaultTitlePrimaryFont));
    top->addWidget(titleTextField_);
    top->addStretch(1);
    scanAnimation_ = new ActivitySpinner(topBox_);
    scanAnimation_->setObjectName(QStringLiteral("scanAnimation"));
    top->addWidget(scanAnimation_);
    // The scan text starts as the text for zero scans and stays hidden until showActiveScans gets
    // a positive count.
    activeScanTextField_ = new QLabel(QString::fromStdString(activeScanText(0)), topBox_);
    activeScanTextField_->setObjectName(QStringLiteral("activeScanTextField"));
    activeScanTextField_->setFont(themeFont(&Theme::defaultBoldTextFont));
    activeScanTextField_->hide();
    top->addWidget(activeScanTextField_);
    yaraCountButton_ = new FlatButton(topBox_);
    yaraCountButton_->setObjectName(QStringLiteral("yaraCountButton"));
    yaraCountButton_->setFocusPolicy(Qt::NoFocus);
    yaraCountButton_->setFont(themeFont(&Theme::defaultBoldTextFont));
    // Every state of the count button gets the same colours, so pressing it changes nothing
    // visible; it also takes no focus.
    yaraCountButton_->setCornerRadius(9);
    yaraCountButton_->setButtonColor(themeColor(&Theme::secondaryTitleBoxColor));
    yaraCountButton_->setActiveButtonColor(themeColor(&Theme::secondaryTitleBoxColor));
    yaraCountButton_->setBorderColor(themeColor(&Theme::secondaryTitleBoxColor));
    yaraCountButton_->setActiveBorderColor(themeColor(&Theme::secondaryTitleBoxColor));
    yaraCountButton_->setTextColor(text);
    yaraCountButton_->setActiveTextColor(text);
    top->addWidget(yaraCountButton_);
    layout->addWidget(topBox_);

    secondBox_ = new ColorBox(themeColor(&Theme::secondBoxColor), this);
    secondBox_->setObjectName(QStringLiteral("secondBox"));
    auto* second = new QVBoxLayout(secondBox_);
    second->setContentsMargins(0, 8, 0, 0);
    second->setSpacing(8);
    yaraSearchField_ = new QLineEdit(secondBox_);
    yaraSearchField_->setObjectName(QStringLiteral("yaraSearchField"));
    yaraSearchField_->setAccessibleName(tr("Search rules"));
    yaraSearchField_->setPlaceholderText(tr("Search"));
    yaraSearchField_->setClearButtonEnabled(true);
    yaraSearchField_->setFont(themeFont(&Theme::defaultTextFont));
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(8, 0, 8, 0);
    searchRow->addWidget(yaraSearchField_);
    second->addLayout(searchRow);
    // The configured cell height is rounded to whole pixels, e.g. 23.5 becomes 24.
    yaraRuleTableView_ = new RecordListView(static_cast<int>(std::lround(sizes.yaraTableCellHeight)), secondBox_);
    // The list model is parented to the table view, so Qt deletes it with the view.
    rules_ = new RuleListModel(yaraRuleTableView_);
    yaraRuleTableView_->setModel(rules_);
    yaraRuleTableView_->setObjectName(QStringLiteral("yaraRuleTableView"));
    yaraRuleTableView_->setAccessibleName(tr("Rules"));
    second->addWidget(yaraRuleTableView_, 1);
    layout->addWidget(secondBox_, 1);

    connect(yaraSearchField_, &QLineEdit::textChanged, this, &RuleList::searchChanged);
    connect(yaraRuleTableView_, &RecordListView::rowChosen, this, &RuleList::ruleChosen);
    connect(&events, &CoreEvents::rulesChanged, this, &RuleList::rulesUpdated);
    connect(&events, &CoreEvents::ruleFilesChanged, this, &RuleList::reloadRules);
    connect(&events, &CoreEvents::activeScanCountChanged, this, &RuleList::showActiveScans);
    // Rule errors are only logged; the list and its selection stay as they are.
    connect(&events, &CoreEvents::rulesError, this, [](const QString& error) { TW_LOG_INFO(error.toStdString()); });

    // The first snapshot is loaded before any event arrives. The scan count is read once here and
    // shown only if positive, so activeScanCount() stays empty until the first count event when no
    // scan runs.
    reloadRules();
    if (const int64_t running = scans.activeScanCount(); running > 0) showActiveScans(running);
}

RuleList::~RuleList() = default;

void RuleList::searchChanged(const QString& text) {
    // setSearch resets the model's rows, so the count and selection must be redone after it.
    rules_->setSearch(text);
    showSelection();
}

void RuleList::rulesUpdated(const QString& reason) {
    TW_LOG_INFO(reason.toStdString());
    // A filter set on the model is not this list's search: the rules themselves did not change.
    if (reason == QString::fromStdString(name(UpdateReason::Filter))) return;
    reloadRules();
}

void RuleList::reloadRules() {
    // Old positions mean nothing in a new snapshot, so the chosen rule is looked up again by
    // equality; if no equal rule exists, the choice is dropped and showSelection falls back to the
    // first row.
    rules_->setRules(model_.snapshot());
    chosenPosition_ = chosen_ ? rules_->positionOf(*chosen_) : std::nullopt;
    if (!chosenPosition_) chosen_.reset();
    showSelection();
}

void RuleList::ruleChosen(int row) {
    // Negative or past-the-end rows are ignored and leave the current choice as it is.
    if (row < 0 || static_cast<size_t>(row) >= rules_->size()) return;
    // Both the rule and its snapshot position are kept, so later searches can reselect it by
    // position without comparing rules.
    chosen_ = rules_->rule(row);
    chosenPosition_ = rules_->position(row);
    showRule(chosen_);
}

void RuleList::showRule(const std::optional<YaraRule>& rule) {
    // A search that keeps the same rule selected leaves it be: the detail would show it again.
    const bool same = rule.has_value() == current_.has_value() && (!rule || &**rule == &**current_);
    current_ = rule;
    // current_ always takes the new handle, but the signal fires only when the pointed-to object
    // changed, e.g. from rule A to rule B, or from a rule to none when the search leaves nothing.
    if (!same) emit currentRuleChanged(current_);
}

void RuleList::showSelection() {
    const QString count = QString::fromStdString(ruleCountText(rules_->size()));
    // Only a changed count text touches the button, since updateGeometry makes the layout
    // recompute its size.
    if (count != yaraCountButton_->text()) {
        yaraCountButton_->setText(count);
        yaraCountButton_->setAccessibleName(tr("%1 rules").arg(count));
        yaraCountButton_->updateGeometry();
    }
    // The rule the user chose stays selected while it is shown; otherwise the first rule is.
    std::optional<int> row = chosenPosition_ ? rules_->rowOfPosition(*chosenPosition_) : std::nullopt;
    // A chosen rule the search now hides is forgotten, so clearing the search later selects the
    // first row rather than it.
    if (!row) {
        chosen_.reset();
        chosenPosition_.reset();
    }
    // An empty list selects no row and announces no rule.
    if (rules_->size() == 0) {
        showRule(std::nullopt);
        return;
    }
    // With the chosen rule at snapshot position 7 and the search leaving positions 2, 7 and 9,
    // rowOfPosition gives row 1; if 7 is filtered out, row 0 is selected.
    const int select = row.value_or(0);
    yaraRuleTableView_->selectRowQuietly(select);
    showRule(rules_->rule(select));
}

void RuleList::showActiveScans(int64_t count) {
    activeScanCount_ = count;
    // A count of zero or below hides the text and stops the spinner; the count is stored either
    // way.
    if (count > 0) {
        TW_LOG_INFO("Active Scan");
        activeScanTextField_->setText(QString::fromStdString(activeScanText(count)));
        activeScanTextField_->show();
        scanAnimation_->startAnimation();
    } else {
        TW_LOG_INFO("No Active Scan");
        activeScanTextField_->hide();
        scanAnimation_->stopAnimation();
    }
}

}  // namespace tarnwick::ui
