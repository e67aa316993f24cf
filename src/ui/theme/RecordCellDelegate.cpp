/*
 * Paints record rows in fixed columns: a 4-pixel selection box, a 40-pixel index column, and then
 * the name and the second line. The texts stop at a right edge that moves left when a marker dot
 * is drawn. The same constants drive the static `selectedBoxRect` and `markerRect`, so other code
 * gets the rectangles that paint uses. Every row is `rowHeight_` tall, whatever its content.
 */
#include "ui/theme/RecordCellDelegate.h"

#include "ui/theme/RecordListModel.h"
#include "ui/theme/ThemeValues.h"

#include <QPainter>

namespace tarnwick::ui {
namespace {
constexpr int boxWidth = 4;
constexpr int indexWidth = 40;
// `margin` is both the gap at the right edge and the gap between the date and the secondary text.
constexpr int margin = 10;
constexpr int markerSize = 8;
}  // namespace

RecordCellDelegate::RecordCellDelegate(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent),
      rowHeight_(rowHeight),
      primary_(themeFont(&Theme::defaultTableCellPrimaryFont)),
      secondary_(themeFont(&Theme::defaultTableCellSecondaryFont)) {}

QSize RecordCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The width follows the view; the height is constant, as the view's uniform item sizes expect.
    return {option.rect.width(), rowHeight_};
}

QRect RecordCellDelegate::selectedBoxRect(const QRect& row) { return {row.left(), row.top(), boxWidth, row.height()}; }

QRect RecordCellDelegate::markerRect(const QRect& row) {
    // Example: a row from x 0 to 299, 40 pixels high, gives x = 299 - 10 - 8 + 1 = 282 and y = 16,
    // so the 8-pixel dot ends 10 pixels before the edge.
    return {row.right() - margin - markerSize + 1, row.top() + (row.height() - markerSize) / 2, markerSize, markerSize};
}

void RecordCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // save and restore keep the pen, font and brush set here from leaking into the view's other
    // drawing.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // The row fill can be switched off, but a selected row always gets its left box.
    if (highlight_ && selected) painter->fillRect(row, themeColor(&Theme::secondaryRowSelectionColor));
    if (selected) painter->fillRect(selectedBoxRect(row), themeColor(&Theme::secondaryRowSelectionLeftBoxColor));

    const bool marked = index.data(MarkedRole).toBool();
    // Example: with the right edge at 299, a marked row's text stops at 299 - 10 - 18 = 271, and
    // an unmarked row's at 289.
    const int right = row.right() - margin - (marked ? markerSize + margin : 0);
    const QColor text = themeColor(&Theme::defaultTextColor);
    const QColor label = themeColor(&Theme::defaultLabelTextColor);
    const int half = row.height() / 2;

    painter->setFont(primary_);
    painter->setPen(label);
    const QRect indexRect(row.left() + boxWidth, row.top(), indexWidth, row.height());
    painter->drawText(indexRect, Qt::AlignCenter, index.data(IndexRole).toString());

    // The name has the first line to itself; the date sits at the right of the second, so that
    // long rule names keep their room in a narrow list.
    const int left = indexRect.right() + 1;
    const QFontMetrics primaryMetrics(primary_);
    const QString date = index.data(DateRole).toString();
    const QString secondary = index.data(SecondaryRole).toString();
    // A record with nothing for the second line has the name alone, in the middle of its row.
    const bool oneLine = date.isEmpty() && secondary.isEmpty();
    // For a 40-pixel row, the name's rect runs from 4 to 20, bottom-aligned so that it sits just
    // above the second line.
    const QRect nameRect = oneLine ? QRect(left, row.top(), std::max(0, right - left), row.height())
                                   : QRect(left, row.top() + 4, std::max(0, right - left), half - 4);
    painter->setPen(text);
    painter->drawText(nameRect, Qt::AlignLeft | (oneLine ? Qt::AlignVCenter : Qt::AlignBottom),
                      primaryMetrics.elidedText(index.data(NameRole).toString(), Qt::ElideRight, nameRect.width()));

    painter->setFont(secondary_);
    const QFontMetrics secondaryMetrics(secondary_);
    const int dateWidth = date.isEmpty() ? 0 : secondaryMetrics.horizontalAdvance(date);
    // For a 40-pixel row, the second line starts 22 pixels down and is 14 pixels high.
    const QRect secondRect(left, row.top() + half + 2, std::max(0, right - left), half - 6);
    if (!date.isEmpty()) {
        painter->setPen(text);
        painter->drawText(secondRect, Qt::AlignRight | Qt::AlignTop, date);
    }
    // The secondary text leaves room for the date plus a margin: a width of 200 with a 60-pixel
    // date leaves 130. With no date it keeps the full width.
    const int secondWidth = std::max(0, secondRect.width() - (dateWidth ? dateWidth + margin : 0));
    painter->setPen(label);
    painter->drawText(QRect(secondRect.left(), secondRect.top(), secondWidth, secondRect.height()),
                      Qt::AlignLeft | Qt::AlignTop,
                      secondaryMetrics.elidedText(secondary, Qt::ElideRight, secondWidth));

    if (marked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(themeColor(&Theme::secondaryRowSelectionLeftBoxColor));
        painter->drawEllipse(markerRect(row));
    }

    // Rows are told apart by a hairline, as in the other lists of the window.
    painter->setPen(QPen(themeColor(&Theme::secondaryTitleBoxColor), 1));
    // The hairline lies on the row's bottom pixel row.
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    if (showsFocusFrame(option)) {
        painter->setPen(QPen(label, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        // The focus rect starts to the right of the selection box.
        painter->drawRect(row.adjusted(boxWidth + 1, 1, -2, -2));
    }
    painter->restore();
}

}  // namespace tarnwick::ui
