#pragma once
// A blacklist panel's split: the list pane on the left, between the member's minimum and maximum
// list widths, and the right pane taking the rest, never narrower than the member's detail
// minimum. Neither pane folds away. `ListSplitViewController` makes both panes and lets the
// detail follow the list.
#include "ui/lists/ListMember.h"

#include <QWidget>

namespace tarnwick::ui {

class TransparentDividerSplitView;

class ListSplitView : public QWidget {
    Q_OBJECT
public:
    ListSplitView(const ListSizes& sizes, QWidget* parent = nullptr);

    TransparentDividerSplitView* splitView() const { return split_; }

protected:
    // Puts both panes in the split with their limits.
    void placePanes(QWidget* left, QWidget* right);

private:
    ListSizes sizes_;
    TransparentDividerSplitView* split_;
};

template <class Left, class Right>
class ListSplitViewController : public ListSplitView {
public:
    ListSplitViewController(const ListSizes& sizes, QWidget* parent)
        : ListSplitView(sizes, parent), leftSplitViewItem_(new Left(this)), rightSplitViewItem_(new Right(this)) {
        placePanes(leftSplitViewItem_, rightSplitViewItem_);
        rightSplitViewItem_->detailViewController()->followList(leftSplitViewItem_->tableView());
    }

    Left* leftSplitViewItem() const { return leftSplitViewItem_; }
    Right* rightSplitViewItem() const { return rightSplitViewItem_; }

private:
    Left* leftSplitViewItem_;
    Right* rightSplitViewItem_;
};

}  // namespace tarnwick::ui
