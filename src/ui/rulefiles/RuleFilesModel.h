#pragma once
// The rule files of the rules model as a Qt list model: one snapshot of the file list, swapped
// whole on each refresh; `data()` only reads it. The display text is the file's path; the roles
// carry what the file cell draws.
#include "yara/YaraFile.h"

#include <QAbstractListModel>

#include <vector>

namespace tarnwick::ui {

class RuleFilesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        FilePathRole = Qt::UserRole + 1,
        RuleCountRole,  // the number of rules the file gave, as decimal text
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(files_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;

    // Replaces the snapshot in one reset.
    void setFiles(std::vector<YaraFile> files);
    const std::vector<YaraFile>& files() const { return files_; }

private:
    std::vector<YaraFile> files_;
};

}  // namespace tarnwick::ui
