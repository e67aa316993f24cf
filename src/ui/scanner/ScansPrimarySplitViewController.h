#pragma once
// The scanner panel: the scan controls, the scans and their matches on the left, and the
// rule-files pane on the right, exactly as wide as the configuration says. The pane folds away
// and back on "scansToggleRightNotification", animated; the main area takes the room.
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

namespace tarnwick::ui {

class ColorBox;
class NotificationObserver;
class ScansPrimaryLeftViewController;
class ScansRightFileViewController;

class ScansPrimarySplitViewController : public QWidget {
    Q_OBJECT
public:
    explicit ScansPrimarySplitViewController(QWidget* parent = nullptr);
    ~ScansPrimarySplitViewController() override;

    ScansPrimaryLeftViewController* scansSplitViewItem() const { return left_; }
    ScansRightFileViewController* filesSplitViewItem() const { return files_; }

    // Whether the rule-files pane is folded away, or folding.
    bool filesPaneFolded() const { return folded_; }
    // The width the rule-files pane unfolds to.
    int filesPaneWidth() const { return paneWidth_; }
    void toggleFilesPane();

private:
    void animatePaneTo(int width);

    ScansPrimaryLeftViewController* left_;
    ColorBox* divider_;
    ScansRightFileViewController* files_;
    int paneWidth_;
    bool folded_ = false;
    QVariantAnimation foldAnimation_;
    std::unique_ptr<NotificationObserver> toggleObserver_;
};

}  // namespace tarnwick::ui
