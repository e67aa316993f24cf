/*
 * Paints the scans table's result column. Each cell first gets the shared scan-row background,
 * then the icon that image() returns for the name in the model's image role, drawn centred as an
 * imageSize square. The size hint asks for that square plus 8 pixels on each side, at the fixed
 * row height.
 */
#include "ui/scanner/ScanResultImageDelegate.h"

#include "ui/scanner/ScanTextCellDelegate.h"
#include "ui/scanner/ScansTableModel.h"
#include "ui/theme/Images.h"

#include <QPainter>

namespace tarnwick::ui {

ScanResultImageDelegate::ScanResultImageDelegate(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

QSize ScanResultImageDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The width is 12 + 16 = 28 pixels. The height is whatever row height the delegate was given.
    return {imageSize + 16, rowHeight_};
}

void ScanResultImageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // Saving and restoring keeps the pen set by paintScanCellBackground from leaking into later
    // cells.
    painter->save();
    paintScanCellBackground(painter, option, highlight_);
    const QIcon dot = image(index.data(ScansTableModel::ImageNameRole).toString());
    // A name with no icon leaves the cell with only its background and hairline.
    if (!dot.isNull()) {
        // Halving the spare room centres the icon. For example, a 40-pixel-wide cell puts the left
        // edge at (40 − 12) / 2 = 14; odd remainders round down.
        const QRect box(option.rect.left() + (option.rect.width() - imageSize) / 2,
                        option.rect.top() + (option.rect.height() - imageSize) / 2, imageSize, imageSize);
        dot.paint(painter, box);
    }
    painter->restore();
}

}  // namespace tarnwick::ui
