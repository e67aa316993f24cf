#pragma once
// Draws the cells of the installed tables: one line of plain text in the theme's table font, a
// long text shortened in its middle (so both the start of a path and its file name stay in view),
// the selected row in the theme's row-selection colour.
#include <QFont>
#include <QStyledItemDelegate>

namespace tarnwick::ui {

class InstalledCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit InstalledCellDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int rowHeight = 26;
    static constexpr int padding = 8;

private:
    QFont font_;
};

}  // namespace tarnwick::ui
