/*
 * Builds the right pane's top: a topContainerView holding an XProtect status view with its toggle
 * hidden, laid out without margins or spacing. placeDetail then appends the member's detail
 * beneath it.
 */
#include "ui/lists/ListRightView.h"

#include "ui/status/XProtectRightViewController.h"

#include <QVBoxLayout>

namespace tarnwick::ui {

ListRightView::ListRightView(QWidget* parent) : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    topContainerView_ = new QWidget(this);
    topContainerView_->setObjectName(QStringLiteral("topContainerView"));
    auto* top = new QVBoxLayout(topContainerView_);
    top->setContentsMargins(0, 0, 0, 0);
    mainContentViewController_ = new XProtectRightViewController(topContainerView_);
    mainContentViewController_->hideToggleRight();
    top->addWidget(mainContentViewController_);
    layout_->addWidget(topContainerView_);
}

// Stretch 1 gives the detail all the height the top leaves.
void ListRightView::placeDetail(QWidget* detail) { layout_->addWidget(detail, 1); }

}  // namespace tarnwick::ui
