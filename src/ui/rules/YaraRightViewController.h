#pragma once
// The rules browser's middle pane: the XProtect status strip on top, with its toggle that folds
// the rule-files pane away, and the selected rule's detail below.
#include <QWidget>

namespace tarnwick::ui {

class ShownRules;
class XProtectRightViewController;
class YaraRuleDetailViewController;

class YaraRightViewController : public QWidget {
    Q_OBJECT
public:
    explicit YaraRightViewController(QWidget* parent = nullptr, ShownRules* shown = nullptr);

    XProtectRightViewController* mainContentViewController() const { return mainContentViewController_; }
    QWidget* topContainerView() const { return topContainerView_; }
    YaraRuleDetailViewController* detailViewController() const { return detail_; }

private:
    QWidget* topContainerView_;
    XProtectRightViewController* mainContentViewController_;
    YaraRuleDetailViewController* detail_;
};

}  // namespace tarnwick::ui
