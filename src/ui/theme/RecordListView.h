#pragma once
// The list beside a panel's detail: one column of record rows drawn by `RecordCellDelegate` (or
// a delegate of the list's own), one row selected at a time, by mouse or keyboard. A row the user selects is announced through
// `rowChosen`; a row the program selects (`selectRowQuietly`) is not. An empty list may say why
// in its middle (`setPlaceholderText`).
#include <QListView>

class QLabel;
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

    // The words shown in the middle of the list while it has no rows; none for empty text.
    void setPlaceholderText(const QString& text);
    QString placeholderText() const;
    // Whether the words are shown now.
    bool placeholderShown() const;

    void setModel(QAbstractItemModel* model) override;

signals:
    void rowChosen(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePlaceholder();

    bool quiet_ = false;
    // A label rather than painted text, so that screen readers read it too.
    QLabel* placeholder_ = nullptr;
};

}  // namespace tarnwick::ui
