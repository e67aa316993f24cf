/*
 * Wraps one YaraRightFilesViewController in a margin-free container, itself inside a margin-free
 * layout, so the rule-files list fills whatever width ScansPrimarySplitViewController gives this
 * pane, including the narrowing widths during a fold.
 */
#include "ui/scanner/ScansRightFileViewController.h"

#include "ui/rules/YaraRightFilesViewController.h"

#include <QVBoxLayout>

namespace tarnwick::ui {

ScansRightFileViewController::ScansRightFileViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scansRightFileViewController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    containerView_ = new QWidget(this);
    containerView_->setObjectName(QStringLiteral("containerView"));
    layout->addWidget(containerView_);
    auto* container = new QVBoxLayout(containerView_);
    container->setContentsMargins(0, 0, 0, 0);
    fileViewController_ = new YaraRightFilesViewController(containerView_);
    fileViewController_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    container->addWidget(fileViewController_);
}

}  // namespace tarnwick::ui
