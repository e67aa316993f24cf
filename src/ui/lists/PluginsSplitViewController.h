#pragma once
// The plug-in panel: XProtect's plug-in blacklist beside what is installed.
#include "ui/lists/ListSplitView.h"
#include "ui/lists/PluginsPanel.h"

namespace tarnwick::ui {

class PluginsSplitViewController : public ListSplitViewController<PluginsLeftViewController, PluginsRightViewController> {
    Q_OBJECT
public:
    explicit PluginsSplitViewController(QWidget* parent = nullptr);
};

}  // namespace tarnwick::ui
