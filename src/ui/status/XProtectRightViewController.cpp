/*
 * Builds a status strip: a 44-pixel coloured bar with a status button that stays hidden until a
 * version arrives, a spinner, the underlined clickable version text, a progress label, and the
 * pane toggle with its description. It owns NotificationObserver objects for three notifications:
 * the version result, the start of an update and its end. The first non-spontaneous show starts
 * one catalog fetch. versionArrived stops the spinner, reveals the status button and sets the
 * mark, and a finished update hands off to StatusStrip's one-time relaunch. The version popover is
 * built on the first click and reread on every click.
 */
#include "ui/status/XProtectRightViewController.h"

#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/PlatformHelpers.h"
#include "ui/NotificationObserver.h"
#include "ui/status/StatusStrip.h"
#include "ui/status/UpdatePopoverViewController.h"
#include "ui/status/VersionComparison.h"
#include "ui/theme/ActivitySpinner.h"
#include "ui/theme/ClickableTextField.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/Images.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/Popover.h"
#include "ui/theme/TextBuilders.h"
#include "ui/theme/ThemeValues.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>

namespace tarnwick::ui {

// Forwards to StatusStrip, so both kinds of strip share one relaunch action.
void XProtectRightViewController::setRelaunch(std::function<void()> relaunch) { StatusStrip::setRelaunch(std::move(relaunch)); }

XProtectRightViewController::XProtectRightViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("xProtectRightViewController"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    topBox_ = new ColorBox(themeColor(&Theme::topBoxColor), this);
    topBox_->setObjectName(QStringLiteral("topBox"));
    outer->addWidget(topBox_);
    setFixedHeight(44);

    auto* row = new QHBoxLayout(topBox_);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);

    xProtectVersionStatusButton_ = new QToolButton(topBox_);
    xProtectVersionStatusButton_->setObjectName(QStringLiteral("xProtectVersionStatusButton"));
    xProtectVersionStatusButton_->setAccessibleName(QStringLiteral("XProtect status"));
    xProtectVersionStatusButton_->setIcon(image(QStringLiteral("xprotect_status")));
    xProtectVersionStatusButton_->setIconSize(QSize(20, 20));
    xProtectVersionStatusButton_->setAutoRaise(true);
    xProtectVersionStatusButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // Hidden until versionArrived, so no status image shows before a result.
    xProtectVersionStatusButton_->hide();
    row->addWidget(xProtectVersionStatusButton_);

    updateCheckAnimation_ = new ActivitySpinner(topBox_);
    updateCheckAnimation_->setObjectName(QStringLiteral("updateCheckAnimation"));
    row->addWidget(updateCheckAnimation_);

    const QFont bold = themeFont(&Theme::defaultBoldTextFont);
    // The installed version is read once here; nothing in this class rewrites the version text
    // afterwards.
    const QString versionText = QStringLiteral("XProtect Version %1").arg(sharedModel()._xprotectMeta.meta.version);
    xProtectVersionTextField_ = new ClickableTextField(topBox_);
    xProtectVersionTextField_->setObjectName(QStringLiteral("xProtectVersionTextField"));
    // The accessible name keeps the plain text, while the shown text goes through
    // underlineTextWithText.
    xProtectVersionTextField_->setAccessibleName(versionText);
    xProtectVersionTextField_->setText(underlineTextWithText(versionText));
    xProtectVersionTextField_->setFont(bold);
    // The pointing hand comes with the first version result.
    xProtectVersionTextField_->setCursor(Qt::ArrowCursor);
    row->addWidget(xProtectVersionTextField_);

    updateCheckTextField_ = new QLabel(tr("Checking for updates"), topBox_);
    updateCheckTextField_->setObjectName(QStringLiteral("updateCheckTextField"));
    updateCheckTextField_->setFont(themeFont(&Theme::defaultTextFont));
    // Hidden until a check or an update starts; the same label later shows "Updating XProtect".
    updateCheckTextField_->hide();
    row->addWidget(updateCheckTextField_);
    row->addStretch(1);

    toggleRightDescriptionTextField_ = new QLabel(topBox_);
    toggleRightDescriptionTextField_->setObjectName(QStringLiteral("toggleRightDescriptionTextField"));
    toggleRightDescriptionTextField_->setFont(bold);
    // The description and the toggle show with the bar unless a host calls hideToggleRight.
    row->addWidget(toggleRightDescriptionTextField_);

    toggleRightButton_ = new FlatButton(topBox_);
    toggleRightButton_->setObjectName(QStringLiteral("toggleRightButton"));
    toggleRightButton_->setAccessibleName(tr("Show or hide the side pane"));
    toggleRightButton_->setText(QStringLiteral("⇆"));
    toggleRightButton_->setButtonColor(themeColor(&Theme::topBoxColor));
    toggleRightButton_->setBorderColor(themeColor(&Theme::dividerColor));
    toggleRightButton_->setTextColor(themeColor(&Theme::defaultTextColor));
    toggleRightButton_->setActiveButtonColor(themeColor(&Theme::secondaryTitleBoxColor));
    toggleRightButton_->setActiveTextColor(themeColor(&Theme::defaultTextColor));
    row->addWidget(toggleRightButton_);

    setTextColour(topBox_, themeColor(&Theme::defaultTextColor));

    connect(xProtectVersionTextField_, &ClickableTextField::clicked, this, &XProtectRightViewController::versionInfoClick);
    connect(toggleRightButton_, &FlatButton::clicked, this, &XProtectRightViewController::toggleRightSplitItem);

    // Each observer lives in observers_ and is destroyed with the strip. The lambda turns a
    // member-function pointer into a callback that ignores the notification's contents.
    const auto observe = [this](TarnwickNotificationNames which, void (XProtectRightViewController::*handler)()) {
        observers_.push_back(std::make_unique<NotificationObserver>(
            name(which), this, [this, handler](const Notification&) { (this->*handler)(); }));
    };
    observe(TarnwickNotificationNames::xProtectVersionNotification, &XProtectRightViewController::versionArrived);
    observe(TarnwickNotificationNames::xProtectUpdateStartedNotification, &XProtectRightViewController::updateStarted);
    observe(TarnwickNotificationNames::xProtectUpdateFinishedNotification, &XProtectRightViewController::updateFinished);
}

// Defaulted here, where NotificationObserver is a complete type, so the vector of unique_ptr can
// destroy its elements.
XProtectRightViewController::~XProtectRightViewController() = default;

void XProtectRightViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window system's own show (a window mapped again) is not the strip being shown.
    if (event->spontaneous() || doneUpdateCheck_ || checkStarted_) return;
    // One check per strip: showing it again while its check runs starts no other.
    checkStarted_ = true;
    updateCheckAnimation_->startAnimation();
    updateCheckTextField_->show();
    // The spinner and the label are shown before the fetch is requested, and checkStarted_ is
    // already set by then.
    sharedModel()._update.getXProtectCatalog();
}

void XProtectRightViewController::versionArrived() {
    updateCheckTextField_->hide();
    xProtectVersionStatusButton_->show();
    updateCheckAnimation_->stopAnimation();
    doneUpdateCheck_ = true;
    TarnwickModel& model = sharedModel();
    // Red whenever the latest version is not exactly the installed number. With 5000 installed,
    // "5000" gives the normal image, while "5001" and an unknown latest version both give the red
    // mark.
    setUpdateMark(!latestEqualsInstalled(model._update.xprotectBundleVersion, model._xprotectMeta.meta.version));
    xProtectVersionTextField_->setCursor(Qt::PointingHandCursor);
}

void XProtectRightViewController::updateStarted() {
    updateCheckAnimation_->startAnimation();
    updateCheckTextField_->setText(tr("Updating XProtect"));
    updateCheckTextField_->show();
    // An update in progress always shows the red mark, whatever the versions are.
    setUpdateMark(true);
}

// The update's result is not read here; every strip calls the shared relaunch, which acts only
// once.
void XProtectRightViewController::updateFinished() { StatusStrip::relaunchOnce(); }

void XProtectRightViewController::setUpdateMark(bool red) {
    showsUpdateMark_ = red;
    // The icon and the tool tip change together, and showsUpdateMark_ records which one is set.
    xProtectVersionStatusButton_->setIcon(image(red ? QStringLiteral("exclamation_red") : QStringLiteral("xprotect_status")));
    xProtectVersionStatusButton_->setToolTip(red ? tr("A newer XProtect is available") : tr("XProtect is up to date"));
}

void XProtectRightViewController::versionInfoClick() {
    // Created on the first click with a 300 by 200 size and reused on later clicks.
    if (!versionPopover_) {
        popoverContent_ = new UpdatePopoverViewController();
        versionPopover_ = new Popover(popoverContent_, QSize(300, 200), this);
        versionPopover_->setObjectName(QStringLiteral("versionPopover"));
    }
    // Reread on every click, since nothing in this class connects the content to later changes.
    popoverContent_->updateXProtectVersionStatus();
    versionPopover_->showRelativeTo(xProtectVersionTextField_, Popover::Edge::maxY);
}

void XProtectRightViewController::toggleRightSplitItem() {
    // Posts a notification with this strip as sender instead of emitting a signal; hosts that
    // observe it fold the pane.
    NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::yaraToggleFileDetailsViewNotification), this);
}

void XProtectRightViewController::showToggleRightWithDescription(const QString& description) {
    // Shows both the description and the toggle again after hideToggleRight.
    toggleRightDescriptionTextField_->setText(description);
    toggleRightDescriptionTextField_->show();
    toggleRightButton_->show();
}

void XProtectRightViewController::hideToggleRight() {
    // Hides the description and the toggle together.
    toggleRightDescriptionTextField_->hide();
    toggleRightButton_->hide();
}

}  // namespace tarnwick::ui
