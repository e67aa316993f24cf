/*
 * Answers each role from a RecordCell built by `cell()` on every call, after rejecting indexes
 * outside the list. Unknown roles and empty tool tips give an invalid QVariant.
 */
#include "ui/theme/RecordListModel.h"

namespace tarnwick::ui {

QVariant RecordListModelBase::data(const QModelIndex& index, int role) const {
    // The range check comes first because `cell()` requires a row inside the list.
    if (!index.isValid() || index.row() < 0 || static_cast<size_t>(index.row()) >= size()) return {};
    const RecordCell row = cell(static_cast<size_t>(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.name;
    case Qt::ToolTipRole:
        // An invalid QVariant makes the view show no tool tip at all rather than an empty one.
        return row.toolTip.isEmpty() ? QVariant() : QVariant(row.toolTip);
    case IndexRole:
        return row.index;
    case NameRole:
        return row.name;
    case DateRole:
        return row.date;
    case SecondaryRole:
        return row.secondary;
    case MarkedRole:
        return row.marked;
    default:
        return {};
    }
}

}  // namespace tarnwick::ui
