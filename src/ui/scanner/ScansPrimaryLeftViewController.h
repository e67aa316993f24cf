#pragma once
// The scanner's main area: the controls (the target, typed, chosen or dropped; scan; stop; the
// number of running scans with a spinner; the rule-files pane's toggle) above the scans and their
// matches. The stop button is enabled exactly while the selected scan runs.
#include "scan/YaraScan.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace tarnwick {
struct Notification;
}

namespace tarnwick::ui {

class ActivitySpinner;
class ColorBox;
class FlatButton;
class NotificationObserver;
class ScansSecondarySplitViewController;
class TargetChooserDialog;

class ScansPrimaryLeftViewController : public QWidget {
    Q_OBJECT
public:
    // What the target field holds before anything is chosen; scanning it asks for a target.
    static constexpr const char* targetPlaceholder = "Choose a file or directory to scan";

    explicit ScansPrimaryLeftViewController(QWidget* parent = nullptr);
    ~ScansPrimaryLeftViewController() override;

    void setScanTargetButtonClick();
    void doScanButtonClick();
    void doScanStopButtonClick();
    void toggleRightSplitItem();

    std::optional<int64_t> activeScanCount() const { return activeScanCount_; }
    const std::optional<YaraScan>& selectedScan() const { return selected_scan; }
    ScansSecondarySplitViewController* secondarySplitViewController() const { return secondary_; }
    QLineEdit* scanTargetTextField() const { return scanTargetTextField_; }
    QLabel* activeScanTextField() const { return activeScanTextField_; }
    ActivitySpinner* scanAnimation() const { return scanAnimation_; }
    FlatButton* stopButton() const { return stopButton_; }
    FlatButton* scanButton() const { return scanButton_; }
    FlatButton* chooseTargetButton() const { return chooseTargetButton_; }
    FlatButton* toggleRightButton() const { return toggleRightButton_; }
    // The target chooser while it is open; null otherwise.
    TargetChooserDialog* targetChooser() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void openTargetChooser(bool scanOnChoose);
    void startScan(const QString& path);
    void updateStopButton();
    void scanCountChanged(const Notification& notification);
    void scanSelected(const Notification& notification);
    void scansChanged();

    std::optional<int64_t> activeScanCount_;
    std::optional<YaraScan> selected_scan;
    ColorBox* topBox_;
    ColorBox* secondBox_;
    QLabel* titleTextField_;
    QLineEdit* scanTargetTextField_;
    ActivitySpinner* scanAnimation_;
    QLabel* activeScanTextField_;
    QLabel* addRemoveTextField_;
    FlatButton* chooseTargetButton_;
    FlatButton* scanButton_;
    FlatButton* stopButton_;
    FlatButton* toggleRightButton_;
    ScansSecondarySplitViewController* secondary_;
    QPointer<TargetChooserDialog> targetChooser_;
    std::vector<std::unique_ptr<NotificationObserver>> observers_;
};

}  // namespace tarnwick::ui
