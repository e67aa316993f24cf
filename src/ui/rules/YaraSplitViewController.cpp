#include "ui/rules/YaraSplitViewController.h"

#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/Log.h"
#include "ui/NotificationObserver.h"
#include "ui/rules/YaraLeftViewController.h"
#include "ui/rules/YaraRightFileViewController.h"
#include "ui/rules/YaraRightViewController.h"
#include "ui/rules/ShownRules.h"
#include "ui/status/XProtectRightViewController.h"
#include "ui/theme/TransparentDividerSplitView.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tarnwick::ui {
namespace {
constexpr int foldMilliseconds = 200;
constexpr int initialListWidth = 260;
}  // namespace

YaraSplitViewController::YaraSplitViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("yaraSplitViewController"));
    setAccessibleName(tr("Yara rules"));
    const YaraConfiguration& sizes = sharedModel().configuration.yara;
    filesWidth_ = static_cast<int>(std::lround(sizes.yaraFilesMinWidth));
    // Before the views, so that it hears of each change first.
    shown_ = std::make_unique<ShownRules>(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    split_ = new TransparentDividerSplitView(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("yaraSplitView"));
    left_ = new YaraLeftViewController(split_, shown_.get());
    right_ = new YaraRightViewController(split_, shown_.get());
    right2_ = new YaraRightFileViewController(split_);
    right2_->setFixedWidth(filesWidth_);
    split_->addWidget(left_);
    split_->addWidget(right_);
    split_->addWidget(right2_);
    // Only the rule-files pane folds; a wider or narrower window changes the detail alone.
    split_->setCollapsible(0, false);
    split_->setCollapsible(1, false);
    split_->setCollapsible(2, true);
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    split_->setStretchFactor(2, 0);
    split_->setSizes({initialListWidth, static_cast<int>(sizes.yaraDetailsMinWidth), filesWidth_});
    layout->addWidget(split_);

    foldAnimation_ = new QVariantAnimation(this);
    foldAnimation_->setDuration(foldMilliseconds);
    foldAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(foldAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFilesWidth(value.toInt()); });
    connect(foldAnimation_, &QVariantAnimation::finished, this, &YaraSplitViewController::animationFinished);

    toggleObserver_ = std::make_unique<NotificationObserver>(
        name(TarnwickNotificationNames::yaraToggleFileDetailsViewNotification), this,
        [this](const Notification& notification) {
            // Another browser's strip folds that browser's pane, not this one.
            const auto* const* strip = std::any_cast<XProtectRightViewController*>(&notification.object);
            if (strip && *strip != right_->mainContentViewController()) return;
            TW_LOG_INFO(notification.name);
            toggleFilesPane();
        });
}

YaraSplitViewController::~YaraSplitViewController() = default;

QSplitter* YaraSplitViewController::splitView() const { return split_; }

bool YaraSplitViewController::isAnimating() const { return foldAnimation_->state() == QAbstractAnimation::Running; }

void YaraSplitViewController::toggleFilesPane() {
    folded_ = !folded_;
    const int from = split_->sizes().value(2);
    const int to = folded_ ? 0 : filesWidth_;
    foldAnimation_->stop();
    if (!isVisible() || from == to) {
        // Nothing on screen to move: take the end state at once.
        animationFinished();
        return;
    }
    // While it moves the pane may take any width between folded and its own.
    right2_->setMinimumWidth(0);
    right2_->setMaximumWidth(filesWidth_);
    foldAnimation_->setStartValue(from);
    foldAnimation_->setEndValue(to);
    foldAnimation_->start();
}

void YaraSplitViewController::setFilesWidth(int width) {
    const QList<int> now = split_->sizes();
    const int space = std::max(0, split_->width() - split_->handleWidth() * (split_->count() - 1));
    const int list = now.value(0);
    split_->setSizes({list, std::max(0, space - list - width), width});
}

void YaraSplitViewController::animationFinished() {
    right2_->setFixedWidth(filesWidth_);
    // A folded pane is collapsed in the splitter, so its fixed width does not bring it back.
    setFilesWidth(folded_ ? 0 : filesWidth_);
}

}  // namespace tarnwick::ui
