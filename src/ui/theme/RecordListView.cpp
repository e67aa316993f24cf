#include "ui/theme/RecordListView.h"

#include "ui/theme/RecordCellDelegate.h"
#include "ui/theme/ThemeValues.h"

namespace tarnwick::ui {

RecordListView::RecordListView(int rowHeight, QWidget* parent)
    : RecordListView(new RecordCellDelegate(rowHeight), parent) {}

RecordListView::RecordListView(QStyledItemDelegate* delegate, QWidget* parent) : QListView(parent) {
    delegate->setParent(this);
    setItemDelegate(delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every row has the same height, so long lists lay out without asking each row.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, themeColor(&Theme::secondBoxColor));
    colours.setColor(QPalette::Text, themeColor(&Theme::defaultTextColor));
    setPalette(colours);
}

void RecordListView::selectRowQuietly(int row) {
    if (!model() || row < 0 || row >= model()->rowCount()) return;
    quiet_ = true;
    setCurrentIndex(model()->index(row, 0));
    quiet_ = false;
}

int RecordListView::selectedRow() const {
    if (!selectionModel()) return -1;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void RecordListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    if (!quiet_ && current.isValid()) emit rowChosen(current.row());
}

}  // namespace tarnwick::ui
