/*
 * Shows the matches of one scan as a table. Most cells elide at the right, but the file path
 * elides in the middle, so both its start and its file name stay visible. The rule column starts
 * 240 pixels wide and the last column stretches. Activating a row reveals that match's file in the
 * file manager.
 */
#include "ui/scanner/YaraScanDetailsTableView.h"

#include "ui/scanner/ScanTableStyle.h"
#include "ui/scanner/ScanTextCellDelegate.h"
#include "ui/scanner/YaraScanDetailsTableModel.h"
#include "ui/theme/FileManager.h"

#include <QFile>
#include <QHeaderView>

namespace tarnwick::ui {

YaraScanDetailsTableView::YaraScanDetailsTableView(QWidget* parent)
    : QTableView(parent), model_(new YaraScanDetailsTableModel(this)) {
    setObjectName(QStringLiteral("yaraScanDetailsTableView"));
    setAccessibleName(tr("Matches"));
    setAccessibleDescription(tr("Double-click a match to show its file"));
    setModel(model_);
    styleScanTable(this, rowHeight);
    setItemDelegate(new ScanTextCellDelegate(Qt::ElideRight, rowHeight, this));
    setItemDelegateForColumn(YaraScanDetailsTableModel::filePathColumn,
                             new ScanTextCellDelegate(Qt::ElideMiddle, rowHeight, this));
    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(YaraScanDetailsTableModel::ruleNameColumn, 240);

    // activated fires on whatever gesture the platform's style sets for it, such as a double-click
    // or Enter.
    connect(this, &QAbstractItemView::activated, this, &YaraScanDetailsTableView::revealRow);
}

void YaraScanDetailsTableView::revealRow(const QModelIndex& index) {
    // Drops indexes that are invalid or lie past the model's rows, so match() is only asked for a
    // row that exists.
    if (!index.isValid() || index.row() >= model_->rowCount()) return;
    // The stored path is a byte string. decodeName turns it into a QString using the local
    // file-name encoding.
    revealInFileManager(QFile::decodeName(QByteArray::fromStdString(model_->match(index.row()).filepath)));
}

}  // namespace tarnwick::ui
