/*
 * Shows the configured sidebar rows as a single-column list, in a model the view owns, painted by
 * the row delegate at the configured height. Rows are set with setSidebarRows but only appear
 * after reloadData, which also sets a minimum height that fits all of them. Every way of choosing
 * a row goes through willSelectRow, which logs and emits rowChosen.
 */
#include "ui/SideBarTableView.h"

#include "platform/Log.h"
#include "ui/SideBarCellDelegate.h"
#include "ui/SideBarRowsModel.h"
#include "ui/theme/FontSubstitution.h"
#include "ui/theme/ThemeValues.h"

#include <QApplication>
#include <QMouseEvent>

namespace tarnwick::ui {

SideBarTableView::SideBarTableView(const SideBarConfiguration& sidebar, QWidget* parent)
    : QListView(parent), rowsModel_(new SideBarRowsModel(this)) {
    // Uses the configured sidebar font if one is set, otherwise the application's font.
    QFont font = sidebar.sidebarFont ? themeFont(*sidebar.sidebarFont) : QApplication::font();
    rowHeight_ = static_cast<int>(sidebar.rowHeight);
    delegate_ = new SideBarCellDelegate(rowHeight_, font, this);
    setModel(rowsModel_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows are never scrolled: the list is as tall as all of them.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, themeColor(&Theme::sidebarBackgroundColor));
    colours.setColor(QPalette::Window, themeColor(&Theme::sidebarBackgroundColor));
    setPalette(colours);
    viewport()->setAutoFillBackground(true);
}

void SideBarTableView::setSidebarRows(std::optional<std::vector<SideBarItem>> rows) { sidebar_rows = std::move(rows); }

void SideBarTableView::reloadData() {
    rowsModel_->setRows(sidebar_rows.value_or(std::vector<SideBarItem>{}));
    // Tall enough for every row without scrolling: 5 rows of 70 with no frame need 350.
    setMinimumHeight(rowsModel_->rowCount() * rowHeight_ + 2 * frameWidth());
}

void SideBarTableView::selectRow(int row) {
    // Out-of-range rows are ignored, including any row when the list is empty.
    if (row < 0 || row >= rowsModel_->rowCount()) return;
    setCurrentIndex(rowsModel_->index(row));
}

int SideBarTableView::selectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // Returns -1 when nothing is selected.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void SideBarTableView::willSelectRow(int row) {
    TW_LOG_INFO("Sidebar selection");
    emit rowChosen(row);
}

void SideBarTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Only a move to a different row is announced, and the signal goes out before the base class
    // updates the view.
    if (current.isValid() && current.row() != previous.row()) willSelectRow(current.row());
    QListView::currentChanged(current, previous);
}

void SideBarTableView::mousePressEvent(QMouseEvent* event) {
    // Choosing the selected row again announces it again.
    const QModelIndex at = indexAt(event->position().toPoint());
    // A press on the current row leaves the current index unchanged, so currentChanged would stay
    // silent; the choice is announced here instead, before the base handling.
    if (at.isValid() && at == currentIndex()) willSelectRow(at.row());
    QListView::mousePressEvent(event);
}

}  // namespace tarnwick::ui
