/*
 * Draws and sizes the cells of the installed tables in the theme's table font, with a fixed row
 * height and horizontal padding.
 */
#include "ui/lists/InstalledCellDelegate.h"

#include "ui/theme/ThemeValues.h"

#include <QPainter>

namespace tarnwick::ui {

InstalledCellDelegate::InstalledCellDelegate(QObject* parent)
    : QStyledItemDelegate(parent), font_(themeFont(&Theme::defaultTableTextFont)) {}

QSize InstalledCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const QFontMetrics metrics(font_);
    // Width is the text's advance plus padding on both sides, and height is always rowHeight, so a
    // 100-pixel text asks for 116 by 26.
    return {metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 2 * padding, rowHeight};
}

void InstalledCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // Saving and restoring keeps the font and pen changes below from leaking into the painter's
    // next use.
    painter->save();
    const QRect cell = option.rect;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, themeColor(&Theme::secondaryRowSelectionColor));
    painter->setFont(font_);
    painter->setPen(themeColor(&Theme::defaultTextColor));
    const QRect text = cell.adjusted(padding, 0, -padding, 0);
    const QFontMetrics metrics(font_);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width()));
    painter->setPen(QPen(themeColor(&Theme::secondaryTitleBoxColor), 1));
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

}  // namespace tarnwick::ui
