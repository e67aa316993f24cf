/*
 * Paints each rule-file row itself in one bold theme font, without the base delegate's painting.
 * The first line is "Rules:" with the count. The second is "File:" with the path, wrapped over as
 * many lines as the fixed row height leaves, the last of them elided. Both values start in one
 * column, just past the wider of the two labels. `paint` reads the two custom roles from the model
 * for each row.
 */
#include "ui/rulefiles/RuleFileDelegate.h"

#include "ui/rulefiles/RuleFilesModel.h"
#include "ui/theme/ColorConstructors.h"
#include "ui/theme/ThemeValues.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace tarnwick::ui {
namespace {
constexpr int margin = 12;
constexpr int gap = 6;

// Lays the text out in lines of `width`, breaking anywhere, at most `maxLines` of them; the last
// line shown ends in an ellipsis when text is left over.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    // A zero width, as from a row too narrow for its margins, or no room for lines gives no path
    // lines at all.
    if (width <= 0 || maxLines <= 0) return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line we have room for takes the rest, elided.
            const QString rest = text.mid(line.textStart());
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

}  // namespace

RuleFileDelegate::RuleFileDelegate(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), rowHeight_(rowHeight), font_(themeFont(&Theme::defaultBoldTextFont)) {}

QColor RuleFileDelegate::selectionColor() { return initWithRedGreenBlue(204, 204, 204); }

QSize RuleFileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight_};
}

void RuleFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // Saved here and restored at the end, so the pens, font and brush set below don't carry over
    // into the painting of other rows.
    painter->save();
    const QRect row = option.rect;
    // With highlighting off, a selected row gets no fill at all, because nothing else here paints
    // a background.
    if (highlight_ && (option.state & QStyle::State_Selected)) painter->fillRect(row, selectionColor());

    const QFontMetrics metrics(font_);
    painter->setFont(font_);
    const QColor label = themeColor(&Theme::defaultLabelTextColor);
    const QColor value = themeColor(&Theme::defaultTextColor);
    const QString countLabel = tr("Rules:");
    const QString pathLabel = tr("File:");
    const int labelWidth = std::max(metrics.horizontalAdvance(countLabel), metrics.horizontalAdvance(pathLabel)) + gap;
    const int left = row.left() + margin;
    const int valueLeft = left + labelWidth;
    const int valueWidth = std::max(0, row.right() - margin - valueLeft);
    const int lineHeight = metrics.lineSpacing();

    int y = row.top() + margin;
    painter->setPen(label);
    painter->drawText(QRect(left, y, labelWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, countLabel);
    painter->setPen(value);
    painter->drawText(QRect(valueLeft, y, valueWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(RuleFilesModel::RuleCountRole).toString());

    y += lineHeight + gap;
    painter->setPen(label);
    painter->drawText(QRect(left, y, labelWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, pathLabel);
    painter->setPen(value);
    // For a 100-pixel row at top 0 with 16-pixel lines, the path starts at y = 12 + 16 + 6 = 34,
    // so (99 − 6 − 34) / 16 = 3 lines. At least one line is always allowed.
    const int roomForLines = std::max(1, (row.bottom() - margin / 2 - y) / lineHeight);
    const QStringList lines =
        wrappedLines(index.data(RuleFilesModel::FilePathRole).toString(), font_, valueWidth, roomForLines);
    for (const QString& line : lines) {
        painter->drawText(QRect(valueLeft, y, valueWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }

    painter->setPen(QPen(themeColor(&Theme::secondaryTitleBoxColor), 1));
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    if (showsFocusFrame(option)) {
        painter->setPen(QPen(label, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(row.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}

}  // namespace tarnwick::ui
