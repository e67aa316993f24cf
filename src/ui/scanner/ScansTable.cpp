/*
 * A table view over ScansTableModel that keeps itself in step with the scan history. CoreEvents'
 * scansUpdated reloads a fresh snapshot, while progress and match events go straight to the
 * model's single-cell updates. Selection changes made by the user are announced through
 * scanSelected. reload sets quiet_ while it restores the selection, then announces only when the
 * selected record's uid, status or end time differ from the last one announced.
 */
#include "ui/scanner/ScansTable.h"

#include "platform/Log.h"
#include "scan/ScanHistory.h"
#include "ui/CoreEvents.h"
#include "ui/scanner/ScanResultImageDelegate.h"
#include "ui/scanner/ScanTableStyle.h"
#include "ui/scanner/ScanTextCellDelegate.h"
#include "ui/scanner/ScansTableModel.h"

#include <QHeaderView>

#include <algorithm>

namespace tarnwick::ui {

// model_ is parented to the table, so Qt deletes it with the view; history_ is held by reference,
// so the history must outlive the table.
ScansTable::ScansTable(const ScanHistory& history, CoreEvents& events, QWidget* parent)
    : QTableView(parent), history_(history), model_(new ScansTableModel(this)) {
    setObjectName(QStringLiteral("yaraScansTableView"));
    setAccessibleName(tr("Scans"));
    setModel(model_);
    styleScanTable(this, rowHeight);

    // This elide-right delegate draws every column that has no delegate of its own; it is also the
    // one measured for the time columns below.
    auto* text = new ScanTextCellDelegate(Qt::ElideRight, rowHeight, this);
    setItemDelegate(text);
    setItemDelegateForColumn(ScansTableModel::resultImageColumn, new ScanResultImageDelegate(rowHeight, this));
    setItemDelegateForColumn(ScansTableModel::targetColumn,
                             new ScanTextCellDelegate(Qt::ElideMiddle, rowHeight, this));

    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The result column keeps a fixed width; the other columns can be resized by the user.
    header->setSectionResizeMode(ScansTableModel::resultImageColumn, QHeaderView::Fixed);
    // The times are shown whole: they are as wide as a time of the records' pattern written with
    // the font's widest digit (figures need not be of one width), at whatever size the desktop's
    // resolution gives the table's font.
    int timeWidth = 0;
    for (const QChar digit : QStringLiteral("0123456789")) {
        // For example, with the digit '8' the measured string is "8888-88-88 88:88:88"; the widest
        // of the ten strings sets both time columns.
        const QString time = QStringLiteral("0000-00-00 00:00:00").replace(QLatin1Char('0'), digit);
        timeWidth = std::max(timeWidth, text->widthFor(time));
    }
    // These widths are, in model order, result, hits, files, start and end; the last column, the
    // target, is left to setStretchLastSection.
    const int widths[] = {34, 60, 70, timeWidth, timeWidth};
    for (int column = 0; column < 5; ++column) header->resizeSection(column, widths[column]);

    connect(&events, &CoreEvents::scansUpdated, this, &ScansTable::reload);
    connect(&events, &CoreEvents::scanProgress, model_, &ScansTableModel::updateFileCount);
    connect(&events, &CoreEvents::scanMatchesFound, model_, &ScansTableModel::updateMatchCount);
    // Fills the table from the history at once instead of waiting for the first scansUpdated.
    reload();
}

int ScansTable::selectedRow() const {
    if (!selectionModel()) return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Only the first selected row counts.
    return rows.isEmpty() ? -1 : rows.first().row();
}

std::optional<YaraScan> ScansTable::selectedScan() const {
    const int row = selectedRow();
    // The bounds check covers a selection left pointing past a model that has shrunk.
    if (row < 0 || row >= model_->rowCount()) return std::nullopt;
    return model_->scans()[static_cast<size_t>(row)];
}

void ScansTable::selectScan(qint64 uid) {
    const std::optional<int> row = model_->rowOfUid(uid);
    if (!row) return;
    const QModelIndex index = model_->index(*row, 0);
    // The resulting selection change runs selectionChanged with quiet_ off, which announces the
    // scan.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void ScansTable::reload() {
    // Both the row and the record are captured before setScans resets the model and clears the
    // selection.
    const int previousRow = selectedRow();
    const std::optional<YaraScan> previous = selectedScan();
    // Silences selectionChanged during the reset and the restore; whether to announce is decided
    // at the end of this method.
    quiet_ = true;
    model_->setScans(history_.scans());
    // The same scan, where it now stands; a record is never dropped, but should one be, the row
    // number is kept.
    std::optional<int> row;
    if (previous) row = model_->rowOfUid(previous->uid);
    // Fallback: if row 3 was selected and its uid is gone, row 3 stays selected as long as the new
    // snapshot still has a row 3.
    if (!row && previousRow >= 0 && previousRow < model_->rowCount()) row = previousRow;
    if (row) {
        const QModelIndex index = model_->index(*row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    quiet_ = false;
    // With no row to restore, the selection stays empty and nothing is announced.
    if (!row) return;
    const YaraScan& now = model_->scans()[static_cast<size_t>(*row)];
    // Compares with the last record announced, not the previous selection. A reload after a scan
    // finishes changes its status and end time, so it is announced again; a reload that only
    // changes counts is not.
    const bool news = !announced_ || announced_->uid != now.uid || announced_->scanStatus != now.scanStatus ||
                      announced_->scanEndTime != now.scanEndTime;
    if (news) announce(now);
}

void ScansTable::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    // reload handles its own restored selection, so selection changes made during it are ignored
    // here.
    if (quiet_) return;
    const int row = selectedRow();
    TW_LOG_INFO("tableViewSelectionDidChange " + std::to_string(row));
    // A cleared selection, row -1, announces nothing.
    if (row < 0 || row >= model_->rowCount()) return;
    announce(model_->scans()[static_cast<size_t>(row)]);
}

void ScansTable::announce(const YaraScan& scan) {
    // Kept so that reload can tell whether a refreshed record is news.
    announced_ = scan;
    emit scanSelected(scan.uid);
}

}  // namespace tarnwick::ui
