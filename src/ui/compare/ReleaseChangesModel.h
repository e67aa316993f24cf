#pragma once
// The changes between two XProtect releases as a table: one row per rule, plug-in, extension or
// Gatekeeper check added, removed or changed (and the Java minimum, when it changed), with its
// kind, change, name and details. The rows are one snapshot, swapped whole by `setComparison`;
// a rule's row gives its unified diff under `DiffRole`.
#include "diff/ReleaseDiff.h"
#include "diff/XProtectRelease.h"

#include <QAbstractTableModel>

#include <memory>
#include <string>
#include <vector>

namespace tarnwick::ui {

struct ReleaseChange {
    enum class Kind { rule, plugin, extension, gkCheck, javaMinimum };
    enum class Change { added, removed, changed };
    Kind kind;
    Change change;
    std::string name;
    std::string details;
    // A rule's RAW text before and after (empty on the side where it is missing).
    std::string before;
    std::string after;
};

// The rows of a comparison: rules, plug-ins, extensions, Gatekeeper checks, the Java minimum; in
// each, added, removed, then changed.
std::vector<ReleaseChange> releaseChanges(const ReleaseDiff& diff);

class ReleaseChangesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { KindColumn, ChangeColumn, NameColumn, DetailsColumn, ColumnCount };
    enum Role { DiffRole = Qt::UserRole + 1 };

    explicit ReleaseChangesModel(QObject* parent = nullptr);

    void setChanges(std::shared_ptr<const std::vector<ReleaseChange>> changes);
    const ReleaseChange* change(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString kindText(ReleaseChange::Kind kind);
    static QString changeText(ReleaseChange::Change change);

private:
    std::shared_ptr<const std::vector<ReleaseChange>> changes_;
};

}  // namespace tarnwick::ui
