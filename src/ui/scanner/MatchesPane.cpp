/*
 * Shows one scan from the history in four parts. The title row holds a summary, a short-lived
 * message field, a match filter and an export button. Below it, a box lists what kept the scan
 * from running whole, and a vertical split puts the matches table over the selected match's
 * detail. showScan loads a scan into the table's model, and showSelectedScan refreshes everything
 * that depends on it. showNewMatches appends a running scan's new matches, and showSummary
 * recomputes the count text after each load, append or filter edit. Export and hash messages share
 * one field, which a single-shot timer clears.
 */
#include "ui/scanner/MatchesPane.h"

#include "platform/Log.h"
#include "scan/ScanHistory.h"
#include "ui/scanner/ScanButtons.h"
#include "ui/scanner/ScanExportDialog.h"
#include "ui/scanner/MatchesTableModel.h"
#include "ui/scanner/MatchesTable.h"
#include "ui/scanner/MatchDetail.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/Images.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"
#include "ui/theme/TransparentDividerSplitView.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tarnwick::ui {
MatchesPane::MatchesPane(const ScanHistory& history, double messageSeconds, QWidget* parent)
    : QWidget(parent), history_(history) {
    setObjectName(QStringLiteral("scansBottomViewController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QColor text = themeColor(&Theme::defaultTextColor);

    titleBox_ = new ColorBox(themeColor(&Theme::titleBoxColor), this);
    titleBox_->setObjectName(QStringLiteral("titleBox"));
    titleBox_->setFixedHeight(36);
    auto* titleRow = new QHBoxLayout(titleBox_);
    titleRow->setContentsMargins(12, 0, 12, 0);
    titleRow->setSpacing(10);
    auto* title = new QLabel(tr("Matches"), titleBox_);
    title->setObjectName(QStringLiteral("titleTextField"));
    title->setFont(themeFont(&Theme::defaultTitleSecondaryFont));
    titleRow->addWidget(title);
    matchesSummaryTextField_ = new ElidedLabel(QString(), titleBox_);
    matchesSummaryTextField_->setObjectName(QStringLiteral("matchesSummaryTextField"));
    matchesSummaryTextField_->setFont(themeFont(&Theme::defaultTextFont));
    // With an Ignored horizontal policy the summary can shrink below its text's width instead of
    // widening the title row; stretch 1 gives it the row's spare room.
    matchesSummaryTextField_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(matchesSummaryTextField_, 1);
    exportMessageTextField_ = new QLabel(titleBox_);
    exportMessageTextField_->setObjectName(QStringLiteral("exportMessageTextField"));
    exportMessageTextField_->setFont(themeFont(&Theme::defaultBoldTextFont));
    exportMessageTextField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titleRow->addWidget(exportMessageTextField_);
    matchFilterField_ = new QLineEdit(titleBox_);
    matchFilterField_->setObjectName(QStringLiteral("matchFilterField"));
    matchFilterField_->setAccessibleName(tr("Filter matches"));
    matchFilterField_->setPlaceholderText(tr("Filter matches"));
    matchFilterField_->setToolTip(tr("Shows the matches whose rule or file contains the text"));
    matchFilterField_->setClearButtonEnabled(true);
    matchFilterField_->setFont(themeFont(&Theme::defaultTextFont));
    matchFilterField_->setMaximumWidth(200);
    matchFilterField_->setMinimumWidth(100);
    titleRow->addWidget(matchFilterField_);
    exportButton_ = makeScanButton(tr("Export…"), QStringLiteral("exportButton"), tr("Export"), titleBox_);
    exportButton_->setToolTip(tr("Save the selected scan as JSON or CSV"));
    // Stays disabled until showSelectedScan finds a complete scan.
    exportButton_->setEnabled(false);
    titleRow->addWidget(exportButton_);
    setTextColour(titleBox_, text);
    layout->addWidget(titleBox_);

    // What kept the scan from being a whole one, above its matches.
    scanErrorsBox_ = new ColorBox(QColor(0xFF, 0xF1, 0xDC), this);
    scanErrorsBox_->setObjectName(QStringLiteral("scanErrorsBox"));
    auto* errorsRow = new QHBoxLayout(scanErrorsBox_);
    errorsRow->setContentsMargins(12, 8, 12, 8);
    errorsRow->setSpacing(8);
    auto* errorIcon = new QLabel(scanErrorsBox_);
    errorIcon->setPixmap(image(QStringLiteral("error_dot")).pixmap(QSize(12, 12), devicePixelRatioF()));
    errorIcon->setAlignment(Qt::AlignTop);
    errorIcon->setContentsMargins(0, 2, 0, 0);
    errorIcon->setToolTip(tr("This scan did not run whole"));
    errorsRow->addWidget(errorIcon);
    scanErrorsTextField_ = new QLabel(scanErrorsBox_);
    scanErrorsTextField_->setObjectName(QStringLiteral("scanErrorsTextField"));
    scanErrorsTextField_->setAccessibleName(tr("Scan errors"));
    scanErrorsTextField_->setFont(themeFont(&Theme::defaultTextFont));
    scanErrorsTextField_->setTextFormat(Qt::PlainText);
    scanErrorsTextField_->setWordWrap(true);
    scanErrorsTextField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scanErrorsTextField_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    errorsRow->addWidget(scanErrorsTextField_, 1);
    setTextColour(scanErrorsBox_, text);
    // Stays hidden until showSelectedScan finds errors or skipped entries.
    scanErrorsBox_->hide();
    layout->addWidget(scanErrorsBox_);

    // The matches above, why the selected one matched below.
    auto* split = new TransparentDividerSplitView(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("matchesSplitView"));
    matchesTable_ = new MatchesTable(split);
    matchDetail_ = new MatchDetail(split);
    matchesTable_->setMinimumHeight(60);
    split->addWidget(matchesTable_);
    split->addWidget(matchDetail_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    // Neither part can be collapsed to nothing. The table gets three shares of extra height for
    // every one share the detail gets.
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);

    messageTimer_.setSingleShot(true);
    // For example, 2.5 seconds becomes 2500 ms. Because the timer is single-shot and showMessage
    // restarts it, only the newest message's time counts.
    messageTimer_.setInterval(static_cast<int>(std::lround(messageSeconds * 1000)));
    connect(&messageTimer_, &QTimer::timeout, exportMessageTextField_, &QLabel::clear);
    connect(exportButton_, &FlatButton::clicked, this, &MatchesPane::exportButtonClick);
    // The filter changes how many rows are shown, so the summary's "x of y" is recomputed on every
    // keystroke.
    connect(matchFilterField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        matchesTable_->setFilterText(text);
        showSummary();
    });
    connect(matchesTable_, &MatchesTable::currentMatchChanged, this, &MatchesPane::showCurrentMatch);
    // After a reset of the shown model there may be no current row, so the detail is re-read then
    // as well.
    connect(matchesTable_->shownModel(), &QAbstractItemModel::modelReset, this, &MatchesPane::showCurrentMatch);
    connect(matchesTable_, &MatchesTable::sha256Copied, this, [this](const QString& path, const QString& hash) {
        showMessage(tr("Copied the SHA-256 of %1").arg(QFileInfo(path).fileName()), path + QLatin1Char('\n') + hash,
                    false);
    });
    connect(matchesTable_, &MatchesTable::sha256Failed, this, [this](const QString& path) {
        showMessage(tr("Could not read %1 to hash it").arg(QFileInfo(path).fileName()), path, true);
    });
    // Brings the summary, the errors box and the export button in line with whatever the model
    // holds at the start.
    showSelectedScan();
}

MatchesPane::~MatchesPane() = default;

QFileDialog* MatchesPane::exportChooser() const { return exportChooser_; }

// The scan lives in the matches model. The returned reference reflects later setScan and
// appendMatches calls.
const std::optional<YaraScan>& MatchesPane::selectedScan() const { return matchesTable_->matchesModel()->scan(); }

// An unknown uid is logged and ignored, and the scan already on show stays.
void MatchesPane::showScan(qint64 uid) {
    std::optional<YaraScan> scan = history_.scan(uid);
    if (!scan) {
        TW_LOG_INFO("No scan " + std::to_string(uid));
        return;
    }
    matchesTable_->matchesModel()->setScan(std::move(scan));
    showSelectedScan();
}

void MatchesPane::showNewMatches(qint64 uid, qint64 matchCount) {
    const std::optional<YaraScan>& shown = selectedScan();
    // Ignored unless the notice is for the scan on show and that scan is not yet complete.
    if (!shown || shown->uid != uid || shown->scanStatus == ScanStatusValues::complete) return;
    const size_t have = shown->matches.size();
    // matchCount is a running total, so a repeated or older notice with a count at or below what
    // the model holds does nothing. For example, if the model holds 3 and the notice says 5, the
    // history is asked for the matches from position 3 on.
    if (matchCount <= static_cast<qint64>(have)) return;
    matchesTable_->matchesModel()->appendMatches(history_.matches(uid, have));
    showSummary();
}

void MatchesPane::showSelectedScan() {
    const std::optional<YaraScan>& selected = selectedScan();
    if (!selected) {
        matchesSummaryTextField_->setText(tr("Select a scan to see its matches"));
        scanErrorsBox_->hide();
        exportButton_->setEnabled(false);
        return;
    }
    const YaraScan& scan = *selected;
    showSummary();

    // The box appears only when the scan logged errors or skipped entries; otherwise it is hidden
    // and its old text cleared.
    if (scan.errors.empty() && scan.skippedCount == 0) {
        scanErrorsBox_->hide();
        scanErrorsTextField_->clear();
    } else {
        QStringList lines{tr("This scan did not run whole:")};
        for (const std::string& error : scan.errors) lines << QStringLiteral("• ") + QString::fromStdString(error);
        if (scan.skippedCount > 0)
            lines << QStringLiteral("• ") + tr("%n entries could not be read and were passed by (see the JSON export)",
                                                  nullptr, static_cast<int>(std::min<int64_t>(scan.skippedCount, INT_MAX)));
        scanErrorsTextField_->setText(lines.join(QLatin1Char('\n')));
        scanErrorsBox_->show();
    }
    // A running scan's record is exported once it is complete, with all its matches.
    exportButton_->setEnabled(scan.scanStatus == ScanStatusValues::complete);
}

void MatchesPane::showCurrentMatch() {
    const int row = matchesTable_->currentMatchRow();
    // The row goes straight to the matches model; a negative row means no current match and shows
    // the hint.
    matchDetail_->showMatch(row >= 0 ? &matchesTable_->matchesModel()->match(row) : nullptr);
}

void MatchesPane::showSummary() {
    const std::optional<YaraScan>& selected = selectedScan();
    // Without a scan this does nothing, because showSelectedScan has already set the prompt.
    if (!selected) return;
    const YaraScan& scan = *selected;
    // Turns the stored bytes into a QString using the local file-name encoding.
    const QString target = QFile::decodeName(QByteArray::fromStdString(scan.scanTarget));
    // shown counts the rows the filter leaves, and scan.matches.size() counts all of them. For
    // example, a filter leaving 2 of 9 in a complete scan of /tmp gives "2 of 9 matches in /tmp".
    const int shown = matchesTable_->shownModel()->rowCount();
    QString summary;
    // A running scan's summary says "so far", or just "Scanning" while it has no matches. With a
    // filter set, the "x of y" wording takes priority over the single-match wording.
    if (scan.scanStatus != ScanStatusValues::complete) {
        if (scan.matches.empty())
            summary = tr("Scanning %1").arg(target);
        else if (!matchFilterField_->text().isEmpty())
            summary = tr("%1 of %2 matches so far in %3").arg(shown).arg(scan.matches.size()).arg(target);
        else if (scan.matches.size() == 1)
            summary = tr("1 match so far in %1").arg(target);
        else
            summary = tr("%1 matches so far in %2").arg(scan.matches.size()).arg(target);
    } else if (!matchFilterField_->text().isEmpty())
        summary = tr("%1 of %2 matches in %3").arg(shown).arg(scan.matches.size()).arg(target);
    else if (scan.matches.size() == 1)
        summary = tr("1 match in %1").arg(target);
    else
        summary = tr("%1 matches in %2").arg(scan.matches.size()).arg(target);
    matchesSummaryTextField_->setText(summary);
    // The full target stays readable in the tooltip, whatever width the label has.
    matchesSummaryTextField_->setToolTip(target);
}

void MatchesPane::exportButtonClick() {
    const std::optional<YaraScan>& selected = selectedScan();
    // This follows the same rule as the button's enabled state: only a complete scan is exported.
    if (!selected || selected->scanStatus != ScanStatusValues::complete) return;
    // While a chooser is open, a click brings it to the front instead of opening a second one.
    if (exportChooser_) {
        exportChooser_->raise();
        exportChooser_->activateWindow();
        return;
    }
    // The first export starts in the home folder; later ones start in the folder of the last
    // successful export.
    if (exportDirectory_.isEmpty()) exportDirectory_ = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    auto* dialog =
        new ScanExportDialog(exportDirectory_, QStringLiteral("scan-%1.json").arg(selected->uid), window());
    // The dialog deletes itself when closed. open() returns at once, so the export itself runs in
    // the fileSelected handler.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The scan chosen when the dialog opened is the one exported, whatever is selected meanwhile.
    connect(dialog, &QFileDialog::fileSelected, this, [this, dialog, scan = *selected](const QString& path) {
        // The format is decided by exportFormatFor from the path and the filter chosen in the
        // dialog.
        writeExport(scan, path, exportFormatFor(path, dialog->filterFormat()));
    });
    exportChooser_ = dialog;
    dialog->open();
}

bool MatchesPane::writeExport(const YaraScan& scan, const QString& path, ScanExportFormat format) {
    // exportScan reports a failure as a non-empty message; an empty string means the file was
    // written.
    const QString error = exportScan(scan, path, format);
    const QString fileName = QFileInfo(path).fileName();
    if (error.isEmpty()) {
        // Only a successful save moves the starting folder for the next chooser.
        exportDirectory_ = QFileInfo(path).absolutePath();
        TW_LOG_INFO("Exported scan " + std::to_string(scan.uid) + " to " + path.toStdString());
        showMessage(tr("Saved %1").arg(fileName), path, false);
        return true;
    }
    TW_LOG_ERROR("Export of scan " + std::to_string(scan.uid) + " to " + path.toStdString() + " failed: " +
                 error.toStdString());
    showMessage(tr("Could not save %1: %2").arg(fileName, error), path, true);
    // The false return tells callers the file was not written; the message above shows the reason
    // in the error colour.
    return false;
}

void MatchesPane::showMessage(const QString& text, const QString& path, bool failure) {
    // The colour is set for each message so a failure and a success never share a style.
    // Restarting the timer gives the newest message its full time.
    setTextColour(exportMessageTextField_, failure ? themeColor(&Theme::errorTextColor) : themeColor(&Theme::defaultTextColor));
    exportMessageTextField_->setText(text);
    exportMessageTextField_->setToolTip(path);
    messageTimer_.start();
}

}  // namespace tarnwick::ui
