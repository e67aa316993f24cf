#pragma once
// Draws the result cell of the scans table: the result dot named by the model's image role
// ("empty_dot" while running, "red_dot" with matches, "error_dot" for a scan that did not run
// whole, "green_dot" for a clean one), centred on the row's background.
#include <QStyledItemDelegate>

namespace tarnwick::ui {

class ScanResultImageDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int imageSize = 12;

    ScanResultImageDelegate(int rowHeight, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setSelectionHighlighting(bool on) { highlight_ = on; }

private:
    int rowHeight_;
    bool highlight_ = true;
};

}  // namespace tarnwick::ui
