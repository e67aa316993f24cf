/*
 * Builds the plug-in member from the central model: its object names and texts, the core lists it
 * follows, its sizes from the plug-in configuration, and functions that read the model's blacklist
 * and installed plug-ins afresh on each call. An entry and an installed plug-in are matched by
 * bundle ID; the detail fields, the list's marker tool tip and the installed table all read that
 * match. The lambdas keep a reference to model, so the model must outlive the member and every
 * pane that calls them.
 */
#include "ui/lists/PluginsList.h"

#include "app/TarnwickModel.h"
#include "ui/lists/ValueTexts.h"

namespace tarnwick::ui {

PluginsMember pluginsList(TarnwickModel& model) {
    const PluginsConfiguration& sizes = model.configuration.plugins;
    PluginsMember m;
    m.texts = {.panelOutlet = QStringLiteral("pluginsSplitViewController"),
               .detailOutlet = QStringLiteral("pluginDetailViewController"),
               .title = QObject::tr("Blacklisted Plug-ins"),
               .searchName = QStringLiteral("Search plug-ins"),
               .listName = QStringLiteral("Blacklisted plug-ins"),
               .countName = QStringLiteral("Number of blacklisted plug-ins"),
               .tableOutlet = QStringLiteral("pluginsTableView"),
               .countOutlet = QStringLiteral("pluginsCountButton"),
               .cellTemplate = QStringLiteral("PluginTableCellViewID"),
               .installedName = QStringLiteral("Installed plug-ins"),
               .installedOutlet = QStringLiteral("installedPluginsTableView"),
               .emptyHint = QObject::tr("Choose a plug-in to see whether it is installed on this Mac."),
               .detailNote = {}};
    // The second list makes the installed markers and table read again when the installed plug-ins
    // change.
    m.sources = {CoreEvents::List::Plugins, CoreEvents::List::InstalledPlugins};
    // Order follows ListSizes: list minimum width, maximum width, cell height, detail minimum
    // width; each value is cast to int.
    m.sizes = {static_cast<int>(sizes.pluginsTableMinWidth), static_cast<int>(sizes.pluginsTableMaxWidth),
               static_cast<int>(sizes.pluginsTableCellHeight), static_cast<int>(sizes.pluginsDetailsMinWidth)};
    // The filter lives in the model; the pane sees it the next time it calls records.
    m.records = [&model] { return model.plugins(); };
    m.setFilter = [&model](const std::string& filter) { model.setPluginsFilter(filter); };
    m.cell = [](size_t row, const BlacklistedPlugin& plugin) {
        // The row's number counts from 1, so row 0 shows "1"; the second line is the minimum
        // version.
        return rowCell(row, qText(plugin.plugin_id), qText(plugin.date), qText(plugin.MinimumPluginBundleVersion));
    };
    m.title = [](const BlacklistedPlugin& plugin) { return qText(plugin.plugin_id); };
    using Field = DetailField<BlacklistedPlugin, InstalledPlugin>;
    // Each value receives the first installed plug-in matching the entry, or null when none does;
    // fields that need it then show N/A, while Installed shows No.
    m.fields = {
        Field{"pluginInstalledLabelTextField", "installedTextField", QObject::tr("Installed"),
              [](const BlacklistedPlugin&, const InstalledPlugin* installed) { return yesNo(installed); }},
        Field{"installedVersionLabelTextField", "installedVersionTextField", QObject::tr("Installed version"),
              [](const BlacklistedPlugin&, const InstalledPlugin* installed) {
                  return installed ? qText(installed->bundleVersion) : notAvailable();
              }},
        Field{"minimumVersionLabelTextField", "minimumVersionTextField", QObject::tr("Minimum version"),
              [](const BlacklistedPlugin& plugin, const InstalledPlugin*) {
                  // Read from the entry itself, so it shows whether or not the plug-in is
                  // installed.
                  return qText(plugin.MinimumPluginBundleVersion);
              }},
        Field{"pluginEnabledLabelTextField", "pluginEnabled", QObject::tr("Enabled"),
              [](const BlacklistedPlugin&, const InstalledPlugin* installed) {
                  // Yes when the installed plug-in is not disabled.
                  return installed ? yesNo(!installed->disabled) : notAvailable();
              }},
        Field{"filePathLabelTextField", "pluginFilePathTextField", QObject::tr("File path"),
              [](const BlacklistedPlugin&, const InstalledPlugin* installed) {
                  return installed ? qText(installed->bundlePath) : notAvailable();
              }},
    };
    // Setting this makes hasInstalled true, so the pane fills the markers and reads the list again
    // on each installed-plug-in change.
    m.installed = [&model] { return model.installedPlugins(); };
    m.isInstalledAs = [](const BlacklistedPlugin& plugin, const InstalledPlugin& installed) {
        // A plain std::string comparison: an ID that differs only in case is not a match.
        return installed.bundleID == plugin.plugin_id;
    };
    // Goes after "Installed on this Mac:" in the marked row's tool tip, which the list's model
    // also gives as the row's accessible description.
    m.installedPlace = [](const InstalledPlugin& installed) { return qText(installed.bundlePath); };
    using Kind = InstalledCellKind<InstalledPlugin>;
    // Each kind pairs a column identifier with its cell template, text field name and value.
    m.cellKinds = {
        Kind{"TableInstalledPluginsBundleIDID", "InstalledPluginsTableBundleIDCellViewID", "pluginIDTextField",
             [](const InstalledPlugin& p) { return qText(p.bundleID); }},
        Kind{"TableInstalledPluginsDisabledID", "InstalledPluginsTableDisabledCellViewID", "enabledTextField",
             [](const InstalledPlugin& p) { return yesNo(!p.disabled); }},
        Kind{"TableInstalledPluginsBundleVersionID", "InstalledPluginsTableBundleVersionCellViewID",
             "pluginVersionTextField", [](const InstalledPlugin& p) { return qText(p.bundleVersion); }},
        Kind{"TableInstalledPluginsBundlePathID", "InstalledPluginsTableBundlePathCellViewID",
             "systemPathTextField", [](const InstalledPlugin& p) { return qText(p.bundlePath); }},
        Kind{"TableInstalledPluginsSystemInstallID", "InstalledPluginsTableSystemInstallCellViewID",
             "systemInstallTextField", [](const InstalledPlugin& p) { return yesNo(p.systemInstall); }},
    };
    // The columns shown, named by the identifiers of the kinds above, with their headers; here all
    // five, in the same order.
    m.columns = {
        {"TableInstalledPluginsBundleIDID", QObject::tr("Bundle ID")},
        {"TableInstalledPluginsDisabledID", QObject::tr("Enabled")},
        {"TableInstalledPluginsBundleVersionID", QObject::tr("Version")},
        {"TableInstalledPluginsBundlePathID", QObject::tr("Path")},
        {"TableInstalledPluginsSystemInstallID", QObject::tr("System")},
    };
    // Returned by value; the panel moves it into shared storage that lives as long as its panes.
    return m;
}

}  // namespace tarnwick::ui
