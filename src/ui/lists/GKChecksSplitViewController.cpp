/*
 * Builds the Gatekeeper split view, sized from the shared check member's sizes.
 */
#include "ui/lists/GKChecksSplitViewController.h"

namespace tarnwick::ui {

GKChecksSplitViewController::GKChecksSplitViewController(QWidget* parent)
    : ListSplitViewController(gkChecksMember().sizes, parent) {
    setObjectName(QStringLiteral("gkChecksSplitViewController"));
}

}  // namespace tarnwick::ui
