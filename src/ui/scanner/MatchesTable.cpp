/*
 * Shows the matches model through a sorting and filtering proxy, so every action turns the view's
 * row back into a row of the source model before it reads a match. Which row is current comes from
 * the current index, or else the first selected row. The four actions are enabled only while such
 * a row exists, rechecked whenever the current index changes and after the proxy resets or relays
 * out. Hashing for Copy SHA-256 runs on the background queue; its result returns on the main queue
 * and reaches the table only while the table still exists, then goes to the clipboard or out as a
 * failure signal.
 */
#include "ui/scanner/MatchesTable.h"

#include "platform/BackgroundQueue.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/Sha256.h"
#include "ui/scanner/MatchesTableModel.h"
#include "ui/scanner/ScanTableStyle.h"
#include "ui/scanner/ScanTextCellDelegate.h"
#include "ui/theme/FileManager.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace tarnwick::ui {

MatchesTable::MatchesTable(QWidget* parent)
    : QTableView(parent), model_(new MatchesTableModel(this)), shown_(new QSortFilterProxyModel(this)) {
    setObjectName(QStringLiteral("yaraScanDetailsTableView"));
    setAccessibleName(tr("Matches"));
    setAccessibleDescription(tr("Double-click a match to show its file"));
    shown_->setSourceModel(model_);
    // Column -1 makes the filter test every column, so a row passes when its rule or its file
    // contains the text.
    shown_->setFilterKeyColumn(-1);
    shown_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    shown_->setSortCaseSensitivity(Qt::CaseInsensitive);
    setModel(shown_);
    styleScanTable(this, rowHeight);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Other cells elide at the right; file paths elide in the middle, so both the start of the
    // path and its file name stay visible.
    setItemDelegate(new ScanTextCellDelegate(Qt::ElideRight, rowHeight, this));
    setItemDelegateForColumn(MatchesTableModel::filePathColumn,
                             new ScanTextCellDelegate(Qt::ElideMiddle, rowHeight, this));
    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(MatchesTableModel::ruleNameColumn, 240);
    // The engine's order until a header is clicked.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's sort indicator, so the indicator is set to -1
    // first; that keeps the source order.
    setSortingEnabled(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setToolTip(tr("Click to sort by rule or by file"));

    // Each action becomes one of the view's own actions, and the ActionsContextMenu policy set
    // below lists those actions as the context menu.
    const auto addAction = [this](const QString& text, const QString& name, auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        QTableView::addAction(action);
        return action;
    };
    copyAction_ = addAction(tr("Copy"), QStringLiteral("copyMatchesAction"), &MatchesTable::copySelectedRows);
    // Shown in the menu; the key itself is taken in keyPressEvent, before the view's own copy.
    copyAction_->setShortcut(QKeySequence::Copy);
    // Limited to the table, so the shortcut fires only while the table has focus.
    copyAction_->setShortcutContext(Qt::WidgetShortcut);
    showInFolderAction_ = addAction(tr("Show in Folder"), QStringLiteral("showInFolderAction"), [this] {
        // When there is no current match, index(-1, 0) is invalid, maps to an invalid proxy index,
        // and revealRow does nothing.
        revealRow(shown_->mapFromSource(model_->index(currentMatchRow(), 0)));
    });
    copyPathAction_ = addAction(tr("Copy Path"), QStringLiteral("copyPathAction"), &MatchesTable::copyCurrentPath);
    copySha256Action_ =
        addAction(tr("Copy SHA-256"), QStringLiteral("copySha256Action"), &MatchesTable::copyCurrentSha256);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The model starts with no record, so every action starts disabled.
    updateActions();

    // activated hands over a proxy index; revealRow maps it to the source itself.
    connect(this, &QAbstractItemView::activated, this, &MatchesTable::revealRow);
    // A reset or relayout of the proxy from filtering or sorting can change which row is current,
    // so the enabled state is recomputed then as well.
    connect(shown_, &QAbstractItemModel::modelReset, this, &MatchesTable::updateActions);
    connect(shown_, &QAbstractItemModel::layoutChanged, this, &MatchesTable::updateActions);
}

// The text is matched as a fixed string, not as a pattern, and case is ignored. An empty text lets
// every row through.
void MatchesTable::setFilterText(const QString& text) { shown_->setFilterFixedString(text); }

int MatchesTable::currentMatchRow() const {
    QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    if (!current.isValid()) {
        // Falls back to the selection when there is no current index, for example after the proxy
        // has reset.
        const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
        current = rows.isEmpty() ? QModelIndex() : rows.first();
    }
    if (!current.isValid()) return -1;
    const QModelIndex source = shown_->mapToSource(current);
    // Example: with a filter that shows only source rows 3 and 7, proxy row 1 maps to 7. A row
    // past the model's end gives -1.
    return source.isValid() && source.row() < model_->rowCount() ? source.row() : -1;
}

QString MatchesTable::selectedRowsText() const {
    QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    // selectedRows comes back in the order the rows were selected, so the rows are sorted by proxy
    // row to match their order on screen.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex& row : rows) {
        // Read through the proxy, so each line holds the text as it is shown.
        text += shown_->index(row.row(), MatchesTableModel::ruleNameColumn).data().toString();
        text += QLatin1Char('\t');
        text += shown_->index(row.row(), MatchesTableModel::filePathColumn).data().toString();
        text += QLatin1Char('\n');
    }
    return text;
}

void MatchesTable::keyPressEvent(QKeyEvent* event) {
    // Taken here so the base view never handles the key itself; the selected rows are copied in
    // its place.
    if (event->matches(QKeySequence::Copy)) {
        copySelectedRows();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void MatchesTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    updateActions();
    // Sends the source row, or -1 when there is none.
    emit currentMatchChanged(currentMatchRow());
}

void MatchesTable::updateActions() {
    // setModel in the constructor already calls currentChanged, before any action exists. The last
    // action made is the one checked, so when it is set, all four are.
    if (!copySha256Action_) return;
    const bool any = currentMatchRow() >= 0;
    for (QAction* action : {copyAction_, showInFolderAction_, copyPathAction_, copySha256Action_})
        action->setEnabled(any);
}

void MatchesTable::revealRow(const QModelIndex& index) {
    const QModelIndex source = shown_->mapToSource(index);
    // Rejects an invalid index and a row the model no longer has.
    if (!source.isValid() || source.row() >= model_->rowCount()) return;
    // The record keeps the name's exact bytes, UTF-8 or not.
    revealInFileManager(QByteArray::fromStdString(model_->match(source.row()).filepath));
}

void MatchesTable::copySelectedRows() {
    const QString text = selectedRowsText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void MatchesTable::copyCurrentPath() {
    const int row = currentMatchRow();
    if (row < 0) return;
    // decodeName turns the local file name bytes into text for the clipboard.
    QGuiApplication::clipboard()->setText(QFile::decodeName(QByteArray::fromStdString(model_->match(row).filepath)));
}

void MatchesTable::copyCurrentSha256() {
    const int row = currentMatchRow();
    if (row < 0) return;
    // The path is copied by value, because the model can get another scan before the hash is
    // ready.
    const std::string path = model_->match(row).filepath;
    // Hashed on the background queue; the answer comes back on the main queue, to this table
    // while it lives.
    QPointer<MatchesTable> self(this);
    BackgroundQueue::async([self, path] {
        std::optional<std::string> hash = sha256OfFile(path);
        MainQueue::async([self, path, hash = std::move(hash)] {
            // The QPointer is null once the table is gone, and then the result is dropped.
            if (self) self->sha256Ready(QFile::decodeName(QByteArray::fromStdString(path)), hash);
        });
    });
}

void MatchesTable::sha256Ready(const QString& path, const std::optional<std::string>& hash) {
    // No value means the file could not be read. It is logged and reported, and the clipboard is
    // left as it was.
    if (!hash) {
        TW_LOG_INFO("SHA-256 of " + path.toStdString() + ": cannot be read");
        emit sha256Failed(path);
        return;
    }
    const QString hex = QString::fromStdString(*hash);
    QGuiApplication::clipboard()->setText(hex);
    emit sha256Copied(path, hex);
}

}  // namespace tarnwick::ui
