/*
 * Stacks the XProtect status strip, inside its own container with no margins, above the selected
 * rule's detail. The layout has no spacing, so the two touch, and the detail takes all spare
 * height.
 */
#include "ui/rules/YaraRightViewController.h"

#include "ui/rules/YaraRuleDetailViewController.h"
#include "ui/status/XProtectRightViewController.h"

#include <QVBoxLayout>

namespace tarnwick::ui {

YaraRightViewController::YaraRightViewController(QWidget* parent, ShownRules* shown) : QWidget(parent) {
    setObjectName(QStringLiteral("yaraRightViewController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    topContainerView_ = new QWidget(this);
    topContainerView_->setObjectName(QStringLiteral("topContainerView"));
    auto* top = new QVBoxLayout(topContainerView_);
    top->setContentsMargins(0, 0, 0, 0);
    mainContentViewController_ = new XProtectRightViewController(topContainerView_);
    // Only here is the toggle shown: it folds the rule-files pane.
    mainContentViewController_->showToggleRightWithDescription(tr("Rule Files"));
    top->addWidget(mainContentViewController_);
    layout->addWidget(topContainerView_);

    // The detail gets the same ShownRules as the rule list, which may be null. Its stretch of 1
    // against the strip's default 0 sends every extra pixel of height to the detail.
    detail_ = new YaraRuleDetailViewController(this, shown);
    layout->addWidget(detail_, 1);
}

}  // namespace tarnwick::ui
