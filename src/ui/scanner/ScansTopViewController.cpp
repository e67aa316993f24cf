/*
 * Upper half of the scanner window: a title box of fixed height sits over the scans table, which
 * takes the remaining height. Three notices drive it. A scan update reloads the whole table from
 * the shared scan history. A file-count notice changes one running scan's cell through the table's
 * model. An active-count notice is stored so that activeScanCount() can answer. The observers are
 * held in observers_ and are destroyed together with the controller.
 */
#include "ui/scanner/ScansTopViewController.h"

#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/Log.h"
#include "ui/NotificationObserver.h"
#include "ui/scanner/ScanNotificationInfo.h"
#include "ui/scanner/YaraScansTableModel.h"
#include "ui/scanner/YaraScansTableView.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarnwick::ui {

ScansTopViewController::ScansTopViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scansTopViewController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    titleBox_ = new ColorBox(themeColor(&Theme::titleBoxColor), this);
    titleBox_->setObjectName(QStringLiteral("titleBox"));
    titleBox_->setFixedHeight(32);
    auto* titleRow = new QHBoxLayout(titleBox_);
    titleRow->setContentsMargins(12, 0, 12, 0);
    auto* title = new QLabel(tr("Scans"), titleBox_);
    title->setObjectName(QStringLiteral("titleTextField"));
    title->setFont(themeFont(&Theme::defaultTitleSecondaryFont));
    setTextColour(title, themeColor(&Theme::defaultTextColor));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    layout->addWidget(titleBox_);

    yaraScansTableView_ = new YaraScansTableView(this);
    layout->addWidget(yaraScansTableView_, 1);

    // The lambdas capture this. They reach the controller only through observers it owns itself.
    observers_.push_back(std::make_unique<NotificationObserver>(
        name(TarnwickNotificationNames::yaraScanUpdateNotification), this, [this](const Notification&) { reloadScans(); }));
    observers_.push_back(std::make_unique<NotificationObserver>(
        name(TarnwickNotificationNames::yaraScanCountUpdateNotification), this,
        [this](const Notification& notification) { scanCountChanged(notification); }));
    observers_.push_back(std::make_unique<NotificationObserver>(
        name(TarnwickNotificationNames::scanUpdateFileCountNotification), this,
        [this](const Notification& notification) { fileCountChanged(notification); }));
    // Fills the table from the history as it stands now, because the update notice only arrives on
    // later changes.
    reloadScans();
}

// Defined here and not in the header because destroying unique_ptr<NotificationObserver> needs the
// type to be complete, and the header only forward-declares it.
ScansTopViewController::~ScansTopViewController() = default;

void ScansTopViewController::reloadScans() { yaraScansTableView_->reload(sharedModel()._scanHistory.scans()); }

void ScansTopViewController::fileCountChanged(const Notification& notification) {
    const std::optional<int64_t> uid = integerInfo(notification, "uid");
    const std::optional<int64_t> fileCount = integerInfo(notification, "fileCount");
    // If either value is missing from the notice, the notice is logged and dropped, and no cell
    // changes.
    if (!uid || !fileCount) {
        TW_LOG_INFO("Bad userInfo found in notification " + notification.name);
        return;
    }
    yaraScansTableView_->scansModel()->updateFileCount(*uid, *fileCount);
}

void ScansTopViewController::scanCountChanged(const Notification& notification) {
    const std::optional<int64_t> count = integerInfo(notification, "activeScanCount");
    if (!count) {
        TW_LOG_INFO("Bad userInfo found in notification " + notification.name);
        return;
    }
    // A bad notice keeps the last good count. Before any notice arrives, the optional is empty.
    activeScanCount_ = count;
}

}  // namespace tarnwick::ui
