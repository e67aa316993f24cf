/*
 * A flat table model over a snapshot of scans. Rows are YaraScan records in the order given to
 * setScans, and columns follow columnIdentifiers. Cell text comes from scanTableCell, except the
 * hit count, which goes through matchCount to include live match counts. The result column's image
 * name is exposed through ImageNameRole for the delegate, and as plain words for display and
 * accessibility. Live updates from a running scan change one cell each and only ever raise a
 * number. A new snapshot replaces everything and forgets the live counts.
 */
#include "ui/scanner/ScansTableModel.h"

#include "scan/ScanTableCells.h"

#include <QStringList>

#include <algorithm>

namespace tarnwick::ui {

ScansTableModel::ScansTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// data() and headerData() look up a column's identifier by its index in this array, so this order
// is the displayed column order.
const std::array<std::string_view, 6>& ScansTableModel::columnIdentifiers() {
    static const std::array<std::string_view, 6> columns = {
        scanColumns::resultImage, scanColumns::hitCount, scanColumns::fileCount,
        scanColumns::startTime,   scanColumns::endTime,  scanColumns::target,
    };
    return columns;
}

int ScansTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent gets no rows, which keeps the model flat.
    return parent.isValid() ? 0 : static_cast<int>(yara_scans.size());
}

int ScansTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columnIdentifiers().size());
}

// Maps a result image name to the words shown instead of the dot; any other name, including an
// unknown one, reads as "No matches".
QString scanResultText(const std::string& imageName) {
    if (imageName == "empty_dot") return QObject::tr("Running");
    if (imageName == "red_dot") return QObject::tr("Matches found");
    if (imageName == "error_dot") return QObject::tr("Did not run whole");
    return QObject::tr("No matches");
}

// The tooltip is built from the same image name the dot is drawn from, so its colour word matches;
// for example, a scan with 3 matches gives "Red: 3 matches found".
QString scanResultToolTip(const YaraScan& scan) {
    const std::string image = scanResultImageName(scan);
    QStringList lines;
    if (image == "empty_dot")
        lines << QObject::tr("Grey: running");
    else if (image == "red_dot")
        lines << (scan.matches.size() == 1 ? QObject::tr("Red: 1 match found")
                                           : QObject::tr("Red: %1 matches found").arg(scan.matches.size()));
    else if (image == "error_dot")
        lines << QObject::tr("Orange: no matches, but the scan did not run whole");
    else
        lines << QObject::tr("Green: the whole target was scanned and nothing matched");
    // Errors are listed, one per line after the summary, only once the scan is no longer running.
    if (scan.scanStatus != ScanStatusValues::running) {
        for (const std::string& error : scan.errors) lines << QString::fromStdString(error);
    }
    return lines.join(QLatin1Char('\n'));
}

QVariant ScansTableModel::data(const QModelIndex& index, int role) const {
    // Rows and columns beyond the snapshot give an empty value.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const YaraScan& scan = yara_scans[static_cast<size_t>(index.row())];
    const std::string_view column = columnIdentifiers()[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // Hits go through matchCount, so a running scan shows its live count before any snapshot
        // carries those matches.
        if (index.column() == hitCountColumn) return QString::number(matchCount(static_cast<size_t>(index.row())));
        const std::optional<ScanTableCell> cell = scanTableCell(scan, column);
        if (!cell) return {};
        // The result column shows words rather than the image name.
        if (cell->kind == ScanTableCell::Kind::image) return scanResultText(cell->value);
        return QString::fromStdString(cell->value);
    }
    case ImageNameRole:
        // Only the result column has an image name; the other columns return nothing for this
        // role.
        if (index.column() != resultImageColumn) return {};
        return QString::fromStdString(scanResultImageName(scan));
    case Qt::ToolTipRole:
        // The target's tooltip is the full path, since that column is elided in the middle.
        if (index.column() == targetColumn) return QString::fromStdString(scan.scanTarget);
        if (index.column() == resultImageColumn) return scanResultToolTip(scan);
        return {};
    case Qt::TextAlignmentRole:
        // Counts are right-aligned in both cells and headers; everything else is left-aligned.
        if (column == scanColumns::hitCount || column == scanColumns::fileCount)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default: return {};
    }
}

QVariant ScansTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    // The result column's header is blank on screen; screen readers get "Result" instead.
    static const QStringList titles = {QString(), tr("Hits"), tr("Files"), tr("Started"), tr("Ended"), tr("Target")};
    if (role == Qt::DisplayRole) return titles[section];
    if (role == Qt::AccessibleTextRole) return section == resultImageColumn ? tr("Result") : titles[section];
    if (role == Qt::ToolTipRole && section == resultImageColumn)
        return tr("Result: grey running, red matches found, green nothing found, orange nothing found but the "
                  "scan did not run whole");
    if (role == Qt::TextAlignmentRole) {
        const std::string_view column = columnIdentifiers()[static_cast<size_t>(section)];
        if (column == scanColumns::hitCount || column == scanColumns::fileCount)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    return {};
}

void ScansTableModel::setScans(std::vector<YaraScan> scans) {
    // A full reset makes attached views drop their selection, which ScansTable::reload restores
    // afterwards.
    beginResetModel();
    yara_scans = std::move(scans);
    // The new snapshot holds every match announced so far.
    liveMatchCounts_.clear();
    endResetModel();
}

int64_t ScansTableModel::matchCount(size_t row) const {
    const YaraScan& scan = yara_scans[row];
    const auto live = liveMatchCounts_.find(scan.uid);
    const auto stored = static_cast<int64_t>(scan.matches.size());
    // For example, a snapshot with 2 matches and a live count of 5 shows 5. A later snapshot with
    // 6 matches clears the live count and shows 6. Taking the larger value means a live count
    // never lowers the stored one.
    return live == liveMatchCounts_.end() ? stored : std::max(stored, live->second);
}

// A linear search that returns the first row with this uid.
std::optional<int> ScansTableModel::rowOfUid(int64_t uid) const {
    for (size_t row = 0; row < yara_scans.size(); ++row)
        if (yara_scans[row].uid == uid) return static_cast<int>(row);
    return std::nullopt;
}

bool ScansTableModel::updateFileCount(int64_t uid, int64_t fileCount) {
    const std::optional<int> row = rowOfUid(uid);
    if (!row) return false;
    YaraScan& scan = yara_scans[static_cast<size_t>(*row)];
    // Updates for an unknown uid, a completed scan, or a count not above the shown one are dropped
    // and return false, so late or repeated progress events cannot lower the number.
    if (scan.scanStatus == ScanStatusValues::complete || fileCount <= scan.fileCount) return false;
    // Writes into the snapshot's copy of the record; the next setScans replaces it.
    scan.fileCount = fileCount;
    const QModelIndex cell = index(*row, fileCountColumn);
    // Only the file-count cell is refreshed, and only for its text roles.
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::AccessibleTextRole});
    return true;
}

bool ScansTableModel::updateMatchCount(int64_t uid, int64_t matchCount) {
    const std::optional<int> row = rowOfUid(uid);
    if (!row) return false;
    const YaraScan& scan = yara_scans[static_cast<size_t>(*row)];
    // The comparison uses matchCount(), the larger of the stored and live counts, so a live 3
    // arriving after a snapshot that already holds 4 matches is ignored.
    if (scan.scanStatus == ScanStatusValues::complete || matchCount <= this->matchCount(static_cast<size_t>(*row)))
        return false;
    // Kept apart from the record so its matches list is untouched; only the count shown changes.
    liveMatchCounts_[uid] = matchCount;
    const QModelIndex cell = index(*row, hitCountColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::AccessibleTextRole});
    return true;
}

}  // namespace tarnwick::ui
