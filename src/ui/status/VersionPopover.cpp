/*
 * Builds the version popover's content: a title bar; a grid with the installed version, the latest
 * version and the last check time; either an up-to-date line or the offer text with Update Now; a
 * note on the check state; the last forced update's result; and the Refresh and What Changed
 * buttons. updateXProtectVersionStatus rereads the model and sets every text and visibility. The
 * constructor runs it once and connects it to each CoreEvents signal that changes versions or
 * update state. Update Now and What Changed only emit signals for the host, while Refresh asks the
 * model for the catalog itself.
 */
#include "ui/status/VersionPopover.h"

#include "app/TarnwickModel.h"
#include "mac/MacPaths.h"
#include "ui/CoreEvents.h"
#include "ui/status/UpdateResultText.h"
#include "ui/status/VersionComparison.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarnwick::ui {
namespace {

// All popover buttons share this white, bordered look with divider-coloured pressed states. The
// title is also the accessible name, so assistive tools read the same words the button shows.
FlatButton* makeButton(const QString& title, const QString& objectName, QWidget* parent) {
    auto* button = new FlatButton(parent);
    button->setObjectName(objectName);
    button->setText(title);
    button->setAccessibleName(title);
    button->setFont(themeFont(&Theme::defaultBoldTextFont));
    button->setButtonColor(Qt::white);
    button->setBorderColor(themeColor(&Theme::dividerColor));
    button->setTextColor(themeColor(&Theme::defaultTextColor));
    button->setActiveButtonColor(themeColor(&Theme::dividerColor));
    button->setActiveBorderColor(themeColor(&Theme::dividerColor));
    button->setActiveTextColor(Qt::white);
    button->setMinimumHeight(24);
    return button;
}

// A plain box holding one widget, so it can be shown and hidden as a unit.
QWidget* box(QWidget* content, const QString& objectName, QWidget* parent) {
    // The holder has zero margins, so it is the size of its content; the constructor later widens
    // the margins of two of these holders.
    auto* holder = new QWidget(parent);
    holder->setObjectName(objectName);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Labels made without a parent, or with the popover as parent, move into the holder here, so
    // hiding the holder hides them too.
    content->setParent(holder);
    layout->addWidget(content);
    return holder;
}

}  // namespace

VersionPopover::VersionPopover(CoreEvents& events, TarnwickModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("updatePopoverViewController"));
    const QFont bold = themeFont(&Theme::defaultBoldTextFont);
    const QFont text = themeFont(&Theme::defaultTextFont);
    setTextColour(this, themeColor(&Theme::defaultTextColor));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(8);

    auto* title = new ColorBox(themeColor(&Theme::dividerColor), this);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(12, 6, 12, 6);
    titleTextField_ = new QLabel(tr("XProtect"), title);
    titleTextField_->setObjectName(QStringLiteral("titleTextField"));
    titleTextField_->setFont(themeFont(&Theme::defaultTitleSecondaryFont));
    // The title sits on the divider-coloured bar, so its text is made white through its own
    // palette instead of the shared text colour set above.
    QPalette white = titleTextField_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    titleTextField_->setPalette(white);
    titleRow->addWidget(titleTextField_);
    column->addWidget(title);

    auto* grid = new QGridLayout();
    grid->setContentsMargins(12, 0, 12, 0);
    grid->setHorizontalSpacing(12);
    // Each row gets a bold caption in column 0 and an empty, mouse-selectable value label in
    // column 1, which updateXProtectVersionStatus fills in. The lambda returns the value label.
    const auto addRow = [&](int row, const QString& label, const QString& objectName) {
        auto* name = new QLabel(label, this);
        name->setFont(bold);
        auto* value = new QLabel(this);
        value->setObjectName(objectName);
        value->setFont(bold);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(name, row, 0);
        grid->addWidget(value, row, 1);
        return value;
    };
    localVersionTextField_ = addRow(0, tr("Installed version:"), QStringLiteral("localVersionTextField"));
    latestVersionTextField_ = addRow(1, tr("Latest version:"), QStringLiteral("latestVersionTextField"));
    updateTimeTextField_ = addRow(2, tr("Last check:"), QStringLiteral("updateTimeTextField"));
    // Only the value column stretches, so captions keep their width and long values take the extra
    // space.
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    // Made without a parent because box() reparents it into its holder; forceUpdateTextField_
    // below works the same way.
    auto* upToDate = new QLabel(tr("XProtect is up to date."));
    upToDate->setObjectName(QStringLiteral("updateToDateTextField"));
    upToDate->setFont(text);
    upToDateBox_ = box(upToDate, QStringLiteral("upToDateBox"), this);
    forceUpdateTextField_ = new QLabel();
    forceUpdateTextField_->setObjectName(QStringLiteral("forceUpdateTextField"));
    forceUpdateTextField_->setFont(text);
    forceUpdateTextField_->setWordWrap(true);
    updateTextBox_ = box(forceUpdateTextField_, QStringLiteral("updateTextBox"), this);
    // Both boxes are always added to the column. updateXProtectVersionStatus decides which one
    // shows, and it can hide both.
    for (QWidget* shown : {upToDateBox_, updateTextBox_}) {
        shown->layout()->setContentsMargins(12, 0, 12, 0);
        column->addWidget(shown);
    }
    // The state note and the result note share this setup: wrapped, selectable text indented to
    // line up with the grid.
    const auto note = [&](const QString& objectName) {
        auto* label = new QLabel(this);
        label->setObjectName(objectName);
        label->setFont(text);
        label->setWordWrap(true);
        label->setContentsMargins(12, 0, 12, 0);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
        return label;
    };
    checkStateTextField_ = note(QStringLiteral("checkStateTextField"));
    updateResultTextField_ = note(QStringLiteral("updateResultTextField"));
    // The stretch keeps the button row at the bottom when the popover is taller than its content.
    column->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 0, 12, 0);
    refreshButton_ = makeButton(tr("Refresh"), QStringLiteral("refreshButton"), this);
    whatChangedButton_ = makeButton(tr("What Changed"), QStringLiteral("whatChangedButton"), this);
    forceUpdateButton_ = makeButton(tr("Update Now"), QStringLiteral("forceUpdateButton"), this);
    // Update Now sits in a box whose visibility follows the offer, together with updateTextBox_.
    updateButtonBox_ = box(forceUpdateButton_, QStringLiteral("updateButtonBox"), this);
    buttons->addWidget(refreshButton_);
    buttons->addWidget(whatChangedButton_);
    buttons->addStretch(1);
    buttons->addWidget(updateButtonBox_);
    column->addLayout(buttons);

    connect(refreshButton_, &FlatButton::clicked, this, &VersionPopover::refreshButtonClick);
    connect(whatChangedButton_, &FlatButton::clicked, this, &VersionPopover::whatChangedButtonClick);
    connect(forceUpdateButton_, &FlatButton::clicked, this, &VersionPopover::forceUpdateButtonClick);
    // The popover rereads the model on a check's success or failure, on an update's start or end,
    // and on a reload of XProtect, so it stays current while open. The call below fills it before
    // any event arrives.
    connect(&events, &CoreEvents::versionChecked, this, &VersionPopover::updateXProtectVersionStatus);
    connect(&events, &CoreEvents::versionCheckFailed, this, &VersionPopover::updateXProtectVersionStatus);
    connect(&events, &CoreEvents::updateStarted, this, &VersionPopover::updateXProtectVersionStatus);
    connect(&events, &CoreEvents::updateFinished, this, &VersionPopover::updateXProtectVersionStatus);
    connect(&events, &CoreEvents::xprotectReloaded, this, &VersionPopover::updateXProtectVersionStatus);
    updateXProtectVersionStatus();
}

void VersionPopover::updateXProtectVersionStatus() {
    const TarnwickModel& model = model_;
    const int64_t installed = model._xprotectMeta.meta.version;
    const std::optional<std::string>& latest = model._update.xprotectBundleVersion;
    localVersionTextField_->setText(QString::number(installed));
    latestVersionTextField_->setText(QString::fromStdString(shownLatestVersion(latest)));
    updateTimeTextField_->setText(QString::fromStdString(model.lastUpdateCheck()));

    const bool upToDate = latestEqualsInstalled(latest, installed);
    // While a forced update runs, the offer is hidden. Example with 5000 installed: latest "5001"
    // is offered, "5000" is up to date, and "5001.1" is neither, so the state note below explains
    // it.
    const bool offered = updateOffered(latest, installed) && !model.forcedUpdateRunning();
    // The text is set even when its box ends up hidden.
    forceUpdateTextField_->setText(tr("XProtect %1 is offered. Install it now?").arg(QString::fromStdString(latest.value_or(""))));
    updateButtonBox_->setVisible(offered);
    updateTextBox_->setVisible(offered);
    upToDateBox_->setVisible(upToDate);

    // The first matching case wins: a running update, then a check error, then an unknown latest
    // version, then a version that cannot be installed. Otherwise the state stays empty and the
    // note is hidden.
    QString state;
    if (model.forcedUpdateRunning())
        state = tr("XProtect is being updated.");
    else if (model._update.checkError)
        state = tr("The last check for updates failed: %1").arg(QString::fromStdString(*model._update.checkError));
    else if (!latest)
        state = tr("The latest version is not known yet.");
    else if (!upToDate && !offered)
        state = tr("The offered version is not a release number this program can install.");
    // A zero-width space after each slash lets a path inside a check error wrap, as with the
    // result text below.
    checkStateTextField_->setText(state.replace('/', QStringLiteral("/\u200B")));
    checkStateTextField_->setVisible(!state.isEmpty());

    const std::optional<UpdateResult>& result = model.lastForcedUpdate();
    // The previous result is hidden while a new update runs, so an old outcome never shows beside
    // "being updated".
    const bool showResult = result && !model.forcedUpdateRunning();
    // A long folder name may break after any of its slashes.
    updateResultTextField_->setText(showResult ? updateResultText(*result).replace('/', QStringLiteral("/\u200B"))
                                               : QString());
    // The tool tip holds the program's own error lines; it is empty when there are none.
    updateResultTextField_->setToolTip(showResult ? updateResultDetails(*result) : QString());
    updateResultTextField_->setVisible(showResult);
    // What Changed appears only for a result that reports success and names a folder where the
    // release is kept.
    whatChangedButton_->setVisible(showResult && result->succeeded() && !result->keptAt.empty());
}

void VersionPopover::refreshButtonClick() {
    // The popover is redrawn right after the catalog is requested. Later values arrive through the
    // versionChecked and versionCheckFailed connections, and checkStarted lets the host show
    // progress.
    model_._update.getXProtectCatalog();
    updateXProtectVersionStatus();
    emit checkStarted();
}

// Only emits; the receiver decides whether to ask the user and start the update.
void VersionPopover::forceUpdateButtonClick() { emit updateRequested(); }

void VersionPopover::whatChangedButtonClick() {
    const std::optional<UpdateResult>& result = model_.lastForcedUpdate();
    // Without a result or a kept folder there is nothing to compare, so the click does nothing.
    if (!result || result->keptAt.empty()) return;
    // Installed: the replaced bundle against the new one. Kept: the Mac's bundle against the release.
    const QString before = QString::fromStdString(
        result->replacedAt.empty() ? macpaths::xprotectBundlePath().string() : result->replacedAt);
    // Both paths are passed on as plain text; the receiver opens the comparison.
    emit compareRequested(before, QString::fromStdString(result->keptAt));
}

}  // namespace tarnwick::ui
