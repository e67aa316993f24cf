/*
 * Draws the text cells of the scan tables, plus the row background that the result-image delegate
 * also uses. Each paint fills the selection colour when highlighting is on and the row is
 * selected, then draws the bottom hairline. After that it draws the display text in the theme's
 * table font, elided in the mode given at construction, inside the cell less 8 pixels of padding
 * on each side. widthFor and sizeHint report the unelided width plus that padding, so a column
 * sized from them shows its text whole.
 */
#include "ui/scanner/ScanTextCellDelegate.h"

#include "ui/theme/ThemeValues.h"

#include <QPainter>

#include <cmath>

namespace tarnwick::ui {
namespace {
constexpr int padding = 8;
}

// The selection fill appears only when highlight is true and the row is selected. The hairline
// along the rect's bottom edge is drawn on every cell.
void paintScanCellBackground(QPainter* painter, const QStyleOptionViewItem& option, bool highlight) {
    if (highlight && (option.state & QStyle::State_Selected))
        painter->fillRect(option.rect, themeColor(&Theme::secondaryRowSelectionColor));
    painter->setPen(QPen(themeColor(&Theme::secondaryTitleBoxColor), 1));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
}

ScanTextCellDelegate::ScanTextCellDelegate(Qt::TextElideMode elide, int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), elide_(elide), rowHeight_(rowHeight), font_(themeFont(&Theme::defaultTableTextFont)) {}

int ScanTextCellDelegate::widthFor(const QString& text) const {
    // Rounded up: elision compares the text's fractional width with the box.
    return static_cast<int>(std::ceil(QFontMetricsF(font_).horizontalAdvance(text))) + 2 * padding;
}

QSize ScanTextCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return {widthFor(index.data(Qt::DisplayRole).toString()), rowHeight_};
}

void ScanTextCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    paintScanCellBackground(painter, option, highlight_);
    const QRect box = option.rect.adjusted(padding, 0, -padding, 0);
    const QVariant aligned = index.data(Qt::TextAlignmentRole);
    // A cell whose model gives no alignment is left-aligned and vertically centred.
    const Qt::Alignment alignment =
        aligned.isValid() ? aligned.value<Qt::Alignment>() : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    painter->setFont(font_);
    painter->setPen(themeColor(&Theme::defaultTextColor));
    // Elision measures against the padded box, not the whole cell, so the text never runs into the
    // padding.
    const QString text = QFontMetrics(font_).elidedText(index.data(Qt::DisplayRole).toString(), elide_, box.width());
    // Single-line drawing keeps line breaks in the data from starting a second line in the
    // fixed-height row.
    painter->drawText(box, static_cast<int>(alignment) | Qt::TextSingleLine, text);
    painter->restore();
}

}  // namespace tarnwick::ui
