#pragma once
// Draws one row of a record list (rules, blacklisted plug-ins and extensions, Gatekeeper checks):
// the position at the left, the name on the first line, the secondary text and the date at its
// right on the second. A selected row is filled with the theme's row-selection colour and shows
// the narrow selection box at its left edge; a marked row shows a dot at its right edge, both in
// the theme's selection-box colour. The texts come from the `RecordRole` roles of the model.
#include <QFont>
#include <QStyledItemDelegate>

namespace tarnwick::ui {

class RecordCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RecordCellDelegate(int rowHeight, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Whether selected rows are filled (on unless switched off).
    void setSelectionHighlighting(bool on) { highlight_ = on; }

    // Where the parts of a row of that rectangle are drawn.
    static QRect selectedBoxRect(const QRect& row);
    static QRect markerRect(const QRect& row);

private:
    int rowHeight_;
    QFont primary_;
    QFont secondary_;
    bool highlight_ = true;
};

}  // namespace tarnwick::ui
