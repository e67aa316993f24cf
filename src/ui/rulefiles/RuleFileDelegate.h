#pragma once
// Draws one rule file of the rule-files pane: the number of rules it gave and its path, each
// after a label, the path wrapped over the lines the row has room for. A selected row is filled
// light grey.
#include <QFont>
#include <QStyledItemDelegate>

namespace tarnwick::ui {

class RuleFileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RuleFileDelegate(int rowHeight, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Whether selected rows are filled (on unless switched off).
    void setSelectionHighlighting(bool on) { highlight_ = on; }

    // The fill of a selected row.
    static QColor selectionColor();

private:
    int rowHeight_;
    QFont font_;
    bool highlight_ = true;
};

}  // namespace tarnwick::ui
