/*
 * Wraps the rule-files pane in a container with no margins, so that the pane fills this widget
 * edge to edge in the browser's right column.
 */
#include "ui/rules/YaraRightFileViewController.h"

#include "ui/rules/YaraRightFilesViewController.h"

#include <QVBoxLayout>

namespace tarnwick::ui {

YaraRightFileViewController::YaraRightFileViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("yaraRightFileViewController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    containerView_ = new QWidget(this);
    containerView_->setObjectName(QStringLiteral("containerView"));
    auto* container = new QVBoxLayout(containerView_);
    container->setContentsMargins(0, 0, 0, 0);
    // The files pane is parented to the container, so Qt deletes it along with the container.
    fileViewController_ = new YaraRightFilesViewController(containerView_);
    container->addWidget(fileViewController_);
    layout->addWidget(containerView_);
}

}  // namespace tarnwick::ui
