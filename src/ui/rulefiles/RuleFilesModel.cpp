/*
 * Serves the pane's file list from a vector snapshot: `data()` maps a row to one file and answers
 * the display, tool tip, accessible and two custom roles from it, with invalid or out-of-range
 * rows giving an empty variant.
 */
#include "ui/rulefiles/RuleFilesModel.h"

namespace tarnwick::ui {

QVariant RuleFilesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<size_t>(index.row()) >= files_.size()) return {};
    const YaraFile& file = files_[static_cast<size_t>(index.row())];
    const QString path = QString::fromStdString(file.filepath);
    const QString count = QString::number(file.rules.size());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case FilePathRole:
        return path;
    case Qt::AccessibleTextRole:
        // Exactly one rule reads "a.yar, 1 rule"; any other count reads "a.yar, 3 rules".
        return file.rules.size() == 1 ? tr("%1, 1 rule").arg(path) : tr("%1, %2 rules").arg(path, count);
    case RuleCountRole:
        return count;
    default:
        return {};
    }
}

void RuleFilesModel::setFiles(std::vector<YaraFile> files) {
    beginResetModel();
    files_ = std::move(files);
    endResetModel();
}

}  // namespace tarnwick::ui
