/*
 * A single-selection list whose rows are drawn by a delegate. It emits `rowChosen` for current-row
 * changes that code did not make through `selectRowQuietly`. While the model has no rows it shows
 * a centred placeholder label over the viewport. `setModel` moves four model signals from the old
 * model to the new one, so `updatePlaceholder` follows resets, inserts, removes and layout
 * changes. `selectRowQuietly` sets `quiet_` around setCurrentIndex, so `currentChanged` stays
 * silent for rows chosen by code.
 */
#include "ui/theme/RecordListView.h"

#include "ui/theme/RecordCellDelegate.h"
#include "ui/theme/ThemeValues.h"

#include <QLabel>

namespace tarnwick::ui {

RecordListView::RecordListView(int rowHeight, QWidget* parent)
    : RecordListView(new RecordCellDelegate(rowHeight), parent) {}

RecordListView::RecordListView(QStyledItemDelegate* delegate, QWidget* parent) : QListView(parent) {
    // setItemDelegate does not take ownership, so parenting the delegate to the view ties its
    // lifetime to the view.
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
    // Base is the colour of the view's background behind the rows.
    colours.setColor(QPalette::Base, themeColor(&Theme::secondBoxColor));
    colours.setColor(QPalette::Text, themeColor(&Theme::defaultTextColor));
    setPalette(colours);
}

void RecordListView::selectRowQuietly(int row) {
    // With no model, or a row out of range, nothing happens.
    if (!model() || row < 0 || row >= model()->rowCount()) return;
    quiet_ = true;
    // currentChanged runs inside this call, while `quiet_` is still set, so it emits nothing.
    setCurrentIndex(model()->index(row, 0));
    quiet_ = false;
}

int RecordListView::selectedRow() const {
    if (!selectionModel()) return -1;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // Returns -1 when nothing is selected; single selection leaves at most one row to report.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void RecordListView::setPlaceholderText(const QString& text) {
    // The label is made on first use as a child of the viewport, so it covers the area where rows
    // are drawn.
    if (!placeholder_) {
        placeholder_ = new QLabel(viewport());
        placeholder_->setObjectName(QStringLiteral("placeholderTextField"));
        placeholder_->setAlignment(Qt::AlignCenter);
        placeholder_->setWordWrap(true);
        placeholder_->setMargin(12);
        placeholder_->setFont(themeFont(&Theme::defaultTextFont));
        setTextColour(placeholder_, themeColor(&Theme::defaultLabelTextColor));
        // Mouse events pass through the label to the list.
        placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // It stays hidden until updatePlaceholder finds the list empty.
        placeholder_->hide();
    }
    placeholder_->setText(text);
    placeholder_->setAccessibleName(text);
    updatePlaceholder();
}

QString RecordListView::placeholderText() const { return placeholder_ ? placeholder_->text() : QString(); }

bool RecordListView::placeholderShown() const { return placeholder_ && !placeholder_->isHidden(); }

void RecordListView::setModel(QAbstractItemModel* model) {
    // The old model's signals are cut so that a replaced model no longer drives the placeholder.
    if (QAbstractItemModel* old = this->model()) {
        disconnect(old, &QAbstractItemModel::modelReset, this, &RecordListView::updatePlaceholder);
        disconnect(old, &QAbstractItemModel::rowsInserted, this, &RecordListView::updatePlaceholder);
        disconnect(old, &QAbstractItemModel::rowsRemoved, this, &RecordListView::updatePlaceholder);
        disconnect(old, &QAbstractItemModel::layoutChanged, this, &RecordListView::updatePlaceholder);
    }
    QListView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &RecordListView::updatePlaceholder);
        connect(model, &QAbstractItemModel::rowsInserted, this, &RecordListView::updatePlaceholder);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &RecordListView::updatePlaceholder);
        connect(model, &QAbstractItemModel::layoutChanged, this, &RecordListView::updatePlaceholder);
    }
    // The placeholder is re-evaluated for the new model, including a null one.
    updatePlaceholder();
}

void RecordListView::updatePlaceholder() {
    // Until a placeholder text has been set there is nothing to show.
    if (!placeholder_) return;
    placeholder_->setGeometry(viewport()->rect());
    const bool empty = !model() || model()->rowCount() == 0;
    // An empty placeholder text stays hidden even over an empty list; with no model the list
    // counts as empty.
    placeholder_->setVisible(empty && !placeholder_->text().isEmpty());
}

void RecordListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The label is resized so it keeps covering the viewport as the view changes size.
    if (placeholder_) placeholder_->setGeometry(viewport()->rect());
}

void RecordListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    // A cleared current index emits nothing.
    if (!quiet_ && current.isValid()) emit rowChosen(current.row());
}

}  // namespace tarnwick::ui
