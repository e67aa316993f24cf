/*
 * Maps a pair of storyboard name and controller id to a factory that builds that panel, and builds
 * a placeholder for any pair it doesn't know. The standard registry is filled the first time it is
 * asked for and is shared after that. instantiate looks a pair up and calls its factory with the
 * parent it was given.
 */
#include "ui/PanelRegistry.h"

#include "ui/lists/ExtensionsSplitViewController.h"
#include "ui/lists/GKChecksSplitViewController.h"
#include "ui/lists/PluginsSplitViewController.h"
#include "ui/rules/YaraSplitViewController.h"
#include "ui/scanner/ScansPrimarySplitViewController.h"
#include "ui/status/XProtectRightViewController.h"

#include <QVBoxLayout>

namespace tarnwick::ui {

const PanelRegistry& PanelRegistry::standard() {
    // A function-local static, so the lambda runs once, on the first call, and C++ makes that
    // initialization safe across threads.
    static const PanelRegistry registry = [] {
        PanelRegistry r;
        r.add("Yara", "YaraSplitViewID", [](QWidget* parent) { return new YaraSplitViewController(parent); });
        r.add("Plugins", "BlacklistedPluginsViewID",
              [](QWidget* parent) { return new PluginsSplitViewController(parent); });
        r.add("Extensions", "BlacklistedExtensionsViewID",
              [](QWidget* parent) { return new ExtensionsSplitViewController(parent); });
        r.add("Scans", "ScansPrimarySplitViewControllerID",
              [](QWidget* parent) { return new ScansPrimarySplitViewController(parent); });
        r.add("GKChecks", "GKChecksSplitViewID", [](QWidget* parent) { return new GKChecksSplitViewController(parent); });
        return r;
    }();
    return registry;
}

void PanelRegistry::add(const std::string& storyboard, const std::string& controllerId, Factory factory) {
    // Adding a pair that is already present replaces its factory.
    factories_[{storyboard, controllerId}] = std::move(factory);
}

bool PanelRegistry::contains(const std::string& storyboard, const std::string& controllerId) const {
    return factories_.count({storyboard, controllerId}) > 0;
}

QWidget* PanelRegistry::instantiate(const std::string& storyboard, const std::string& controllerId,
                                    QWidget* parent) const {
    auto found = factories_.find({storyboard, controllerId});
    if (found == factories_.end())
        return makePlaceholderPanel(QString::fromStdString(storyboard), false, parent);
    return found->second(parent);
}

QWidget* makePlaceholderPanel(const QString& name, bool withStatusStrip, QWidget* parent) {
    auto* panel = new QWidget(parent);
    // For example, the name "Scans" gives "ScansPanel".
    panel->setObjectName(name + QStringLiteral("Panel"));
    panel->setAccessibleName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (withStatusStrip) {
        auto* strip = new XProtectRightViewController(panel);
        strip->hideToggleRight();
        layout->addWidget(strip);
    }
    // The stretch pushes any strip to the top and fills the rest of the panel with empty space.
    layout->addStretch(1);
    return panel;
}

}  // namespace tarnwick::ui
