/*
 * The widget owns the splitter and its two panes through Qt parenting: the splitter is its child,
 * and the panes are the splitter's children. The getters return the pointers the constructor
 * created.
 */
#pragma once
// The scans above their matches, in a plain two-pane split.
#include <QWidget>

namespace tarnwick::ui {

class ScansBottomViewController;
class ScansTopViewController;
class TransparentDividerSplitView;

class ScansSecondarySplitViewController : public QWidget {
    Q_OBJECT
public:
    explicit ScansSecondarySplitViewController(QWidget* parent = nullptr);

    ScansTopViewController* scansInfoSplitViewItem() const { return top_; }
    ScansBottomViewController* scanDetailsSplitViewItem() const { return bottom_; }
    TransparentDividerSplitView* splitView() const { return split_; }

private:
    TransparentDividerSplitView* split_;
    ScansTopViewController* top_;
    ScansBottomViewController* bottom_;
};

}  // namespace tarnwick::ui
