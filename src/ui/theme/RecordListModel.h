#pragma once
// A list of records as a Qt list model: it holds one snapshot of a core list (the rules, the
// blacklisted plug-ins, ...) and answers each row's texts from it through a function of the
// panel's. A refresh swaps the snapshot in one reset; `data()` only reads it, so painting never
// copies the list.
//
// Roles: Qt::DisplayRole (and the accessible text) is the row's name, what screen readers read
// and copying takes; the `RecordRole` roles carry the texts the cell delegate paints.
#include <QAbstractListModel>
#include <QString>

#include <functional>
#include <vector>

namespace tarnwick::ui {

// What one row of a record list shows.
struct RecordCell {
    QString index;      // position from 1
    QString name;       // the first line, bold
    QString date;       // right of the name
    QString secondary;  // the second line
    bool marked = false;  // drawn with the marker at the right edge (e.g. "installed here")
    QString toolTip;      // shown over the row; empty for none
};

enum RecordRole {
    IndexRole = Qt::UserRole + 1,
    NameRole,
    DateRole,
    SecondaryRole,
    MarkedRole,
};

// The untyped half, so that views and delegates need not know the record type.
class RecordListModelBase : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    // The row's texts; the row is inside the list.
    virtual RecordCell cell(size_t row) const = 0;
    virtual size_t size() const = 0;
};

template <class T>
class RecordListModel : public RecordListModelBase {
public:
    using CellFunction = std::function<RecordCell(size_t row, const T& record)>;

    RecordListModel(CellFunction cellOf, QObject* parent = nullptr)
        : RecordListModelBase(parent), cellOf_(std::move(cellOf)) {}

    // Replaces the snapshot; views keep nothing of the old one.
    void setRecords(std::vector<T> records) {
        beginResetModel();
        records_ = std::move(records);
        endResetModel();
    }
    const std::vector<T>& records() const { return records_; }

    // Changes one record in place and redraws its row alone.
    void replaceRecord(size_t row, T record) {
        if (row >= records_.size()) return;
        records_[row] = std::move(record);
        const QModelIndex changed = index(static_cast<int>(row));
        emit dataChanged(changed, changed);
    }

    RecordCell cell(size_t row) const override { return cellOf_(row, records_[row]); }
    size_t size() const override { return records_.size(); }

private:
    CellFunction cellOf_;
    std::vector<T> records_;
};

}  // namespace tarnwick::ui
