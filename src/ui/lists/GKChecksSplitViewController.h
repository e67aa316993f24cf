#pragma once
// The Gatekeeper panel: XProtect's Gatekeeper code-signature checks.
#include "ui/lists/GKChecksPanel.h"
#include "ui/lists/ListSplitView.h"

namespace tarnwick::ui {

class GKChecksSplitViewController
    : public ListSplitViewController<GKChecksLeftViewController, GKChecksRightViewController> {
    Q_OBJECT
public:
    explicit GKChecksSplitViewController(QWidget* parent = nullptr);
};

}  // namespace tarnwick::ui
