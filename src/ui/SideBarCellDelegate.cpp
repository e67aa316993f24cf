/*
 * Paints each sidebar row at a fixed height. It fills the cell when highlighting is on and the row
 * is selected, then draws the icon centred above the name, or the name alone centred when there is
 * no icon, plus a dotted focus frame when one is due.
 */
#include "ui/SideBarCellDelegate.h"

#include "ui/theme/ThemeValues.h"

#include <QIcon>
#include <QPainter>

namespace tarnwick::ui {

namespace {
constexpr int imageSize = 32;
}

SideBarCellDelegate::SideBarCellDelegate(int rowHeight, QFont font, QObject* parent)
    : QStyledItemDelegate(parent), rowHeight_(rowHeight), font_(std::move(font)) {}

QSize SideBarCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Every row is the same height, at whatever width the view offers.
    return {option.rect.width(), rowHeight_};
}

void SideBarCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect;
    if (highlight_ && (option.state & QStyle::State_Selected))
        painter->fillRect(cell, themeColor(&Theme::sidebarRowSelectionColor));

    const QString name = index.data(Qt::DisplayRole).toString();
    const QVariant decoration = index.data(Qt::DecorationRole);
    const QFontMetrics metrics(font_);
    painter->setFont(font_);
    painter->setPen(themeColor(&Theme::sidebarTextColor));
    if (decoration.canConvert<QIcon>() && !decoration.value<QIcon>().isNull()) {
        const int gap = 8;
        const int total = imageSize + gap + metrics.height();
        // Icon, 8-pixel gap and text line are centred as one block: in an 80-pixel cell with a
        // 16-pixel font, the block is 56 tall, so the icon starts 12 down and the text 52 down.
        const int top = cell.top() + (cell.height() - total) / 2;
        // center().x() rounds down, so the +1 places a 200-wide cell's icon at 84..115, centred on
        // the cell's true middle.
        const QRect imageRect(cell.center().x() - imageSize / 2 + 1, top, imageSize, imageSize);
        decoration.value<QIcon>().paint(painter, imageRect);
        painter->drawText(QRect(cell.left(), top + imageSize + gap, cell.width(), metrics.height()),
                          Qt::AlignHCenter | Qt::AlignTop, name);
    } else {
        painter->drawText(cell, Qt::AlignCenter, name);
    }
    if (showsFocusFrame(option)) {
        painter->setPen(QPen(themeColor(&Theme::sidebarTextColor), 1, Qt::DotLine));
        // A 1-pixel pen draws one pixel past the rectangle's right and bottom, so insets of 2 and
        // 3 leave the frame 2 pixels in on every side.
        painter->drawRect(cell.adjusted(2, 2, -3, -3));
    }
    painter->restore();
}

}  // namespace tarnwick::ui
