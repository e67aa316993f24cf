#pragma once
// The extension panel: XProtect's Safari-extension blacklist beside what is installed.
#include "ui/lists/ExtensionsPanel.h"
#include "ui/lists/ListSplitView.h"

namespace tarnwick::ui {

class ExtensionsSplitViewController
    : public ListSplitViewController<ExtensionsLeftViewController, ExtensionsRightViewController> {
    Q_OBJECT
public:
    explicit ExtensionsSplitViewController(QWidget* parent = nullptr);
};

}  // namespace tarnwick::ui
