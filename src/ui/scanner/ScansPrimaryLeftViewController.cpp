/*
 * Builds the scanner's main area and sends its actions to the shared model. The constructor lays
 * out a title row (spinner, running-scan count, rule-files toggle), then a control row (target
 * field, choose, scan, stop), then the secondary split. It then subscribes to three notifications.
 * The active-scan count drives the spinner and its label. A selection stores the chosen scan
 * record. A scan update refreshes that record from the scan history. Both the selection and the
 * update end in updateStopButton, so the stop button follows the stored record's status. A target
 * reaches the field by typing, through the chooser dialog, or by dropping a local file anywhere on
 * the widget. A scan starts from the scan button, from Return in the field, or from the chooser
 * that opens when scanning with no target.
 */
#include "ui/scanner/ScansPrimaryLeftViewController.h"

#include "app/TarnwickModel.h"
#include "mac/MacFileSystem.h"
#include "models/NotificationNames.h"
#include "platform/Log.h"
#include "scan/ActiveScanText.h"
#include "ui/NotificationObserver.h"
#include "ui/scanner/ScanButtons.h"
#include "ui/scanner/ScanNotificationInfo.h"
#include "ui/scanner/ScansSecondarySplitViewController.h"
#include "ui/scanner/TargetChooserDialog.h"
#include "ui/theme/ActivitySpinner.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

namespace tarnwick::ui {
namespace {

// The first local file or folder that exists among the dragged items.
QString droppedPath(const QMimeData* mime) {
    // Null mime data, or a drag without URLs, gives an empty string, which the drag handlers read
    // as a refused drop.
    if (!mime || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls()) {
        // Remote URLs are skipped, so a drag that mixes web links with a file still finds the
        // file.
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        // cleanPath removes doubled separators and "." parts, so "/tmp/./a//b" becomes "/tmp/a/b"
        // before it reaches the field.
        if (QFileInfo::exists(path)) return QDir::cleanPath(path);
    }
    return {};
}

// Uses QFile::encodeName, the encoding Qt uses for local file names, so the bytes handed to the
// scan driver name the same file; openTargetChooser decodes the Mac root the opposite way.
std::string pathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

ScansPrimaryLeftViewController::ScansPrimaryLeftViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scansPrimaryLeftViewController"));
    // Drops are accepted on the whole widget; the three drag handlers below let through only items
    // that hold an existing local path.
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QColor text = themeColor(&Theme::defaultTextColor);
    const QFont bold = themeFont(&Theme::defaultBoldTextFont);

    const auto [topBox, top] = makeTopBox(this, 8);
    topBox_ = topBox;
    titleTextField_ = new QLabel(tr("Scanner"), topBox_);
    titleTextField_->setObjectName(QStringLiteral("titleTextField"));
    titleTextField_->setFont(themeFont(&Theme::defaultTitlePrimaryFont));
    top->addWidget(titleTextField_);
    top->addSpacing(8);
    scanAnimation_ = new ActivitySpinner(topBox_);
    scanAnimation_->setObjectName(QStringLiteral("scanAnimation"));
    top->addWidget(scanAnimation_);
    // Starts with the text for zero running scans until the first count notification arrives.
    activeScanTextField_ = new QLabel(QString::fromStdString(activeScanText(0)), topBox_);
    activeScanTextField_->setObjectName(QStringLiteral("activeScanTextField"));
    activeScanTextField_->setFont(bold);
    top->addWidget(activeScanTextField_);
    top->addStretch(1);
    auto* toggleDescription = new QLabel(tr("Rule Files"), topBox_);
    toggleDescription->setObjectName(QStringLiteral("toggleRightDescriptionTextField"));
    toggleDescription->setFont(bold);
    top->addWidget(toggleDescription);
    // The toggle only posts a notification; the split view that owns the rule-files pane does the
    // folding.
    toggleRightButton_ = makeScanButton(QStringLiteral("⇆"), QStringLiteral("toggleRightButton"),
                                        tr("Show or hide the rule files"), topBox_);
    // Lets the one-glyph toggle be as narrow as its text instead of keeping a button's minimum
    // width.
    toggleRightButton_->setMinimumWidth(0);
    toggleRightButton_->setButtonColor(themeColor(&Theme::topBoxColor));
    top->addWidget(toggleRightButton_);
    setTextColour(topBox_, text);
    layout->addWidget(topBox_);

    secondBox_ = new ColorBox(themeColor(&Theme::secondBoxColor), this);
    secondBox_->setObjectName(QStringLiteral("secondBox"));
    auto* controls = new QHBoxLayout(secondBox_);
    controls->setContentsMargins(12, 10, 12, 10);
    controls->setSpacing(8);
    addRemoveTextField_ = new QLabel(tr("Target"), secondBox_);
    addRemoveTextField_->setObjectName(QStringLiteral("addRemoveTextField"));
    addRemoveTextField_->setFont(bold);
    controls->addWidget(addRemoveTextField_);
    scanTargetTextField_ = new QLineEdit(secondBox_);
    scanTargetTextField_->setObjectName(QStringLiteral("scanTargetTextField"));
    scanTargetTextField_->setAccessibleName(tr("Scan target"));
    scanTargetTextField_->setPlaceholderText(tr(targetPlaceholder));
    scanTargetTextField_->setFont(bold);
    scanTargetTextField_->setClearButtonEnabled(true);
    // A file dropped on the field sets the target as one dropped anywhere else does, not its URL text.
    scanTargetTextField_->setAcceptDrops(false);
    addRemoveTextField_->setBuddy(scanTargetTextField_);
    controls->addWidget(scanTargetTextField_, 1);
    chooseTargetButton_ =
        makeScanButton(tr("Choose…"), QStringLiteral("chooseTargetButton"), tr("Choose target"), secondBox_);
    controls->addWidget(chooseTargetButton_);
    scanButton_ = makeScanButton(tr("Scan"), QStringLiteral("scanButton"), tr("Scan"), secondBox_);
    controls->addWidget(scanButton_);
    stopButton_ = makeScanButton(tr("Stop"), QStringLiteral("stopButton"), tr("Stop"), secondBox_);
    stopButton_->setToolTip(tr("Stop the selected scan"));
    // Starts disabled; updateStopButton enables it once a running scan is selected.
    stopButton_->setEnabled(false);
    controls->addWidget(stopButton_);
    setTextColour(secondBox_, text);
    layout->addWidget(secondBox_);
    // A one-pixel coloured box serves as the rule between the control row and the scan lists.
    auto* rule = new ColorBox(themeColor(&Theme::secondaryTitleBoxColor), this);
    rule->setFixedHeight(1);
    layout->addWidget(rule);

    secondary_ = new ScansSecondarySplitViewController(this);
    // Stretch 1 gives the scans and their matches all the height the two fixed rows leave.
    layout->addWidget(secondary_, 1);

    connect(chooseTargetButton_, &FlatButton::clicked, this, &ScansPrimaryLeftViewController::setScanTargetButtonClick);
    connect(scanButton_, &FlatButton::clicked, this, &ScansPrimaryLeftViewController::doScanButtonClick);
    connect(stopButton_, &FlatButton::clicked, this, &ScansPrimaryLeftViewController::doScanStopButtonClick);
    connect(toggleRightButton_, &FlatButton::clicked, this, &ScansPrimaryLeftViewController::toggleRightSplitItem);
    // Return in the field acts like the scan button, including opening the chooser when the field
    // holds no target.
    connect(scanTargetTextField_, &QLineEdit::returnPressed, this, &ScansPrimaryLeftViewController::doScanButtonClick);

    // The observers are owned by observers_, so they are destroyed together with this widget and
    // the lambdas that capture it.
    observers_.push_back(std::make_unique<NotificationObserver>(
        name(TarnwickNotificationNames::yaraScanCountUpdateNotification), this,
        [this](const Notification& notification) { scanCountChanged(notification); }));
    observers_.push_back(std::make_unique<NotificationObserver>(
        name(TarnwickNotificationNames::yaraScanSelectionNotification), this,
        [this](const Notification& notification) { scanSelected(notification); }));
    // The update's payload is not read; scansChanged looks the selected record up in the history.
    observers_.push_back(std::make_unique<NotificationObserver>(
        name(TarnwickNotificationNames::yaraScanUpdateNotification), this, [this](const Notification&) { scansChanged(); }));
}

ScansPrimaryLeftViewController::~ScansPrimaryLeftViewController() = default;

TargetChooserDialog* ScansPrimaryLeftViewController::targetChooser() const { return targetChooser_; }

// Passing false means choosing only fills the field; scanning waits for the scan button.
void ScansPrimaryLeftViewController::setScanTargetButtonClick() { openTargetChooser(false); }

void ScansPrimaryLeftViewController::doScanButtonClick() {
    TW_LOG_INFO("doScan");
    const QString target = scanTargetTextField_->text();
    // An empty or whitespace-only field, or one holding the placeholder sentence, counts as no
    // target; for example "   " trims to empty. The chooser then opens and scans whatever is
    // chosen.
    if (target.trimmed().isEmpty() || target == QLatin1String(targetPlaceholder)) {
        openTargetChooser(true);
        return;
    }
    // The untrimmed text is passed on, so leading or trailing spaces in a typed path stay part of
    // the target.
    startScan(target);
}

void ScansPrimaryLeftViewController::doScanStopButtonClick() {
    TW_LOG_INFO("doScanStopButtonClick");
    // Does nothing without a selection or when the stored record is already complete; the stop
    // request goes to the scan history along with the record.
    if (selected_scan && selected_scan->scanStatus != ScanStatusValues::complete)
        sharedModel()._scanHistory.stopScan(*selected_scan);
}

void ScansPrimaryLeftViewController::toggleRightSplitItem() {
    // Posts with this widget as sender; ScansPrimarySplitViewController listens and folds or
    // unfolds the rule-files pane.
    NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::scansToggleRightNotification), this);
}

void ScansPrimaryLeftViewController::openTargetChooser(bool scanOnChoose) {
    // targetChooser_ is a QPointer, so it becomes null once the dialog deletes itself. While it is
    // set, a second request only brings the open dialog forward, and the first request's
    // scanOnChoose stays in force.
    if (targetChooser_) {
        targetChooser_->raise();
        targetChooser_->activateWindow();
        return;
    }
    auto* chooser = new TargetChooserDialog(window());
    // With WA_DeleteOnClose the dialog frees itself after closing; nothing here deletes it.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // Start where the current target is; else at the root of the Mac being read, when one is
    // named, else in the home folder.
    const QFileInfo current(scanTargetTextField_->text());
    // For example, an existing file "/data/x.bin" in the field opens the chooser in "/data", and
    // an existing folder "/data" opens it in "/data" itself.
    if (!scanTargetTextField_->text().isEmpty() && current.exists())
        chooser->setDirectory(current.isDir() ? current.absoluteFilePath() : current.absolutePath());
    else if (macfs::rootGiven())
        chooser->setDirectory(QFile::decodeName(QByteArray::fromStdString(macfs::root().string())));
    else
        chooser->setDirectory(QDir::homePath());
    // The handler runs when the dialog finishes, before the deferred delete that WA_DeleteOnClose
    // schedules, so the raw chooser pointer is still usable here.
    connect(chooser, &QDialog::finished, this, [this, chooser, scanOnChoose](int result) {
        const QString path = chooser->chosenPath();
        // Cancelling, or accepting with no path, leaves the field as it was.
        if (result != QDialog::Accepted || path.isEmpty()) {
            TW_LOG_INFO("nothing chosen");
            return;
        }
        scanTargetTextField_->setText(path);
        TW_LOG_INFO("file selected: " + path.toStdString());
        // Only a chooser opened by a scan request starts a scan; the Choose button's chooser just
        // sets the field.
        if (scanOnChoose) startScan(path);
    });
    targetChooser_ = chooser;
    // open() shows the dialog window-modal and returns at once; the result arrives through
    // finished.
    chooser->open();
}

void ScansPrimaryLeftViewController::startScan(const QString& path) {
    // A target that does not exist is turned away by the scan driver.
    sharedModel()._yaraScans.doScan(pathBytes(path));
}

void ScansPrimaryLeftViewController::updateStopButton() {
    // Enabled only while the status is running; no selection, or any other status, disables it.
    stopButton_->setEnabled(selected_scan && selected_scan->scanStatus == ScanStatusValues::running);
}

void ScansPrimaryLeftViewController::scanCountChanged(const Notification& notification) {
    // The count is read from the "activeScanCount" entry of the notification's info; without it,
    // the spinner, the label and the stored count stay unchanged.
    const std::optional<int64_t> count = integerInfo(notification, "activeScanCount");
    if (!count) {
        TW_LOG_INFO("No userInfo found in notification " + notification.name);
        return;
    }
    activeScanCount_ = count;
    // Any positive count runs the spinner; zero stops it. For example, a count of 2 spins and
    // shows activeScanText(2).
    if (*count > 0) {
        TW_LOG_INFO("Active Scan");
        scanAnimation_->startAnimation();
    } else {
        TW_LOG_INFO("No Active Scan");
        scanAnimation_->stopAnimation();
    }
    activeScanTextField_->setText(QString::fromStdString(activeScanText(*count)));
}

void ScansPrimaryLeftViewController::scanSelected(const Notification& notification) {
    // A notification without an "item" still clears the stored selection, because the empty
    // optional replaces it.
    std::optional<YaraScan> item = notification.info<YaraScan>("item");
    if (!item) TW_LOG_INFO("No userInfo found in notification " + notification.name);
    selected_scan = std::move(item);
    updateStopButton();
}

void ScansPrimaryLeftViewController::scansChanged() {
    if (selected_scan) {
        // Replaces the stored record with the history's current one for the same uid, so a status
        // change such as a scan finishing reaches the stop button. When the uid is not found, the
        // old record stays.
        for (YaraScan& scan : sharedModel()._scanHistory.scans()) {
            if (scan.uid == selected_scan->uid) {
                selected_scan = std::move(scan);
                break;
            }
        }
    }
    // Runs even with no selection, so the button is rechecked on every update.
    updateStopButton();
}

void ScansPrimaryLeftViewController::dragEnterEvent(QDragEnterEvent* event) {
    // Refusing here keeps the drop cursor off unless an existing local path is among the dragged
    // items.
    if (droppedPath(event->mimeData()).isEmpty()) return event->ignore();
    event->acceptProposedAction();
}

// Repeats the same test on each move, so acceptance stays consistent while the drag moves over
// child widgets.
void ScansPrimaryLeftViewController::dragMoveEvent(QDragMoveEvent* event) {
    if (droppedPath(event->mimeData()).isEmpty()) return event->ignore();
    event->acceptProposedAction();
}

void ScansPrimaryLeftViewController::dropEvent(QDropEvent* event) {
    const QString path = droppedPath(event->mimeData());
    if (path.isEmpty()) return event->ignore();
    event->acceptProposedAction();
    // A drop only fills the field; it does not start a scan.
    scanTargetTextField_->setText(path);
    TW_LOG_INFO("file dropped: " + path.toStdString());
}

}  // namespace tarnwick::ui
