/*
 * Turns theme values into Qt types and keeps the theme's source: `useTheme` stores a provider that
 * `currentTheme` calls on every read, so views see whatever it answers at that moment. Until a
 * provider is given, reads get a default-constructed `Theme`. It also tells whether a focus frame
 * is drawn and recolours a widget's texts.
 */
#include "ui/theme/ThemeValues.h"

#include "ui/theme/FontSubstitution.h"

#include <QStyleOption>
#include <QWidget>

namespace tarnwick::ui {

QColor qColor(const Color& color) {
    // `fromRgbF` reads each component as a fraction from 0 to 1.
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

namespace {
std::function<const Theme&()>& themeInUse() {
    static std::function<const Theme&()> theme;
    return theme;
}
}  // namespace

void useTheme(std::function<const Theme&()> theme) { themeInUse() = std::move(theme); }

const Theme& currentTheme() {
    static const Theme fallback;
    // An empty provider means none was given yet.
    return themeInUse() ? themeInUse()() : fallback;
}

QFont themeFont(Font Theme::*member) { return themeFont(currentTheme().*member); }

bool showsFocusFrame(const QStyleOption& option) {
    // Both bits are needed: focus that came by a click lacks the keyboard-change bit.
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

bool showsFocusFrame(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::Text, colour);
    widget->setPalette(colours);
}

}  // namespace tarnwick::ui
