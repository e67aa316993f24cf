#include "ui/theme/Popover.h"

#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwick::ui {

Popover::Popover(QWidget* content, QSize contentSize, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), content_(content) {
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    content->setVisible(true);
    layout->addWidget(content);
    // The width is the content's; the height grows past the content height when the content's
    // layout needs more.
    setFixedWidth(contentSize.width());
    resize(contentSize);
    contentHeight_ = contentSize.height();
}

void Popover::showRelativeTo(QWidget* anchor, Edge edge) {
    const QRect bounds(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QPoint at = edge == Edge::maxX ? QPoint(bounds.right() + 1, bounds.center().y() - height() / 2)
                                   : QPoint(bounds.center().x() - width() / 2, bounds.bottom() + 1);
    if (QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(at);
    show();
    // Once laid out at its width, text that wraps has told how tall it is: no taller than that.
    QTimer::singleShot(0, this, [this] { resize(width(), std::max(contentHeight_, minimumSizeHint().height())); });
    raise();
    activateWindow();
}

}  // namespace tarnwick::ui
