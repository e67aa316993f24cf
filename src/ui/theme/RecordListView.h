#pragma once
// The list beside a panel's detail: one column of record rows drawn by `RecordCellDelegate` (or
// a delegate of the list's own), one row selected at a time, by mouse or keyboard. A row the user selects is announced through
// `rowChosen`; a row the program selects (`selectRowQuietly`) is not.
#include <QListView>

class QStyledItemDelegate;

namespace tarnwick::ui {


class RecordListView : public QListView {
    Q_OBJECT
public:
    RecordListView(int rowHeight, QWidget* parent = nullptr);
    // Rows drawn by `delegate`, which the list takes over.
    RecordListView(QStyledItemDelegate* delegate, QWidget* parent = nullptr);

    // Selects the row without announcing it; nothing for a row outside the list.
    void selectRowQuietly(int row);
    // The selected row, -1 for none.
    int selectedRow() const;

signals:
    void rowChosen(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool quiet_ = false;
};

}  // namespace tarnwick::ui
