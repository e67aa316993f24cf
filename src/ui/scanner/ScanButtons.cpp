/*
 * Builds a flat button with the given title, object name and accessible name, a bold theme font,
 * and theme colours for both its normal and active states. The parent owns it when one is given.
 */
#include "ui/scanner/ScanButtons.h"

#include "ui/theme/FlatButton.h"
#include "ui/theme/ThemeValues.h"

namespace tarnwick::ui {

FlatButton* makeScanButton(const QString& title, const QString& objectName, const QString& accessibleName,
                           QWidget* parent) {
    auto* button = new FlatButton(parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setText(title);
    button->setFont(themeFont(&Theme::defaultBoldTextFont));
    button->setButtonColor(themeColor(&Theme::secondBoxColor));
    button->setBorderColor(themeColor(&Theme::dividerColor));
    button->setTextColor(themeColor(&Theme::defaultTextColor));
    button->setActiveButtonColor(themeColor(&Theme::secondaryTitleBoxColor));
    button->setActiveBorderColor(themeColor(&Theme::dividerColor));
    button->setActiveTextColor(themeColor(&Theme::defaultTextColor));
    // Keeps buttons with short titles from shrinking below 64 pixels.
    button->setMinimumWidth(64);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace tarnwick::ui
