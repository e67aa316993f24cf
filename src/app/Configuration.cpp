/*
 * Builds the sidebar's five rows from a fixed table, each with its image looked up by name, then
 * drops the sidebar font when a font check says it does not resolve. The check is set through
 * setFontAvailability, shared by every Configuration and guarded by one mutex, so it only affects
 * configurations built after it is set.
 */
#include "app/Configuration.h"

#include "platform/Resources.h"

#include <mutex>

namespace tarnwick {
namespace {

std::mutex availabilityMutex;
// A function-local static, so the check exists on first use; every read and write holds
// availabilityMutex.
std::function<bool(const Font&)>& fontAvailability() {
    static std::function<bool(const Font&)> resolves;
    return resolves;
}

}  // namespace

void Configuration::setFontAvailability(std::function<bool(const Font&)> resolves) {
    std::lock_guard guard(availabilityMutex);
    fontAvailability() = std::move(resolves);
}

Configuration::Configuration() {
    struct Row {
        const char* name;
        const char* image;
        const char* storyboard;
        const char* controller;
    };
    static constexpr Row rows[] = {
        {"Yara", "yara", "Yara", "YaraSplitViewID"},
        {"Plugins", "plugin", "Plugins", "BlacklistedPluginsViewID"},
        {"Extensions", "extension", "Extensions", "BlacklistedExtensionsViewID"},
        {"Scanner", "scans", "Scans", "ScansPrimarySplitViewControllerID"},
        {"Gatekeeper", "gatekeeper", "GKChecks", "GKChecksSplitViewID"},
    };
    // Rows are appended in the table's order, which sets their order in the sidebar.
    for (const Row& row : rows)
        sidebar.sidebar_rows.push_back(
            SideBarItem{"SideBarCellID", row.name, resources::image(row.image), row.storyboard, row.controller});
    std::lock_guard guard(availabilityMutex);
    // With no check set, or no font, the font stays; only a check answering false clears it.
    if (fontAvailability() && sidebar.sidebarFont && !fontAvailability()(*sidebar.sidebarFont)) sidebar.sidebarFont.reset();
}

}  // namespace tarnwick
