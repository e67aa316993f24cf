/*
 * Stacks the scans above the scan details in a vertical TransparentDividerSplitView, and gives
 * each pane a 120-pixel minimum height.
 */
#include "ui/scanner/ScansSecondarySplitViewController.h"

#include "ui/scanner/ScansBottomViewController.h"
#include "ui/scanner/ScansTopViewController.h"
#include "ui/theme/TransparentDividerSplitView.h"

#include <QVBoxLayout>

namespace tarnwick::ui {

ScansSecondarySplitViewController::ScansSecondarySplitViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scansSecondarySplitViewController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    split_ = new TransparentDividerSplitView(Qt::Vertical, this);
    split_->setObjectName(QStringLiteral("scansSecondarySplitView"));
    top_ = new ScansTopViewController(split_);
    bottom_ = new ScansBottomViewController(split_);
    top_->setMinimumHeight(120);
    bottom_->setMinimumHeight(120);
    split_->addWidget(top_);
    split_->addWidget(bottom_);
    // Equal stretch factors share any added height evenly between the scans and their details.
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 1);
    layout->addWidget(split_);
}

}  // namespace tarnwick::ui
