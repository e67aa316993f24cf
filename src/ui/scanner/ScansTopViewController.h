#pragma once
// The upper half of the scanner: the title box and the scans table. It reloads the table when
// the scans change and redraws a running scan's file count on each progress notice.
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {
struct Notification;
}

namespace tarnwick::ui {

class ColorBox;
class NotificationObserver;
class YaraScansTableView;

class ScansTopViewController : public QWidget {
    Q_OBJECT
public:
    explicit ScansTopViewController(QWidget* parent = nullptr);
    ~ScansTopViewController() override;

    YaraScansTableView* yaraScansTableView() const { return yaraScansTableView_; }
    std::optional<int64_t> activeScanCount() const { return activeScanCount_; }

private:
    void reloadScans();
    void fileCountChanged(const Notification& notification);
    void scanCountChanged(const Notification& notification);

    std::optional<int64_t> activeScanCount_;
    ColorBox* titleBox_;
    YaraScansTableView* yaraScansTableView_;
    std::vector<std::unique_ptr<NotificationObserver>> observers_;
};

}  // namespace tarnwick::ui
