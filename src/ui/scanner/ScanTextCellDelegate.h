#pragma once
// Draws a text cell of the scans and matches tables: the cell's display text in the theme's table
// font, elided to fit (paths in the middle, so both the start and the file name stay), on the
// row's background. A selected row is filled with the theme's row-selection colour unless
// highlighting is off; rows are told apart by a hairline.
#include <QFont>
#include <QStyledItemDelegate>

namespace tarnwick::ui {

// The background of one cell of a scan table row: the selection fill and the row's hairline.
void paintScanCellBackground(QPainter* painter, const QStyleOptionViewItem& option, bool highlight);

class ScanTextCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ScanTextCellDelegate(Qt::TextElideMode elide, int rowHeight, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setSelectionHighlighting(bool on) { highlight_ = on; }

    // The width a cell needs to show the text whole.
    int widthFor(const QString& text) const;

private:
    Qt::TextElideMode elide_;
    int rowHeight_;
    QFont font_;
    bool highlight_ = true;
};

}  // namespace tarnwick::ui
