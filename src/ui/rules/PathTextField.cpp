/*
 * Shows a path in a selectable plain-text label and keeps the whole path in path_. The label
 * elides the path in the middle again each time its width changes.
 */
#include "ui/rules/PathTextField.h"

#include <QResizeEvent>

#include <algorithm>

namespace tarnwick::ui {

PathTextField::PathTextField(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void PathTextField::setPath(const QString& path) {
    path_ = path;
    setToolTip(path);
    setAccessibleDescription(path);
    showFitting();
    updateGeometry();
}

// Width 0, so a layout may shrink the field as far as it needs to; the elision keeps the text
// fitting.
QSize PathTextField::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize PathTextField::sizeHint() const {
    return {fontMetrics().horizontalAdvance(path_), QLabel::sizeHint().height()};
}

void PathTextField::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // A height change doesn't alter which text fits, so only a width change elides again.
    if (event->oldSize().width() != event->size().width()) showFitting();
}

void PathTextField::showFitting() {
    const int room = std::max(0, contentsRect().width());
    setText(fontMetrics().elidedText(path_, Qt::ElideMiddle, room));
}

}  // namespace tarnwick::ui
