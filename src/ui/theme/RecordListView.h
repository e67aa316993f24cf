#pragma once
// The list beside a panel's detail: one column of record rows drawn by `RecordCellDelegate`, one
// row selected at a time, by mouse or keyboard. A row the user selects is announced through
// `rowChosen`; a row the program selects (`selectRowQuietly`) is not.
#include <QListView>

namespace tarnwick::ui {

class RecordCellDelegate;

class RecordListView : public QListView {
    Q_OBJECT
public:
    RecordListView(int rowHeight, QWidget* parent = nullptr);

    // Selects the row without announcing it; nothing for a row outside the list.
    void selectRowQuietly(int row);
    // The selected row, -1 for none.
    int selectedRow() const;
    RecordCellDelegate* cellDelegate() const { return delegate_; }

signals:
    void rowChosen(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    RecordCellDelegate* delegate_;
    bool quiet_ = false;
};

}  // namespace tarnwick::ui
