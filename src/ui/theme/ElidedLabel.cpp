/*
 * Draws a one-line QLabel's text cut to fit its width, and keeps the whole text as its tool tip
 * while it is cut. `shownText` elides against the contents width less both margins, and
 * `paintEvent` draws that string in place of QLabel's own drawing. Paint, resize and font changes
 * all refresh the tool tip through `updateToolTip`, which records in `toolTipGiven_` the tip it
 * set so it can tell its own tip from one set elsewhere.
 */
#include "ui/theme/ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace tarnwick::ui {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent, Qt::TextElideMode mode)
    : QLabel(text, parent), mode_(mode) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString ElidedLabel::shownText() const {
    // The width is clamped at zero so that margins wider than the contents rect never hand
    // `elidedText` a negative width.
    return fontMetrics().elidedText(text(), mode_, std::max(0, contentsRect().width() - 2 * margin()));
}

QSize ElidedLabel::minimumSizeHint() const {
    // Room for the ellipsis alone; the height of one line.
    const int margins = 2 * margin() + width() - contentsRect().width();
    // The frame (widget width less contents width) and both text margins are added, so the
    // ellipsis itself gets its full advance.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    updateToolTip();
    QPainter painter(this);
    drawFrame(&painter);
    // Insetting by the margin on every side gives exactly the width `shownText` elided for.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // visualAlignment mirrors left and right alignment under a right-to-left layout.
    const int align = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&painter, area, align, palette(), isEnabled(), shownText(), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateToolTip();
}

void ElidedLabel::updateToolTip() {
    // A tool tip someone else set stays.
    if (!toolTip().isEmpty() && toolTip() != toolTipGiven_) return;
    // While the text fits this sets an empty tip, which clears a tip this label set earlier.
    toolTipGiven_ = isElided() ? text() : QString();
    setToolTip(toolTipGiven_);
}

}  // namespace tarnwick::ui
