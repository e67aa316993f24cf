#pragma once
// The rules browser: the rule list, the selected rule's detail under the status strip, and the
// rule-files pane, side by side. The list keeps between its configured widths, the detail above
// its minimum; the rule-files pane has one fixed width and folds away (and back) with the status
// strip's toggle, its space going to the detail, not to the window.
#include <QWidget>

#include <memory>

class QSplitter;
class QVariantAnimation;

namespace tarnwick::ui {

class NotificationObserver;
class ShownRules;
class TransparentDividerSplitView;
class YaraLeftViewController;
class YaraRightFileViewController;
class YaraRightViewController;

class YaraSplitViewController : public QWidget {
    Q_OBJECT
public:
    explicit YaraSplitViewController(QWidget* parent = nullptr);
    ~YaraSplitViewController() override;

    YaraLeftViewController* leftSplitViewItem() const { return left_; }
    YaraRightViewController* rightSplitViewItem() const { return right_; }
    YaraRightFileViewController* right2SplitViewItem() const { return right2_; }
    QSplitter* splitView() const;

    // Folds the rule-files pane when it is unfolded and unfolds it when folded, animated.
    void toggleFilesPane();
    // Whether the rule-files pane is (or is being) folded.
    bool filesPaneFolded() const { return folded_; }
    // Whether the fold or unfold is still moving.
    bool isAnimating() const;

private:
    // Gives the rule-files pane this width, the detail what the list leaves.
    void setFilesWidth(int width);
    void animationFinished();

    TransparentDividerSplitView* split_;
    YaraLeftViewController* left_;
    YaraRightViewController* right_;
    YaraRightFileViewController* right2_;
    QVariantAnimation* foldAnimation_;
    bool folded_ = false;
    int filesWidth_;
    std::unique_ptr<NotificationObserver> toggleObserver_;
    std::unique_ptr<ShownRules> shown_;
};

}  // namespace tarnwick::ui
