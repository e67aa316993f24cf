/*
 * Implements the untyped half of the installed tables' model: the column list, the header titles
 * and a guarded look-up of each cell's text through the subclass's cellText. The table is flat, so
 * a valid parent index has no rows or columns. Each unknown column identifier is logged once,
 * until the columns or the items are reset.
 */
#include "ui/lists/InstalledTableModel.h"

#include "platform/Log.h"

namespace tarnwick::ui {

InstalledTableModelBase::InstalledTableModelBase(std::vector<InstalledColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void InstalledTableModelBase::setColumns(std::vector<InstalledColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    // Clearing the logged identifiers lets a new column set report its unknown identifiers afresh.
    reported_.clear();
    endResetModel();
}

int InstalledTableModelBase::columnOf(const QString& identifier) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].identifier == identifier) return static_cast<int>(i);
    return -1;
}

int InstalledTableModelBase::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(itemCount());
}

int InstalledTableModelBase::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant InstalledTableModelBase::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<size_t>(index.row()) >= itemCount() || index.column() < 0 ||
        static_cast<size_t>(index.column()) >= columns_.size())
        return {};
    // Only the display, tool-tip and accessible-text roles carry text; every other role is empty.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) return {};
    const QString& identifier = columns_[static_cast<size_t>(index.column())].identifier;
    const std::optional<QString> text = cellText(static_cast<size_t>(index.row()), identifier);
    if (!text) {
        if (reported_.insert(identifier).second)
            TW_LOG_INFO("Unknown column identifier " + identifier.toStdString());
        // An unknown column shows an empty string but no tool tip, and a known but empty text
        // likewise gets no tool tip.
        return role == Qt::ToolTipRole ? QVariant() : QVariant(QString());
    }
    if (role == Qt::ToolTipRole && text->isEmpty()) return {};
    return *text;
}

QVariant InstalledTableModelBase::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || static_cast<size_t>(section) >= columns_.size()) return {};
    if (role == Qt::DisplayRole) return columns_[static_cast<size_t>(section)].title;
    return {};
}

}  // namespace tarnwick::ui
