/*
 * Paints a button whose on state is shown by colours animated between a resting set and an active
 * set. The colour, icon, glow and momentary setters all go through `animateColor`, which picks a
 * target colour for each key and hands it to `animateTo`. `animateTo` writes the end colour into
 * `current_` at once and runs one QVariantAnimation per key; the animation's frames overwrite
 * `current_` and repaint the button. The mouse handlers flip `on_` on press, on each crossing of
 * the edge while held, and on release for momentary buttons. Keyboard presses reach the same flips
 * through the pressed and released signals.
 */
#include "ui/theme/FlatButton.h"

#include "ui/theme/ThemeValues.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarnwick::ui {

FlatButton::FlatButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Every key gets a value up front, so the first animation has a start colour and paintEvent's
    // `current_.at` never misses.
    current_ = {{"backgroundColor", buttonColor_},
                {"borderColor", borderColor_},
                {"iconColor", iconColor_},
                {"alternateIconColor", Qt::transparent},
                {"shadowColor", Qt::transparent}};
    // The keyboard's press and release (space) go through QAbstractButton; show them too.
    connect(this, &QAbstractButton::pressed, this, [this] {
        // The guard leaves presses that happen while the mouse holds the button to
        // mousePressEvent, which does its own flipping.
        if (!mouseDown_) setOn(!on_);
    });
    connect(this, &QAbstractButton::released, this, [this] {
        // A toggle button keeps the state its press gave it; a momentary one flips back on
        // release.
        if (!mouseDown_ && momentary_) setOn(!on_);
    });
}

void FlatButton::setMomentary(bool momentary) {
    momentary_ = momentary;
    animateColor(on_);
}

void FlatButton::setOn(bool on) {
    // Setting the same state again returns early, so no animation restarts.
    if (on == on_) return;
    on_ = on;
    animateColor(on_);
}

void FlatButton::setGlow(double radius, float opacity) {
    glowRadius_ = radius;
    glowOpacity_ = opacity;
    animateColor(on_);
}

void FlatButton::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    // These settings change only geometry, not colours, so a repaint is enough.
    update();
}

void FlatButton::setBorderWidth(double width) {
    borderWidth_ = width;
    update();
}

void FlatButton::setAlternateIcon(const QIcon& icon) {
    alternateIcon_ = icon;
    animateColor(on_);
}

// `member` refers to one of the colour fields, so this one setter serves them all, and the change
// shows at once for the present state.
void FlatButton::setColour(QColor& member, const QColor& colour) {
    member = colour;
    animateColor(on_);
}

void FlatButton::animateColor(bool on) {
    // The duration depends on the direction of the change, in seconds.
    const double seconds = on ? onAnimationDuration : offAnimationDuration;
    animateTo("backgroundColor", on ? activeButtonColor_ : buttonColor_, seconds);
    animateTo("borderColor", on ? activeBorderColor_ : borderColor_, seconds);
    // With an alternate icon, turning on fades the main icon out and fades the alternate in at the
    // active colour; without one, the icon keeps `iconColor_` in both states.
    if (!alternateIcon_.isNull()) {
        animateTo("iconColor", on ? QColor(Qt::transparent) : iconColor_, seconds);
        animateTo("alternateIconColor", on ? activeIconColor_ : QColor(Qt::transparent), seconds);
    } else {
        animateTo("iconColor", iconColor_, seconds);
    }
    // The shadow animates only when both the glow radius and the glow opacity are above zero.
    if (glowRadius_ > 0 && glowOpacity_ > 0)
        animateTo("shadowColor", on ? activeIconColor_ : QColor(Qt::transparent), seconds);
    update();
}

void FlatButton::animateTo(const std::string& keyPath, const QColor& colour, double seconds) {
    // operator[] creates missing entries, so a key seen for the first time has a null animation
    // pointer.
    QColor& shown = current_[keyPath];
    QVariantAnimation*& animation = animations_[keyPath];
    // Any running animation on this key stops first, so two never run on one key at once.
    if (animation) animation->stop();
    if (shown == colour) return;
    // A duration of zero or less sets the colour with no animation.
    if (seconds <= 0) {
        shown = colour;
        return;
    }
    if (!animation) {
        // Each key gets one animation, created on first need, owned by the button and reused
        // afterwards.
        animation = new QVariantAnimation(this);
        connect(animation, &QVariantAnimation::valueChanged, this, [this, keyPath](const QVariant& value) {
            current_[keyPath] = value.value<QColor>();
            update();
        });
    }
    animation->setStartValue(shown);
    animation->setEndValue(colour);
    // Seconds become milliseconds, for example 0.25 gives 250.
    animation->setDuration(static_cast<int>(std::lround(seconds * 1000)));
    // The end value is what counts: set it now, so the state is right even before the frames run.
    shown = colour;
    animation->start();
}

QSize FlatButton::sizeHint() const {
    // An empty title is measured as "M", so a button with no text still gets one line of height.
    const QSize title = fontMetrics().size(Qt::TextSingleLine, text().isEmpty() ? QStringLiteral("M") : text());
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + 4;
    // Example: a 60-pixel title with a 16-pixel icon gives a width of 60 + 20 + 16 = 96, and a
    // height of the taller of title and icon plus 8.
    return {title.width() + iconWidth + 16, std::max(title.height(), iconSize().height()) + 8};
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(drawnOpacity());
    // Insetting by half the border width keeps a stroke centred on the path inside the widget.
    const QRectF box = QRectF(rect()).adjusted(borderWidth_ / 2, borderWidth_ / 2, -borderWidth_ / 2, -borderWidth_ / 2);
    // While an animation runs the drawn colour is the animation's frame.
    const auto shownNow = [this](const std::string& key) {
        auto running = animations_.find(key);
        // While an animation runs, `current_` already holds its end value, so the frame has to
        // come from the animation itself.
        if (running != animations_.end() && running->second && running->second->state() == QAbstractAnimation::Running)
            return running->second->currentValue().value<QColor>();
        return current_.at(key);
    };
    QPainterPath path;
    path.addRoundedRect(box, cornerRadius_, cornerRadius_);
    painter.fillPath(path, shownNow("backgroundColor"));
    if (borderWidth_ > 0) {
        painter.setPen(QPen(shownNow("borderColor"), borderWidth_));
        painter.drawPath(path);
    }

    // Title centred, icon to its left; both icons share the geometry, each drawn in its colour.
    const QFontMetrics metrics(font());
    const int titleWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const int iconWidth = icon().isNull() ? 0 : iconSize().width();
    const int gap = (titleWidth > 0 && iconWidth > 0) ? 4 : 0;
    // Example: width 100, title 50, icon 16 and gap 4 give left = (100 - 70) / 2 = 15, so the icon
    // starts at 15 and the title at 35.
    const int left = static_cast<int>(std::lround((width() - titleWidth - iconWidth - gap) / 2.0));
    if (iconWidth > 0) {
        const QRect iconRect(left, (height() - iconSize().height()) / 2, iconSize().width(), iconSize().height());
        const auto drawMask = [&](const QIcon& source, const QColor& colour) {
            // A missing icon, or one that is fully transparent, is skipped; the two icons
            // cross-fade through their alpha.
            if (source.isNull() || colour.alpha() == 0) return;
            QPixmap mask = source.pixmap(iconSize(), devicePixelRatioF());
            QPainter tint(&mask);
            // SourceIn keeps the pixmap's alpha and replaces its colour, so the icon is used as a
            // mask tinted in the given colour.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(mask.rect(), colour);
            tint.end();
            painter.drawPixmap(iconRect, mask);
        };
        drawMask(icon(), shownNow("iconColor"));
        drawMask(alternateIcon_, shownNow("alternateIconColor"));
    }
    if (titleWidth > 0) {
        painter.setPen(shownTitleColor());
        painter.setFont(font());
        const QRect titleRect(left + iconWidth + gap, 0, titleWidth, height());
        painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    }
    if (showsFocusFrame(this)) {
        // The focus frame is drawn at full opacity, whatever the opacity of the button.
        painter.setOpacity(1.0);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), cornerRadius_, cornerRadius_);
    }
}

void FlatButton::mousePressEvent(QMouseEvent* event) {
    // Buttons other than the left one get QAbstractButton's handling.
    if (event->button() != Qt::LeftButton) return QAbstractButton::mousePressEvent(event);
    mouseDown_ = true;
    // `inside_` records where the pointer was last seen while the button is held.
    inside_ = true;
    setOn(!on_);
    event->accept();
}

void FlatButton::mouseMoveEvent(QMouseEvent* event) {
    if (!mouseDown_) return;
    // Leaving while pressed shows the state before the press; coming back shows the pressed one.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != inside_) {
        inside_ = inside;
        // Each crossing of the edge flips the state once, so going out and back in restores the
        // pressed look.
        setOn(!on_);
    }
}

void FlatButton::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no press seen here goes to QAbstractButton.
    if (event->button() != Qt::LeftButton || !mouseDown_) return QAbstractButton::mouseReleaseEvent(event);
    mouseDown_ = false;
    const bool inside = rect().contains(event->position().toPoint());
    // A release outside emits no click; the state is left as the last move set it.
    if (!inside) {
        inside_ = false;
        return;
    }
    // `clicked` carries the state after release: a momentary button is back off, while a toggle
    // button keeps its new state.
    if (momentary_) setOn(!on_);
    emit clicked(on_);
}

void FlatButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) {
        // An enabled or font change can alter the size hint and the drawing, so both are
        // refreshed.
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(event);
}

}  // namespace tarnwick::ui
