#include "ui/theme/ThemeValues.h"

#include "ui/theme/FontSubstitution.h"

#include <QWidget>

namespace tarnwick::ui {

QColor qColor(const Color& color) {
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
    return themeInUse() ? themeInUse()() : fallback;
}

QFont themeFont(Font Theme::*member) { return themeFont(currentTheme().*member); }

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::Text, colour);
    widget->setPalette(colours);
}

}  // namespace tarnwick::ui
