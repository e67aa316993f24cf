#pragma once
// The rules browser's right pane: a container for the rule-files pane.
#include <QWidget>

namespace tarnwick::ui {

class YaraRightFilesViewController;

class YaraRightFileViewController : public QWidget {
    Q_OBJECT
public:
    explicit YaraRightFileViewController(QWidget* parent = nullptr);

    YaraRightFilesViewController* fileViewController() const { return fileViewController_; }
    QWidget* containerView() const { return containerView_; }

private:
    QWidget* containerView_;
    YaraRightFilesViewController* fileViewController_;
};

}  // namespace tarnwick::ui
