/*
 * Makes the plug-in panel's split with the plug-in member's sizes and names it.
 */
#include "ui/lists/PluginsSplitViewController.h"

namespace tarnwick::ui {

PluginsSplitViewController::PluginsSplitViewController(QWidget* parent)
    : ListSplitViewController(pluginsMember().sizes, parent) {
    setObjectName(QStringLiteral("pluginsSplitViewController"));
}

}  // namespace tarnwick::ui
