#pragma once
// A one-line label that never needs the width of its whole text: when it is given less, the text
// is drawn cut with "…" and the whole text becomes its tool tip. Its text, and so what screen
// readers and tests read, is always the whole text.
#include <QLabel>

namespace tarnwick::ui {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr, Qt::TextElideMode mode = Qt::ElideRight);

    // The text as it is drawn at the label's present width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Gives the label the whole text as tool tip while it is cut, and none while it is whole.
    void updateToolTip();

    Qt::TextElideMode mode_;
    QString toolTipGiven_;  // the tool tip this label set, so one set from outside is left alone
};

}  // namespace tarnwick::ui
