/*
 * The strip across the top of the XProtect pane. It shows the installed XProtect version, runs an
 * update check when the strip is shown, and marks whether the offered release differs from the
 * installed one. It also drives a forced update with a progress bar, a byte count and Cancel.
 * CoreEvents signals feed versionArrived, checkFailed and the update handlers. doneUpdateCheck_
 * records that a version result has come, so that later version changes recompute the mark.
 * Clicking the version opens a popover built on first use, and from it an update confirmation or a
 * compare window can start. While a forced update runs, the check handlers leave the display alone
 * so the progress controls stay.
 */
#include "ui/status/StatusStrip.h"

#include "app/TarnwickModel.h"
#include "mac/MacFileSystem.h"
#include "ui/CoreEvents.h"
#include "ui/compare/CompareWindow.h"
#include "ui/status/UpdateResultText.h"
#include "ui/status/VersionComparison.h"
#include "ui/status/VersionPopover.h"
#include "update/ForcedUpdate.h"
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
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>

namespace tarnwick::ui {

StatusStrip::StatusStrip(CoreEvents& events, TarnwickModel& model, QWidget* parent)
    : QWidget(parent), events_(events), model_(model) {
    setObjectName(QStringLiteral("xProtectRightViewController"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    topBox_ = new ColorBox(themeColor(&Theme::topBoxColor), this);
    topBox_->setObjectName(QStringLiteral("topBox"));
    outer->addWidget(topBox_);
    // The strip's height is fixed at 44, whatever its contents ask for.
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
    // Stays hidden until a version result arrives or an update finishes after one.
    xProtectVersionStatusButton_->hide();
    row->addWidget(xProtectVersionStatusButton_);

    updateCheckAnimation_ = new ActivitySpinner(topBox_);
    updateCheckAnimation_->setObjectName(QStringLiteral("updateCheckAnimation"));
    row->addWidget(updateCheckAnimation_);

    const QFont bold = themeFont(&Theme::defaultBoldTextFont);
    xProtectVersionTextField_ = new ClickableTextField(topBox_);
    xProtectVersionTextField_->setObjectName(QStringLiteral("xProtectVersionTextField"));
    xProtectVersionTextField_->setFont(bold);
    // The version is what the strip is for: the other texts give way to it.
    xProtectVersionTextField_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // doneUpdateCheck_ is still false here, so this call only sets the text and leaves the mark
    // alone.
    showInstalledVersion();
    // The pointing hand comes with the first version result.
    xProtectVersionTextField_->setCursor(Qt::ArrowCursor);
    row->addWidget(xProtectVersionTextField_);

    updateCheckTextField_ = new QLabel(tr("Checking for updates"), topBox_);
    updateCheckTextField_->setObjectName(QStringLiteral("updateCheckTextField"));
    updateCheckTextField_->setFont(themeFont(&Theme::defaultTextFont));
    updateCheckTextField_->hide();
    row->addWidget(updateCheckTextField_);

    // The forced update's progress: what it has downloaded, and Cancel.
    updateProgressBar_ = new QProgressBar(topBox_);
    updateProgressBar_->setObjectName(QStringLiteral("updateProgressBar"));
    updateProgressBar_->setAccessibleName(tr("Update progress"));
    updateProgressBar_->setTextVisible(false);
    updateProgressBar_->setToolTip(tr("Updating XProtect"));
    updateProgressBar_->setFixedHeight(10);
    updateProgressBar_->setMinimumWidth(60);
    updateProgressBar_->setMaximumWidth(140);
    row->addWidget(updateProgressBar_);
    updateBytesTextField_ = new QLabel(topBox_);
    updateBytesTextField_->setObjectName(QStringLiteral("updateBytesTextField"));
    updateBytesTextField_->setFont(themeFont(&Theme::defaultTextFont));
    row->addWidget(updateBytesTextField_);
    cancelUpdateButton_ = new FlatButton(topBox_);
    cancelUpdateButton_->setObjectName(QStringLiteral("cancelUpdateButton"));
    cancelUpdateButton_->setText(tr("Cancel"));
    cancelUpdateButton_->setAccessibleName(tr("Cancel the update"));
    cancelUpdateButton_->setFont(bold);
    cancelUpdateButton_->setButtonColor(Qt::white);
    cancelUpdateButton_->setBorderColor(themeColor(&Theme::dividerColor));
    cancelUpdateButton_->setTextColor(themeColor(&Theme::defaultTextColor));
    cancelUpdateButton_->setActiveButtonColor(themeColor(&Theme::dividerColor));
    cancelUpdateButton_->setActiveTextColor(Qt::white);
    cancelUpdateButton_->setMinimumSize(64, 24);
    row->addWidget(cancelUpdateButton_);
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

    // The button is disabled at once so repeated clicks send only one stop. It is enabled again
    // only when showUpdating(true) runs for the next update.
    connect(cancelUpdateButton_, &FlatButton::clicked, this, [this] {
        cancelUpdateButton_->setEnabled(false);
        model_.stopForcedUpdate();
    });

    connect(&events, &CoreEvents::versionChecked, this, &StatusStrip::versionArrived);
    connect(&events, &CoreEvents::versionCheckFailed, this, &StatusStrip::checkFailed);
    connect(&events, &CoreEvents::updateStarted, this, &StatusStrip::updateStarted);
    connect(&events, &CoreEvents::updateProgress, this, &StatusStrip::updateProgress);
    connect(&events, &CoreEvents::updateFinished, this, &StatusStrip::updateFinished);
    connect(&events, &CoreEvents::xprotectReloaded, this, &StatusStrip::showInstalledVersion);
    // A strip built while a forced update is already running shows its progress controls at once.
    // Otherwise they start hidden.
    showUpdating(model_.forcedUpdateRunning());
}

// Writes the installed version, for example 5290 as "XProtect Version 5290", into both the visible
// and the accessible text. The mark is recomputed only after a check has delivered a catalog
// version to compare against, because before that the latest version is not known.
void StatusStrip::showInstalledVersion() {
    const int64_t installed = model_._xprotectMeta.meta.version;
    const QString versionText = QStringLiteral("XProtect Version %1").arg(installed);
    xProtectVersionTextField_->setAccessibleName(versionText);
    xProtectVersionTextField_->setText(underlineTextWithText(versionText));
    if (doneUpdateCheck_) setUpdateMark(latestDiffers(model_._update.xprotectBundleVersion, installed));
}

void StatusStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window system's own show (a window mapped again) is not the strip being shown.
    if (event->spontaneous() || model_.forcedUpdateRunning()) return;
    // The check may already be running, or finished with a result or an error. Only a running one
    // changes what happens next.
    const XProtectUpdate::CheckProgress check = model_._update.checkProgress();
    if (check.step != XProtectUpdate::CheckStep::notStarted && !check.ended) {
        // A check runs already (another strip's, or Refresh): wait for its result with it.
        showChecking();
        return;
    }
    // A strip shown again after a failed check tries again.
    if (!doneUpdateCheck_ || model_._update.checkError) startCheck();
}

// The spinner and text go up first. The catalog request answers later through versionChecked or
// versionCheckFailed.
void StatusStrip::startCheck() {
    showChecking();
    model_._update.getXProtectCatalog();
}

void StatusStrip::showChecking() {
    // During a forced update the same row shows the progress controls, so the checking state is
    // not drawn over them.
    if (model_.forcedUpdateRunning()) return;
    xProtectVersionStatusButton_->hide();
    updateCheckAnimation_->startAnimation();
    updateCheckTextField_->setText(tr("Checking for updates"));
    // Clears the reason that a failed check left in the tooltip and the accessible description.
    updateCheckTextField_->setToolTip({});
    updateCheckTextField_->setAccessibleDescription({});
    updateCheckTextField_->show();
}

void StatusStrip::versionArrived() {
    // Set even while an update runs, so that showInstalledVersion recomputes the mark once that
    // update ends.
    doneUpdateCheck_ = true;
    if (model_.forcedUpdateRunning()) return;
    updateCheckTextField_->hide();
    xProtectVersionStatusButton_->show();
    updateCheckAnimation_->stopAnimation();
    setUpdateMark(latestDiffers(model_._update.xprotectBundleVersion, model_._xprotectMeta.meta.version));
    // The click is connected from the start. Only the cursor waits until there is something to
    // show.
    xProtectVersionTextField_->setCursor(Qt::PointingHandCursor);
}

void StatusStrip::checkFailed(const QString& reason) {
    if (model_.forcedUpdateRunning()) return;
    updateCheckAnimation_->stopAnimation();
    xProtectVersionStatusButton_->hide();
    updateCheckTextField_->setText(tr("Update check failed"));
    updateCheckTextField_->setToolTip(reason);
    updateCheckTextField_->setAccessibleDescription(reason);
    updateCheckTextField_->show();
    // The popover still opens: it says what is known, and Refresh tries again.
    xProtectVersionTextField_->setCursor(Qt::PointingHandCursor);
}

void StatusStrip::updateStarted() {
    // The bar says it: the text stays for screen readers and tests, out of the way.
    updateCheckTextField_->setText(tr("Updating XProtect"));
    updateCheckTextField_->setToolTip({});
    updateCheckTextField_->hide();
    setUpdateMark(true);
    updateProgressBar_->setRange(0, 0);  // busy until the first bytes come
    updateBytesTextField_->clear();
    showUpdating(true);
}

void StatusStrip::updateProgress(qint64 bytes, qint64 total) {
    // A total of zero or less leaves the bar as it is, which keeps it busy, but the byte text
    // still updates.
    if (total > 0) {
        // The bar counts kilobytes, so large packages stay within an int.
        updateProgressBar_->setRange(0, static_cast<int>(total / 1024) + 1);
        updateProgressBar_->setValue(static_cast<int>(std::min(bytes, total) / 1024));
    }
    updateBytesTextField_->setText(downloadedText(bytes, total));
}

void StatusStrip::updateFinished(const UpdateResult& result) {
    showUpdating(false);
    showInstalledVersion();
    // If the update succeeded and installed the release, the text is "XProtect updated". If it
    // succeeded without installing, it is "Release kept". Otherwise it is "Update cancelled" or
    // "Update failed", as updateWasCancelled decides.
    updateCheckTextField_->setText(result.succeeded() ? (result.installed ? tr("XProtect updated") : tr("Release kept"))
                                                      : (updateWasCancelled(result) ? tr("Update cancelled")
                                                                                    : tr("Update failed")));
    updateCheckTextField_->setToolTip(updateResultText(result));
    updateCheckTextField_->show();
    // The status button comes back only if a check has delivered a version, because without one
    // its mark means nothing.
    xProtectVersionStatusButton_->setVisible(doneUpdateCheck_);
    // The strip on screen tells the result in full.
    if (isVisible()) versionInfoClick();
}

// Called both at the start and at the end of an update, and each time it stops the check spinner.
// Clearing the bytes only at the end keeps the text updateStarted has just cleared.
void StatusStrip::showUpdating(bool updating) {
    updateCheckAnimation_->stopAnimation();
    if (!updating) updateBytesTextField_->clear();
    updateProgressBar_->setVisible(updating);
    updateBytesTextField_->setVisible(updating);
    cancelUpdateButton_->setVisible(updating);
    cancelUpdateButton_->setEnabled(updating);
}

void StatusStrip::askToUpdate() {
    // Returns while a confirmation is already open or an update runs, so two update requests
    // cannot be stacked.
    if (confirmation_ || model_.forcedUpdateRunning()) return;
    if (versionPopover_) versionPopover_->close();
    // The offered version is the catalog's, or empty when no check has delivered one.
    const QString offered = QString::fromStdString(model_._update.xprotectBundleVersion.value_or(""));
    const QString root = QString::fromStdString(macfs::rootGiven() ? macfs::root().string() : std::string("/"));
    // For an offered version of "5291", this names releasesFolder()/5291/XProtect.bundle.
    const QString kept = QString::fromStdString((releasesFolder() / offered.toStdString() / "XProtect.bundle").string());
    const InstallPlace place = installPlace();
    QString details;
    // The text depends on installPlace. One version says the bundle under root is replaced and the
    // old one kept beside it. The other says nothing on the Mac changes and gives
    // place.keptBecause as the reason.
    if (place.installs)
        details = tr("It is downloaded from the software-update catalog, checked, and written to the Mac under %1 "
                     "in place of its XProtect %2 (%3); the replaced bundle stays beside it.\n\nThe release is "
                     "also kept in %4.")
                      .arg(root)
                      .arg(model_._xprotectMeta.meta.version)
                      .arg(QString::fromStdString(place.bundle.string()), kept);
    else
        details = tr("It is downloaded from the software-update catalog and checked. Nothing on the Mac under %1 "
                     "changes (%2).\n\nThe release is kept in %3, to explore and compare.")
                      .arg(root, QString::fromStdString(place.keptBecause), kept);

    // Built with NoButton so the only buttons are the two added below, with "Update Now" as the
    // default.
    confirmation_ = new QMessageBox(QMessageBox::Question, tr("Update XProtect"), tr("Install XProtect %1?").arg(offered),
                                    QMessageBox::NoButton, this);
    confirmation_->setObjectName(QStringLiteral("updateConfirmation"));
    confirmation_->setAccessibleName(tr("Update XProtect"));
    confirmation_->setInformativeText(details);
    confirmation_->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* install = confirmation_->addButton(tr("Update Now"), QMessageBox::AcceptRole);
    install->setObjectName(QStringLiteral("confirmUpdateButton"));
    confirmation_->addButton(QMessageBox::Cancel);
    confirmation_->setDefaultButton(install);
    // Only the install button starts the update. Cancel simply closes the box.
    connect(confirmation_, &QMessageBox::buttonClicked, this, [this, install](QAbstractButton* clicked) {
        if (clicked == install) model_.startForcedUpdate();
    });
    // Window-modal and opened with open(), so nothing waits on the answer. WA_DeleteOnClose frees
    // the box when it closes.
    confirmation_->setWindowModality(Qt::WindowModal);
    confirmation_->open();
}

void StatusStrip::setUpdateMark(bool red) {
    // The tooltip comes in three cases: a newer release is available, the installed one is up to
    // date, or no catalog version is known yet.
    showsUpdateMark_ = red;
    xProtectVersionStatusButton_->setIcon(image(red ? QStringLiteral("exclamation_red") : QStringLiteral("xprotect_status")));
    xProtectVersionStatusButton_->setToolTip(red ? tr("A newer XProtect is available")
                                             : model_._update.xprotectBundleVersion ? tr("XProtect is up to date")
                                                                                    : tr("The latest version is not known"));
}

void StatusStrip::ensurePopover() {
    // The popover and its content are made once. Later calls reuse them, so their connections are
    // never duplicated.
    if (versionPopover_) return;
    popoverContent_ = new VersionPopover(events_, model_);
    versionPopover_ = new Popover(popoverContent_, QSize(320, 240), this);
    versionPopover_->setObjectName(QStringLiteral("versionPopover"));
    connect(popoverContent_, &VersionPopover::updateRequested, this, &StatusStrip::askToUpdate);
    connect(popoverContent_, &VersionPopover::checkStarted, this, &StatusStrip::showChecking);
    // The popover closes first so the compare window, parented to this window, is not left beneath
    // it.
    connect(popoverContent_, &VersionPopover::compareRequested, this, [this](const QString& before, const QString& after) {
        versionPopover_->close();
        CompareWindow::open(before, after, window());
    });
}

void StatusStrip::versionInfoClick() {
    ensurePopover();
    // The content is refreshed on every open, so it reflects the latest check or update result.
    popoverContent_->updateXProtectVersionStatus();
    versionPopover_->showRelativeTo(xProtectVersionTextField_, Popover::Edge::maxY);
}

void StatusStrip::toggleRightSplitItem() {
    // The strip does not show or hide the pane itself. It only asks, and whoever is connected to
    // paneToggleRequested acts on the request.
    emit paneToggleRequested();
}

void StatusStrip::showToggleRightWithDescription(const QString& description) {
    // The description and the button are always shown or hidden together, as hideToggleRight does
    // too.
    toggleRightDescriptionTextField_->setText(description);
    toggleRightDescriptionTextField_->show();
    toggleRightButton_->show();
}

void StatusStrip::hideToggleRight() {
    toggleRightDescriptionTextField_->hide();
    toggleRightButton_->hide();
}

}  // namespace tarnwick::ui
