/*
 * Places the scanner's main area and the rule-files pane side by side with a one-pixel divider,
 * and folds the pane by animating its fixed width. Each toggle flips folded_ at once. The
 * animation then moves the width from its current value toward 0 or paneWidth_. Only a finished
 * fold hides the pane and the divider, so the fold is visible as a shrinking pane.
 */
#include "ui/scanner/ScansPrimarySplitViewController.h"

#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/Log.h"
#include "ui/NotificationObserver.h"
#include "ui/scanner/ScansPrimaryLeftViewController.h"
#include "ui/scanner/ScansRightFileViewController.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarnwick::ui {
namespace {
// The length of one fold or unfold; a toggle midway reverses from the current width, so the
// reversal takes this full time over a shorter distance.
constexpr int foldMilliseconds = 200;
}

ScansPrimarySplitViewController::ScansPrimarySplitViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scansPrimarySplitViewController"));
    setAccessibleName(tr("Scanner"));
    const auto& sizes = sharedModel().configuration.scans;
    // The pane has one width: the configuration's minimum and maximum are the same.
    paneWidth_ = static_cast<int>(std::lround(std::max(sizes.scansYaraFilesMinWidth, sizes.scansYaraFilesMaxWidth)));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    left_ = new ScansPrimaryLeftViewController(this);
    left_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Stretch 1 with an Expanding policy lets the left side take whatever width the fixed pane and
    // divider leave, including what the pane gives up while folding.
    layout->addWidget(left_, 1);
    divider_ = new ColorBox(themeColor(&Theme::dividerColor), this);
    divider_->setObjectName(QStringLiteral("filesDivider"));
    divider_->setFixedWidth(1);
    layout->addWidget(divider_);
    files_ = new ScansRightFileViewController(this);
    files_->setFixedWidth(paneWidth_);
    layout->addWidget(files_);

    foldAnimation_.setDuration(foldMilliseconds);
    foldAnimation_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&foldAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { files_->setFixedWidth(value.toInt()); });
    connect(&foldAnimation_, &QVariantAnimation::finished, this, [this] {
        // A finished unfold leaves the pane shown; hiding after a fold also frees the divider's
        // pixel.
        if (!folded_) return;
        files_->hide();
        divider_->hide();
    });

    toggleObserver_ = std::make_unique<NotificationObserver>(
        name(TarnwickNotificationNames::scansToggleRightNotification), this, [this](const Notification& notification) {
            TW_LOG_INFO(notification.name);
            toggleFilesPane();
        });
}

ScansPrimarySplitViewController::~ScansPrimarySplitViewController() = default;

void ScansPrimarySplitViewController::toggleFilesPane() {
    folded_ = !folded_;
    if (!folded_) {
        // Zeroing the width of a hidden pane makes animatePaneTo, which reads files_->width(),
        // start the unfold from 0.
        if (files_->isHidden()) files_->setFixedWidth(0);
        files_->show();
        divider_->show();
    }
    // For example, with paneWidth_ 250 an unfold animates from 0 to 250, and a fold animates from
    // the current width to 0.
    animatePaneTo(folded_ ? 0 : paneWidth_);
}

void ScansPrimarySplitViewController::animatePaneTo(int width) {
    // A toggle during the animation turns it round from where it stands.
    foldAnimation_.stop();
    // Starting from the live width rather than a stored value is what lets a reversal begin where
    // the pane currently stands.
    foldAnimation_.setStartValue(files_->width());
    foldAnimation_.setEndValue(width);
    foldAnimation_.start();
}

}  // namespace tarnwick::ui
