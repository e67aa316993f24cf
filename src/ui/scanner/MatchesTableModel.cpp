/*
 * Keeps one optional scan record and answers rows, text and tooltips from its matches vector.
 * setScan chooses between a full reset and inserting rows by comparing the uid and the match count
 * of the new record with those of the one held. appendMatches extends the held record in place.
 * When a record only grows, views get insert signals alone, so their selection and sort survive.
 */
#include "ui/scanner/MatchesTableModel.h"

#include <QStringList>

#include <iterator>

namespace tarnwick::ui {

MatchesTableModel::MatchesTableModel(QObject* parent) : QAbstractTableModel(parent) {}

const std::array<std::string_view, 2>& MatchesTableModel::columnIdentifiers() {
    static const std::array<std::string_view, 2> columns = {"TableScanDetailsRuleNameID", "TableScanDetailsFilePathID"};
    return columns;
}

int MatchesTableModel::rowCount(const QModelIndex& parent) const {
    // No record gives no rows. Because the model is flat, a valid parent has no children.
    if (parent.isValid() || !yara_scan) return 0;
    return static_cast<int>(yara_scan->matches.size());
}

int MatchesTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columnIdentifiers().size());
}

QVariant MatchesTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const RuleMatch& found = match(index.row());
    // Display and tooltip both read the column's text, the rule's identifier or the file path.
    const std::string& text = index.column() == ruleNameColumn ? found.identifier : found.filepath;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return QString::fromStdString(text);
    case Qt::ToolTipRole:
        if (index.column() == filePathColumn) return QString::fromStdString(found.filepath);
        // The rule column's tooltip is the rule file, or nothing when it is empty.
        return found.ruleFile.empty() ? QVariant() : QVariant(QString::fromStdString(found.ruleFile));
    default: return {};
    }
}

QVariant MatchesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return section == ruleNameColumn ? tr("Rule") : tr("File");
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

void MatchesTableModel::setScan(std::optional<YaraScan> scan) {
    // A record's matches only ever grow at their end (see ScanHistory), so a newer record of the
    // scan shown adds rows after those shown.
    const bool grows = yara_scan && scan && scan->uid == yara_scan->uid &&
                       scan->matches.size() >= yara_scan->matches.size();
    if (!grows) {
        beginResetModel();
        yara_scan = std::move(scan);
        endResetModel();
        return;
    }
    const int shown = rowCount();
    const int now = static_cast<int>(scan->matches.size());
    // The same count swaps the record in without any signal, so the views keep everything they
    // have.
    if (now == shown) {
        yara_scan = std::move(scan);
        return;
    }
    // Signalled before the swap, so the views still see the old row count when the insert begins.
    beginInsertRows({}, shown, now - 1);
    yara_scan = std::move(scan);
    endInsertRows();
}

void MatchesTableModel::appendMatches(std::vector<RuleMatch> matches) {
    // With nothing shown, or nothing to add, it returns early; an empty batch would otherwise give
    // a last row below the first.
    if (!yara_scan || matches.empty()) return;
    const int shown = rowCount();
    beginInsertRows({}, shown, shown + static_cast<int>(matches.size()) - 1);
    yara_scan->matches.insert(yara_scan->matches.end(), std::make_move_iterator(matches.begin()),
                              std::make_move_iterator(matches.end()));
    endInsertRows();
}

}  // namespace tarnwick::ui
