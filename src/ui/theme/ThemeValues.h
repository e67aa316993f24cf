#pragma once
// The theme in use, in Qt's types. Views read it when they are built; it never changes while the
// program runs.
#include "app/Theme.h"

#include <QColor>
#include <QFont>

#include <functional>

class QStyleOption;
class QWidget;

namespace tarnwick::ui {

QColor qColor(const Color& color);

// Where views read the theme from now on: the configuration's current theme, given where the
// window is made. It is asked each time a view reads the theme, so it may be given before the
// configuration is read.
void useTheme(std::function<const Theme&()> theme);
// The theme in use; the default theme before any was given.
const Theme& currentTheme();

// Shorthands for the members views use most.
inline QColor themeColor(Color Theme::*member) { return qColor(currentTheme().*member); }
QFont themeFont(Font Theme::*member);

// Whether a focus frame is drawn: for the keyboard focus only, the one that came by Tab or a
// shortcut; a click gives the focus without a frame. For an item, from its style option; for a
// widget that paints itself, from the widget.
bool showsFocusFrame(const QStyleOption& option);
bool showsFocusFrame(const QWidget* widget);

// Draws the widget's texts, and its children's, in that colour (labels and text fields alike).
void setTextColour(QWidget* widget, const QColor& colour);

}  // namespace tarnwick::ui
