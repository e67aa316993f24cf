/*
 * Builds the extension split view, sized from the shared extension member's sizes.
 */
#include "ui/lists/ExtensionsSplitViewController.h"

namespace tarnwick::ui {

ExtensionsSplitViewController::ExtensionsSplitViewController(QWidget* parent)
    : ListSplitViewController(extensionsMember().sizes, parent) {
    setObjectName(QStringLiteral("extensionsSplitViewController"));
}

}  // namespace tarnwick::ui
