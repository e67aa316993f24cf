#include "ui/scanner/MatchesTable.h"

#include "ui/scanner/ScanTableStyle.h"
#include "ui/scanner/ScanTextCellDelegate.h"
#include "ui/scanner/MatchesTableModel.h"
#include "ui/theme/FileManager.h"

#include <QFile>
#include <QHeaderView>

namespace tarnwick::ui {

MatchesTable::MatchesTable(QWidget* parent)
    : QTableView(parent), model_(new MatchesTableModel(this)) {
    setObjectName(QStringLiteral("yaraScanDetailsTableView"));
    setAccessibleName(tr("Matches"));
    setAccessibleDescription(tr("Double-click a match to show its file"));
    setModel(model_);
    styleScanTable(this, rowHeight);
    setItemDelegate(new ScanTextCellDelegate(Qt::ElideRight, rowHeight, this));
    setItemDelegateForColumn(MatchesTableModel::filePathColumn,
                             new ScanTextCellDelegate(Qt::ElideMiddle, rowHeight, this));
    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(MatchesTableModel::ruleNameColumn, 240);

    connect(this, &QAbstractItemView::activated, this, &MatchesTable::revealRow);
}

void MatchesTable::revealRow(const QModelIndex& index) {
    if (!index.isValid() || index.row() >= model_->rowCount()) return;
    // The record keeps the name's exact bytes, UTF-8 or not.
    revealInFileManager(QByteArray::fromStdString(model_->match(index.row()).filepath));
}

}  // namespace tarnwick::ui
