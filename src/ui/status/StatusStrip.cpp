#include "ui/status/StatusStrip.h"

#include "app/TarnwickModel.h"
#include "platform/Relaunch.h"
#include "ui/CoreEvents.h"
#include "ui/status/VersionPopover.h"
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
namespace {

std::function<void()>& relaunchStep() {
    static std::function<void()> step = [] {
        relaunchAfterDelay(0.5, [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });
    };
    return step;
}

}  // namespace

void StatusStrip::setRelaunch(std::function<void()> relaunch) { relaunchStep() = std::move(relaunch); }

StatusStrip::StatusStrip(CoreEvents& events, TarnwickModel& model, QWidget* parent)
    : QWidget(parent), events_(events), model_(model) {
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
    xProtectVersionStatusButton_->hide();
    row->addWidget(xProtectVersionStatusButton_);

    updateCheckAnimation_ = new ActivitySpinner(topBox_);
    updateCheckAnimation_->setObjectName(QStringLiteral("updateCheckAnimation"));
    row->addWidget(updateCheckAnimation_);

    const QFont bold = themeFont(&Theme::defaultBoldTextFont);
    const QString versionText = QStringLiteral("XProtect Version %1").arg(model_._xprotectMeta.meta.version);
    xProtectVersionTextField_ = new ClickableTextField(topBox_);
    xProtectVersionTextField_->setObjectName(QStringLiteral("xProtectVersionTextField"));
    xProtectVersionTextField_->setAccessibleName(versionText);
    xProtectVersionTextField_->setText(underlineTextWithText(versionText));
    xProtectVersionTextField_->setFont(bold);
    // The pointing hand comes with the first version result.
    xProtectVersionTextField_->setCursor(Qt::ArrowCursor);
    row->addWidget(xProtectVersionTextField_);

    updateCheckTextField_ = new QLabel(tr("Checking for updates"), topBox_);
    updateCheckTextField_->setObjectName(QStringLiteral("updateCheckTextField"));
    updateCheckTextField_->setFont(themeFont(&Theme::defaultTextFont));
    updateCheckTextField_->hide();
    row->addWidget(updateCheckTextField_);
    row->addStretch(1);

    toggleRightDescriptionTextField_ = new QLabel(topBox_);
    toggleRightDescriptionTextField_->setObjectName(QStringLiteral("toggleRightDescriptionTextField"));
    toggleRightDescriptionTextField_->setFont(bold);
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

    connect(xProtectVersionTextField_, &ClickableTextField::clicked, this, &StatusStrip::versionInfoClick);
    connect(toggleRightButton_, &FlatButton::clicked, this, &StatusStrip::toggleRightSplitItem);

    connect(&events, &CoreEvents::versionChecked, this, &StatusStrip::versionArrived);
    connect(&events, &CoreEvents::updateStarted, this, &StatusStrip::updateStarted);
    connect(&events, &CoreEvents::updateFinished, this, &StatusStrip::updateFinished);
}

void StatusStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window system's own show (a window mapped again) is not the strip being shown.
    if (event->spontaneous() || doneUpdateCheck_ || checkStarted_) return;
    // One check per strip: showing it again while its check runs starts no other.
    checkStarted_ = true;
    updateCheckAnimation_->startAnimation();
    updateCheckTextField_->show();
    model_._update.getXProtectCatalog();
}

void StatusStrip::versionArrived() {
    updateCheckTextField_->hide();
    xProtectVersionStatusButton_->show();
    updateCheckAnimation_->stopAnimation();
    doneUpdateCheck_ = true;
    setUpdateMark(!latestEqualsInstalled(model_._update.xprotectBundleVersion, model_._xprotectMeta.meta.version));
    xProtectVersionTextField_->setCursor(Qt::PointingHandCursor);
}

void StatusStrip::updateStarted() {
    updateCheckAnimation_->startAnimation();
    updateCheckTextField_->setText(tr("Updating XProtect"));
    updateCheckTextField_->show();
    setUpdateMark(true);
}

void StatusStrip::updateFinished() { relaunchOnce(); }

void StatusStrip::relaunchOnce() {
    // Every strip hears the end; the program relaunches once.
    static bool relaunching = false;
    if (relaunching) return;
    relaunching = true;
    if (relaunchStep()) relaunchStep()();
}

void StatusStrip::setUpdateMark(bool red) {
    showsUpdateMark_ = red;
    xProtectVersionStatusButton_->setIcon(image(red ? QStringLiteral("exclamation_red") : QStringLiteral("xprotect_status")));
    xProtectVersionStatusButton_->setToolTip(red ? tr("A newer XProtect is available") : tr("XProtect is up to date"));
}

void StatusStrip::versionInfoClick() {
    if (!versionPopover_) {
        popoverContent_ = new VersionPopover(events_, model_);
        versionPopover_ = new Popover(popoverContent_, QSize(300, 200), this);
        versionPopover_->setObjectName(QStringLiteral("versionPopover"));
    }
    popoverContent_->updateXProtectVersionStatus();
    versionPopover_->showRelativeTo(xProtectVersionTextField_, Popover::Edge::maxY);
}

void StatusStrip::toggleRightSplitItem() {
    emit paneToggleRequested();
}

void StatusStrip::showToggleRightWithDescription(const QString& description) {
    toggleRightDescriptionTextField_->setText(description);
    toggleRightDescriptionTextField_->show();
    toggleRightButton_->show();
}

void StatusStrip::hideToggleRight() {
    toggleRightDescriptionTextField_->hide();
    toggleRightButton_->hide();
}

}  // namespace tarnwick::ui
