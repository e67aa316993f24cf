#pragma once
// The flat buttons of the scanner's controls and panes, in the theme's colours.
#include <QString>

class QWidget;

namespace tarnwick::ui {

class FlatButton;

FlatButton* makeScanButton(const QString& title, const QString& objectName, const QString& accessibleName,
                           QWidget* parent);

}  // namespace tarnwick::ui
