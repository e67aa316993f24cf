/*
 * Builds and runs the scanner panel. The main area holds the target controls above a vertical
 * split of the scans table and the matches pane; the rule-files pane sits beside it behind a
 * one-pixel divider. A scan starts from the typed, chosen or dropped target only after
 * scanTargetRefusal lets it through. The panel then remembers the last issued id and the target,
 * so the new scan gets selected once a scansUpdated lists it. Selection flows from the scans table
 * to both the matches pane and selectedScan_, and Stop follows that scan's status. Folding the
 * pane is left to RuleFilesFold, which asks the panel for widths and hands back widths to lay out.
 */
#include "ui/scanner/ScannerPanel.h"

#include "app/Configuration.h"
#include "mac/MacFileSystem.h"
#include "platform/Log.h"
#include "scan/ActiveScanText.h"
#include "scan/HashableIDGenerator.h"
#include "scan/ScanHistory.h"
#include "scan/ScanTarget.h"
#include "scan/YaraScans.h"
#include "ui/CoreEvents.h"
#include "ui/rulefiles/RuleFilesFold.h"
#include "ui/rulefiles/RuleFilesPane.h"
#include "ui/scanner/MatchesPane.h"
#include "ui/scanner/ScanButtons.h"
#include "ui/scanner/ScansTable.h"
#include "ui/scanner/ScansTableModel.h"
#include "ui/scanner/TargetChooserDialog.h"
#include "ui/theme/ActivitySpinner.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"
#include "ui/theme/TransparentDividerSplitView.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarnwick::ui {
namespace {

// The first local file or folder that exists among the dragged items.
QString droppedPath(const QMimeData* mime) {
    // Null mime data, or data without URLs, gives an empty path, which the event filter treats as
    // a drag to refuse.
    if (!mime || !mime->hasUrls()) return {};
    // Non-local URLs and paths that do not exist are skipped, and the first usable one wins. It is
    // cleaned, so "/tmp//a/./b" becomes "/tmp/a/b".
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (QFileInfo::exists(path)) return QDir::cleanPath(path);
    }
    return {};
}

// Converts to the local file-system byte form. The same form is passed to the scanner and kept in
// startedTarget_, which is compared byte for byte with the scans' recorded targets.
std::string pathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

ScannerPanel::ScannerPanel(YaraScans& scanner, ScanHistory& history, YaraModel& rules,
                           const Configuration& configuration, CoreEvents& events, QWidget* parent)
    : QWidget(parent), scanner_(scanner), history_(history) {
    setObjectName(QStringLiteral("scansPrimarySplitViewController"));
    setAccessibleName(tr("Scanner"));
    const scansConfiguration& sizes = configuration.scans;
    // The pane has one width: the configuration's minimum and maximum are the same.
    paneWidth_ = static_cast<int>(std::lround(std::max(sizes.scansYaraFilesMinWidth, sizes.scansYaraFilesMaxWidth)));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The main area: the controls above the scans and their matches.
    main_ = new QWidget(this);
    main_->setObjectName(QStringLiteral("scansPrimaryLeftViewController"));
    main_->setAcceptDrops(true);
    // The panel filters main_'s events, so drags and drops anywhere over the main area reach
    // eventFilter.
    main_->installEventFilter(this);
    main_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(main_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // makeControls creates the target field, which mainAreaWidth later measures, so it has to run
    // before the constructor's width calculation.
    column->addWidget(makeControls());
    auto* rule = new ColorBox(themeColor(&Theme::secondaryTitleBoxColor), main_);
    rule->setFixedHeight(1);
    column->addWidget(rule);

    auto* split = new TransparentDividerSplitView(Qt::Vertical, main_);
    split->setObjectName(QStringLiteral("scansSecondarySplitView"));
    auto* scans = new QWidget(split);
    scans->setObjectName(QStringLiteral("scansTopViewController"));
    auto* scansColumn = new QVBoxLayout(scans);
    scansColumn->setContentsMargins(0, 0, 0, 0);
    scansColumn->setSpacing(0);
    auto* titleBox = new ColorBox(themeColor(&Theme::titleBoxColor), scans);
    titleBox->setObjectName(QStringLiteral("titleBox"));
    titleBox->setFixedHeight(32);
    auto* titleRow = new QHBoxLayout(titleBox);
    titleRow->setContentsMargins(12, 0, 12, 0);
    auto* title = new QLabel(tr("Scans"), titleBox);
    title->setObjectName(QStringLiteral("titleTextField"));
    title->setFont(themeFont(&Theme::defaultTitleSecondaryFont));
    setTextColour(title, themeColor(&Theme::defaultTextColor));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    scansColumn->addWidget(titleBox);
    // The table is created before the panel's own scansUpdated connection below.
    scansTable_ = new ScansTable(history, events, scans);
    scansColumn->addWidget(scansTable_, 1);
    matches_ = new MatchesPane(history, configuration.error_msg_timeout, split);
    scans->setMinimumHeight(120);
    matches_->setMinimumHeight(120);
    split->addWidget(scans);
    split->addWidget(matches_);
    // Equal stretch factors give the scans and the matches the same share of extra height. Each
    // keeps at least 120 pixels.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    column->addWidget(split, 1);
    layout->addWidget(main_, 1);

    divider_ = new ColorBox(themeColor(&Theme::dividerColor), this);
    divider_->setObjectName(QStringLiteral("filesDivider"));
    divider_->setFixedWidth(1);
    layout->addWidget(divider_);
    files_ = new RuleFilesPane(rules, history, events, configuration.error_msg_timeout, this);
    files_->setFixedWidth(paneWidth_);
    layout->addWidget(files_);

    // Both the matches pane and the panel follow the table's selection. The matches pane also
    // takes new matches straight from events.
    connect(scansTable_, &ScansTable::scanSelected, matches_, &MatchesPane::showScan);
    connect(&events, &CoreEvents::scanMatchesFound, matches_, &MatchesPane::showNewMatches);
    connect(scansTable_, &ScansTable::scanSelected, this, &ScannerPanel::scanSelected);
    // The scans table has read the history again by now (it hears first): the selected scan's
    // record there may have moved on, which changes what Stop may do.
    connect(&events, &CoreEvents::scansUpdated, this, [this] {
        // Runs first so that a freshly listed scan becomes the selection before the cached copy is
        // refreshed.
        selectStartedScan();
        const ScansTableModel* model = scansTable_->scansModel();
        // Replaces the cached selected scan with the model's current copy, found by uid, so Stop
        // sees its present status. If the uid is no longer listed, the old copy stays.
        if (const std::optional<int> row = selectedScan_ ? model->rowOfUid(selectedScan_->uid) : std::nullopt)
            selectedScan_ = model->scans()[static_cast<size_t>(*row)];
        updateStopButton();
    });
    connect(&events, &CoreEvents::activeScanCountChanged, this, &ScannerPanel::showActiveScans);

    // mainWidth_ is measured once, after every child exists, and neededWidth relies on it from
    // then on. The minimum width leaves the pane out, so folding it can make room.
    mainWidth_ = mainAreaWidth();
    setMinimumWidth(neededWidth(false));
    // The fold gets the full width the panel needs with the pane, a reader of the pane's present
    // width (0 while hidden) and the layout callback. fold_ stays null until this line, which
    // resizeEvent checks.
    fold_ = new RuleFilesFold(
        this, paneWidth_, [this] { return neededWidth(true); },
        [this] { return files_->isHidden() ? 0 : files_->width(); },
        [this](int width, bool settled) { showFilesWidth(width, settled); });
}

ScannerPanel::~ScannerPanel() = default;

// Builds two boxes. The top box holds the title, the spinner, the running-scan text and the pane
// toggle. The second box holds the target label, field, Choose, Scan and Stop, with the refusal
// message in a row beneath.
QWidget* ScannerPanel::makeControls() {
    auto* controlsBox = new QWidget(main_);
    auto* layout = new QVBoxLayout(controlsBox);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QColor text = themeColor(&Theme::defaultTextColor);
    const QFont bold = themeFont(&Theme::defaultBoldTextFont);

    const auto [topBox, top] = makeTopBox(controlsBox, 8);
    auto* titleTextField = new QLabel(tr("Scanner"), topBox);
    titleTextField->setObjectName(QStringLiteral("titleTextField"));
    titleTextField->setFont(themeFont(&Theme::defaultTitlePrimaryFont));
    top->addWidget(titleTextField);
    top->addSpacing(8);
    scanAnimation_ = new ActivitySpinner(topBox);
    scanAnimation_->setObjectName(QStringLiteral("scanAnimation"));
    top->addWidget(scanAnimation_);
    // Starts with the text for zero active scans until the first activeScanCountChanged arrives.
    activeScanTextField_ = new QLabel(QString::fromStdString(activeScanText(0)), topBox);
    activeScanTextField_->setObjectName(QStringLiteral("activeScanTextField"));
    activeScanTextField_->setFont(bold);
    top->addWidget(activeScanTextField_);
    top->addStretch(1);
    auto* toggleDescription = new QLabel(tr("Rule Files"), topBox);
    toggleDescription->setObjectName(QStringLiteral("toggleRightDescriptionTextField"));
    toggleDescription->setFont(bold);
    top->addWidget(toggleDescription);
    toggleRightButton_ = makeScanButton(QStringLiteral("⇆"), QStringLiteral("toggleRightButton"),
                                        tr("Show or hide the rule files"), topBox);
    toggleRightButton_->setMinimumWidth(0);
    toggleRightButton_->setButtonColor(themeColor(&Theme::topBoxColor));
    top->addWidget(toggleRightButton_);
    setTextColour(topBox, text);
    layout->addWidget(topBox);

    auto* secondBox = new ColorBox(themeColor(&Theme::secondBoxColor), controlsBox);
    secondBox->setObjectName(QStringLiteral("secondBox"));
    auto* secondColumn = new QVBoxLayout(secondBox);
    secondColumn->setContentsMargins(12, 10, 12, 10);
    secondColumn->setSpacing(4);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    secondColumn->addLayout(controls);
    auto* targetLabel = new QLabel(tr("Target"), secondBox);
    targetLabel->setObjectName(QStringLiteral("addRemoveTextField"));
    targetLabel->setFont(bold);
    controls->addWidget(targetLabel);
    scanTargetTextField_ = new QLineEdit(secondBox);
    scanTargetTextField_->setObjectName(QStringLiteral("scanTargetTextField"));
    scanTargetTextField_->setAccessibleName(tr("Scan target"));
    scanTargetTextField_->setPlaceholderText(tr(targetPlaceholder));
    scanTargetTextField_->setFont(bold);
    scanTargetTextField_->setClearButtonEnabled(true);
    // A file dropped on the field sets the target as one dropped anywhere else does, not its URL text.
    scanTargetTextField_->setAcceptDrops(false);
    // Makes the label's mnemonic, if it has one, move focus to the field.
    targetLabel->setBuddy(scanTargetTextField_);
    controls->addWidget(scanTargetTextField_, 1);
    chooseTargetButton_ =
        makeScanButton(tr("Choose…"), QStringLiteral("chooseTargetButton"), tr("Choose target"), secondBox);
    controls->addWidget(chooseTargetButton_);
    scanButton_ = makeScanButton(tr("Scan"), QStringLiteral("scanButton"), tr("Scan"), secondBox);
    controls->addWidget(scanButton_);
    stopButton_ = makeScanButton(tr("Stop"), QStringLiteral("stopButton"), tr("Stop"), secondBox);
    stopButton_->setToolTip(tr("Stop the selected scan"));
    // Disabled until a running scan is selected; updateStopButton decides it from then on.
    stopButton_->setEnabled(false);
    controls->addWidget(stopButton_);
    setTextColour(secondBox, text);
    // A refused target says why under the field, until the target changes.
    scanTargetErrorTextField_ = new QLabel(secondBox);
    scanTargetErrorTextField_->setObjectName(QStringLiteral("scanTargetErrorTextField"));
    scanTargetErrorTextField_->setAccessibleName(tr("Scan target error"));
    scanTargetErrorTextField_->setFont(themeFont(&Theme::defaultTextFont));
    scanTargetErrorTextField_->setTextFormat(Qt::PlainText);
    scanTargetErrorTextField_->setWordWrap(true);
    scanTargetErrorTextField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColour(scanTargetErrorTextField_, themeColor(&Theme::errorTextColor));
    scanTargetErrorTextField_->hide();
    auto* errorRow = new QHBoxLayout;
    errorRow->setSpacing(8);
    // Under the field, not under its label.
    errorRow->addSpacing(targetLabel->sizeHint().width() + controls->spacing());
    errorRow->addWidget(scanTargetErrorTextField_, 1);
    secondColumn->addLayout(errorRow);
    layout->addWidget(secondBox);

    connect(chooseTargetButton_, &FlatButton::clicked, this, &ScannerPanel::chooseTargetClicked);
    connect(scanButton_, &FlatButton::clicked, this, &ScannerPanel::scanClicked);
    connect(stopButton_, &FlatButton::clicked, this, &ScannerPanel::stopClicked);
    connect(toggleRightButton_, &FlatButton::clicked, this, &ScannerPanel::toggleFilesPane);
    // Enter in the field scans just as the Scan button does. Any change to the text, typed or set,
    // hides the refusal message.
    connect(scanTargetTextField_, &QLineEdit::returnPressed, this, &ScannerPanel::scanClicked);
    connect(scanTargetTextField_, &QLineEdit::textChanged, this, [this] { showTargetRefusal({}); });
    return controlsBox;
}

TargetChooserDialog* ScannerPanel::targetChooser() const { return targetChooser_; }

void ScannerPanel::chooseTargetClicked() { openTargetChooser(false); }

// An empty, blank or placeholder target opens the chooser with scanOnChoose set, so picking a path
// starts the scan at once. Anything else is scanned as typed, untrimmed.
void ScannerPanel::scanClicked() {
    TW_LOG_INFO("doScan");
    const QString target = scanTargetTextField_->text();
    if (target.trimmed().isEmpty() || target == QLatin1String(targetPlaceholder)) {
        openTargetChooser(true);
        return;
    }
    startScan(target);
}

void ScannerPanel::stopClicked() {
    TW_LOG_INFO("doScanStopButtonClick");
    // Asks the history to stop the cached selected scan unless its status is complete. With
    // nothing selected, it does nothing.
    if (selectedScan_ && selectedScan_->scanStatus != ScanStatusValues::complete) history_.stopScan(*selectedScan_);
}

// Only one chooser exists at a time. While targetChooser_ is set, a further request just brings it
// forward, and that request's scanOnChoose is dropped. The dialog deletes itself on close, after
// which the QPointer reads null and a new chooser can open.
void ScannerPanel::openTargetChooser(bool scanOnChoose) {
    if (targetChooser_) {
        targetChooser_->raise();
        targetChooser_->activateWindow();
        return;
    }
    auto* chooser = new TargetChooserDialog(window());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // Start where the current target is; else at the root of the Mac being read, when one is
    // named, else in the home folder.
    const QFileInfo current(scanTargetTextField_->text());
    // Example: a target of a file in /x/y opens in /x/y, and a folder target opens in itself. An
    // empty or missing target falls through to the next choice.
    if (!scanTargetTextField_->text().isEmpty() && current.exists())
        chooser->setDirectory(current.isDir() ? current.absoluteFilePath() : current.absolutePath());
    else if (macfs::rootGiven())
        chooser->setDirectory(QFile::decodeName(QByteArray::fromStdString(macfs::root().string())));
    else
        chooser->setDirectory(QDir::homePath());
    connect(chooser, &QDialog::finished, this, [this, chooser, scanOnChoose](int result) {
        const QString path = chooser->chosenPath();
        // Cancelling, or accepting without a path, leaves the field as it was.
        if (result != QDialog::Accepted || path.isEmpty()) {
            TW_LOG_INFO("nothing chosen");
            return;
        }
        // Setting the text also clears any refusal through textChanged. The scan starts only when
        // Scan opened the chooser.
        scanTargetTextField_->setText(path);
        TW_LOG_INFO("file selected: " + path.toStdString());
        if (scanOnChoose) startScan(path);
    });
    // Stored after the dialog is set up, so the open-chooser check holds from the moment it opens.
    targetChooser_ = chooser;
    chooser->open();
}

void ScannerPanel::startScan(const QString& path) {
    const std::string target = pathBytes(path);
    // A target that cannot be scanned is turned away here, where it was given: no scan starts.
    if (const std::optional<std::string> refusal = scanTargetRefusal(target)) {
        TW_LOG_INFO("Target " + target + " refused: " + *refusal);
        showTargetRefusal(QString::fromStdString(*refusal));
        return;
    }
    // Clears an earlier refusal before the accepted scan is handed on.
    showTargetRefusal({});
    // The new scan is selected as soon as it is listed, so its matches show as they come.
    startedAfterUid_ = HashableIDGenerator::shared().lastId();
    startedTarget_ = target;
    scanner_.doScan(target);
}

// An empty reason hides the label and clears the field's accessible description. A non-empty one
// shows the label and also gives the text to assistive tools with the field.
void ScannerPanel::showTargetRefusal(const QString& reason) {
    scanTargetErrorTextField_->setText(reason);
    scanTargetErrorTextField_->setVisible(!reason.isEmpty());
    scanTargetTextField_->setAccessibleDescription(reason);
}

// Runs on every scansUpdated and does nothing unless a start is pending. The first matching scan
// in the model's order is selected and the pending target is cleared, so later updates leave the
// user's selection alone. With no match yet, the target stays pending.
void ScannerPanel::selectStartedScan() {
    if (!startedTarget_) return;
    const std::vector<YaraScan>& scans = scansTable_->scansModel()->scans();
    for (const YaraScan& scan : scans) {
        if (scan.uid <= startedAfterUid_ || scan.scanTarget != *startedTarget_) continue;
        startedTarget_.reset();
        scansTable_->selectScan(scan.uid);
        return;
    }
}

void ScannerPanel::scanSelected(qint64 uid) {
    const ScansTableModel* model = scansTable_->scansModel();
    const std::optional<int> row = model->rowOfUid(uid);
    // Prefers the model's copy of the scan. A uid the model does not list falls back to whatever
    // history_.scan returns for it.
    selectedScan_ = row ? std::optional<YaraScan>(model->scans()[static_cast<size_t>(*row)]) : history_.scan(uid);
    updateStopButton();
}

void ScannerPanel::updateStopButton() {
    // Enabled only for a running scan; any other status, or no selection, disables it.
    stopButton_->setEnabled(selectedScan_ && selectedScan_->scanStatus == ScanStatusValues::running);
}

// Keeps the count for activeScanCount(). The spinner runs only while the count is above zero, and
// the label text comes from activeScanText.
void ScannerPanel::showActiveScans(qint64 count) {
    activeScanCount_ = count;
    if (count > 0) {
        TW_LOG_INFO("Active Scan");
        scanAnimation_->startAnimation();
    } else {
        TW_LOG_INFO("No Active Scan");
        scanAnimation_->stopAnimation();
    }
    activeScanTextField_->setText(QString::fromStdString(activeScanText(count)));
}

bool ScannerPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only main_'s events are handled here; everything else gets QWidget's default handling.
    if (watched != main_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag-enter event is also a drag-move event, so one cast serves both. A drag with no
        // usable path is refused, and returning true ends handling there either way.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedPath(drag->mimeData()).isEmpty()) drag->ignore();
        else drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        // A drop only fills the target field; it does not start a scan. The new text also clears
        // any shown refusal.
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedPath(drop->mimeData());
        if (path.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        scanTargetTextField_->setText(path);
        TW_LOG_INFO("file dropped: " + path.toStdString());
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

bool ScannerPanel::filesPaneFolded() const { return fold_->folded(); }

bool ScannerPanel::isAnimating() const { return fold_->isAnimating(); }

void ScannerPanel::toggleFilesPane() { fold_->toggle(); }

int ScannerPanel::neededWidth(bool withFiles) const {
    // Example: a main area of 700, a divider of 1 and a pane of 260 give 961 with the files and
    // 700 without.
    return mainWidth_ + (withFiles ? divider_->minimumWidth() + paneWidth_ : 0);
}

int ScannerPanel::mainAreaWidth() const {
    // The target field as wide as its placeholder: its hint is room for 17 "x" besides its frame,
    // margins and clear button.
    const QFontMetrics field = scanTargetTextField_->fontMetrics();
    // Example: a 230-pixel placeholder where "x" is 7 pixels gives 230 − 119 = 111. A negative
    // difference adds nothing.
    const int fieldExtra = field.horizontalAdvance(scanTargetTextField_->placeholderText()) -
                           17 * field.horizontalAdvance(QLatin1Char('x'));
    // The controls row's own hint already counts the field at its default width, so only the extra
    // is added.
    const int controls = scanTargetTextField_->parentWidget()->layout()->sizeHint().width() + std::max(0, fieldExtra);
    // The scans' columns up to the target, and the target's title; the header does not stretch its
    // last section below the default size, and the rows may need a scroll bar.
    const QHeaderView* header = scansTable_->horizontalHeader();
    const int target = ScansTableModel::targetColumn;
    // The target column counts at its content hint, or at the default section size when the last
    // section stretches, whichever is larger.
    const int targetWidth = std::max(header->sectionSizeHint(target),
                                     header->stretchLastSection() ? header->defaultSectionSize() : 0);
    // A vertical scroll bar's width is always counted, whether or not one shows.
    const int scrollBar = scansTable_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scansTable_);
    // sectionPosition is the total width of the columns left of the target.
    const int scans = header->sectionPosition(target) + targetWidth +
                      (scansTable_->verticalHeader()->isVisible() ? scansTable_->verticalHeader()->width() : 0) +
                      2 * scansTable_->frameWidth() + scrollBar;
    // The matches' header: its row as its hints ask, the summary (which gives way in the row) with
    // the text it has without a scan.
    const QLabel* summary = matches_->matchesSummaryTextField();
    const int matches = summary->parentWidget()->layout()->sizeHint().width() + summary->sizeHint().width();
    // The widest of the four demands wins, and the result is never below main_'s own minimum size
    // hint.
    return std::max({main_->minimumSizeHint().width(), controls, scans, matches});
}

void ScannerPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The null check skips resizes that arrive before the constructor has made the fold.
    if (fold_) fold_->panelResized();
}

void ScannerPanel::showFilesWidth(int width, bool settled) {
    // While the fold is still moving, the pane stays shown even at width 0. Once it settles at 0,
    // the pane and the divider hide.
    const bool shown = width > 0 || !settled;
    files_->setVisible(shown);
    divider_->setVisible(shown);
    // A hidden pane keeps its full width as its fixed width.
    files_->setFixedWidth(shown ? width : paneWidth_);
}

}  // namespace tarnwick::ui
