#pragma once
// The scanner's right pane: the rule-files pane of the rules browser, a second instance, filling
// the container. Adding and removing rule files behave exactly as they do there.
#include <QWidget>

namespace tarnwick::ui {

class YaraRightFilesViewController;

class ScansRightFileViewController : public QWidget {
    Q_OBJECT
public:
    explicit ScansRightFileViewController(QWidget* parent = nullptr);

    YaraRightFilesViewController* fileViewController() const { return fileViewController_; }
    QWidget* containerView() const { return containerView_; }

private:
    QWidget* containerView_;
    YaraRightFilesViewController* fileViewController_;
};

}  // namespace tarnwick::ui
