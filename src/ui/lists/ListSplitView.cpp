/*
 * Holds a blacklist panel's horizontal split and a copy of the member's sizes. The controller's
 * constructor calls placePanes once with both panes; it names them, bounds their widths, adds them
 * left then right, keeps both from folding and sets their starting widths.
 */
#include "ui/lists/ListSplitView.h"

#include "ui/theme/TransparentDividerSplitView.h"

#include <QVBoxLayout>

namespace tarnwick::ui {

ListSplitView::ListSplitView(const ListSizes& sizes, QWidget* parent) : QWidget(parent), sizes_(sizes) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    split_ = new TransparentDividerSplitView(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("splitView"));
    split_->setChildrenCollapsible(false);
    layout->addWidget(split_);
}

void ListSplitView::placePanes(QWidget* left, QWidget* right) {
    left->setObjectName(QStringLiteral("leftSplitViewItem"));
    right->setObjectName(QStringLiteral("rightSplitViewItem"));
    left->setMinimumWidth(sizes_.tableMinWidth);
    left->setMaximumWidth(sizes_.tableMaxWidth);
    right->setMinimumWidth(sizes_.detailsMinWidth);
    split_->addWidget(left);
    split_->addWidget(right);
    split_->setCollapsible(0, false);
    split_->setCollapsible(1, false);
    // The list keeps its width when the window grows; the detail takes the rest.
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    const int listWidth = (sizes_.tableMinWidth + sizes_.tableMaxWidth) / 2;
    // With the defaults the list starts from (200 + 350) / 2 = 275; the large second value hands
    // most of the width to the right pane.
    split_->setSizes({listWidth, 10000});
}

}  // namespace tarnwick::ui
