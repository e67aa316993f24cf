/*
 * Builds the left column of the rules browser and keeps it up to date: a title bar with the
 * active-scan spinner, its text and a rule-count button, then the search field over the rule
 * table. Typing hands the search text to the shared model as the rule filter. A rules or files
 * update notification then reloads the table through `refreshList`. That reload uses the
 * `ShownRules` cache when one was given. The rule the user last chose is remembered by value, so
 * it stays selected across reloads while it is still shown. Scan-count notifications show or hide
 * the spinner and the scan text.
 */
#include "ui/rules/YaraLeftViewController.h"

#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/Log.h"
#include "scan/ActiveScanText.h"
#include "ui/NotificationObserver.h"
#include "ui/rules/ShownRules.h"
#include "ui/rules/YaraRuleTableView.h"
#include "ui/theme/ActivitySpinner.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"
#include "yara/RuleListTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwick::ui {

// `shown` may be null. In that case each refresh reads the rules straight from the shared model.
YaraLeftViewController::YaraLeftViewController(QWidget* parent, ShownRules* shown) : QWidget(parent), shown_(shown) {
    setObjectName(QStringLiteral("yaraLeftViewController"));
    const YaraConfiguration& sizes = sharedModel().configuration.yara;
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
    // The scan text starts hidden. `showActiveScans` sets its wording and shows it once a scan is
    // running.
    activeScanTextField_ = new QLabel(QString::fromStdString(activeScanText(0)), topBox_);
    activeScanTextField_->setObjectName(QStringLiteral("activeScanTextField"));
    activeScanTextField_->setFont(themeFont(&Theme::defaultBoldTextFont));
    activeScanTextField_->hide();
    top->addWidget(activeScanTextField_);
    yaraCountButton_ = new FlatButton(topBox_);
    yaraCountButton_->setObjectName(QStringLiteral("yaraCountButton"));
    yaraCountButton_->setFocusPolicy(Qt::NoFocus);
    yaraCountButton_->setFont(themeFont(&Theme::defaultBoldTextFont));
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
    yaraRuleTableView_ = new YaraRuleTableView(secondBox_);
    yaraRuleTableView_->setObjectName(QStringLiteral("yaraRuleTableView"));
    yaraRuleTableView_->setAccessibleName(tr("Rules"));
    second->addWidget(yaraRuleTableView_, 1);
    layout->addWidget(secondBox_, 1);

    connect(yaraSearchField_, &QLineEdit::textChanged, this, &YaraLeftViewController::searchChanged);
    // The chosen rule is stored as a copy of the shown row's rule. A row outside the shown list
    // leaves the earlier choice in place.
    connect(yaraRuleTableView_, &RecordListView::rowChosen, this, [this](int row) {
        const std::vector<YaraRule>& shown = yaraRuleTableView_->yaraRules();
        if (row >= 0 && static_cast<size_t>(row) < shown.size()) chosen_ = shown[static_cast<size_t>(row)];
    });

    // Each observer calls its handler through a member pointer. The observers live in
    // `observers_`, so they stop when the controller is destroyed.
    const auto observe = [this](TarnwickNotificationNames which,
                                void (YaraLeftViewController::*handler)(const Notification&)) {
        observers_.push_back(std::make_unique<NotificationObserver>(
            name(which), this, [this, handler](const Notification& notification) { (this->*handler)(notification); }));
    };
    observe(TarnwickNotificationNames::yaraRulesUpdateNotification, &YaraLeftViewController::rulesUpdated);
    // A files update is handled exactly like a rules update and reloads the list.
    observe(TarnwickNotificationNames::yaraFilesUpdateNotification, &YaraLeftViewController::rulesUpdated);
    observe(TarnwickNotificationNames::yaraScanCountUpdateNotification, &YaraLeftViewController::scanCountChanged);
    // Errors only go to the log. Nothing is shown in the column.
    observers_.push_back(std::make_unique<NotificationObserver>(
        name(TarnwickNotificationNames::yaraErrorNotification), this, [](const Notification& notification) {
            if (const auto error = notification.info<std::string>("error")) TW_LOG_INFO(*error);
        }));

    refreshList();
    // Scans that started before this widget existed sent no notification to it, so the current
    // count is read once here.
    if (const int64_t running = sharedModel()._scanHistory.activeScanCount(); running > 0) showActiveScans(running);
}

YaraLeftViewController::~YaraLeftViewController() = default;

// The table is not touched here. It changes only when `refreshList` runs.
void YaraLeftViewController::searchChanged(const QString& text) { sharedModel().setYaraFilter(text.toStdString()); }

void YaraLeftViewController::rulesUpdated(const Notification& notification) {
    TW_LOG_INFO(notification.name);
    refreshList();
}

// The count text is taken before the rules are moved into the table, and the selection is applied
// after the rows are in place. For example, if the chosen rule now sits at index 3, row 3 is
// selected. If the filter has hidden it, the choice is forgotten and row 0 is selected.
void YaraLeftViewController::refreshList() {
    std::vector<YaraRule> rules = shown_ ? shown_->rules() : sharedModel().yaraRules();
    const QString count = QString::fromStdString(ruleCountText(rules));
    // The rule the user chose stays selected while it is shown; otherwise the first rule is.
    int select = 0;
    if (chosen_) {
        const auto found = std::find(rules.begin(), rules.end(), *chosen_);
        if (found != rules.end()) select = static_cast<int>(found - rules.begin());
        else chosen_.reset();
    }
    yaraRuleTableView_->setYaraRules(std::move(rules));
    yaraCountButton_->setText(count);
    yaraCountButton_->setAccessibleName(tr("%1 rules").arg(count));
    yaraCountButton_->updateGeometry();
    yaraRuleTableView_->selectRowQuietly(select);
}

void YaraLeftViewController::scanCountChanged(const Notification& notification) {
    // A notification without "activeScanCount" is logged and ignored, so the spinner keeps its
    // state.
    const std::optional<int64_t> count = notification.info<int64_t>("activeScanCount");
    if (!count) {
        TW_LOG_INFO("No userInfo found in notification " + notification.name);
        return;
    }
    showActiveScans(*count);
}

void YaraLeftViewController::showActiveScans(int64_t count) {
    // Any count of 0 or less hides the text and stops the spinner. A positive count shows the
    // text, worded for that count, and starts the spinner.
    activeScanCount_ = count;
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
