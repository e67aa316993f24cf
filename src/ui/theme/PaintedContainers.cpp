/*
 * Containers that paint one flat colour over their whole rect. `ColorBox` fills its rect on every
 * paint, and the other boxes are ColorBoxes with a theme colour or black. `makeTopBox` returns a
 * box 44 pixels high together with the horizontal layout that holds its content.
 */
#include "ui/theme/PaintedContainers.h"

#include "ui/theme/ThemeValues.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace tarnwick::ui {

ColorBox::ColorBox(const QColor& fill, QWidget* parent) : QWidget(parent), fill_(fill) {}

void ColorBox::setFill(const QColor& fill) {
    fill_ = fill;
    update();
}

// Children paint after their parent, so this fill lies beneath all content.
void ColorBox::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), fill_); }

TopBox makeTopBox(QWidget* parent, int spacing) {
    auto* box = new ColorBox(themeColor(&Theme::topBoxColor), parent);
    box->setObjectName(QStringLiteral("topBox"));
    // With margins of 6 above and below, the row's content gets 32 of the 44 pixels.
    box->setFixedHeight(44);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(spacing);
    return {box, row};
}

BackgroundColorStackView::BackgroundColorStackView(QWidget* parent) : ColorBox(Qt::black, parent) {}

SideBarStackView::SideBarStackView(QWidget* parent)
    : ColorBox(themeColor(&Theme::sidebarBackgroundColor), parent) {}

void SideBarStackView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The window system moves the window; when the window has no native handle or refuses the
        // move, the press falls through to the default handling.
        if (QWindow* handle = window()->windowHandle(); handle && handle->startSystemMove()) {
            event->accept();
            return;
        }
    }
    ColorBox::mousePressEvent(event);
}

}  // namespace tarnwick::ui
