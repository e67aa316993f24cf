/*
 * Turns the PlugInBlacklist section of XProtect's meta property list into blacklisted-plug-in
 * records. The records come from the dictionary under the key "10", and each key becomes a plug-in
 * id. Date and version come from the descriptions JSON, keyed directly by that id, both at load
 * and in `enrichFromIndex`. The no-argument loader uses the live bundle's meta list and the
 * "Plugins" descriptions.
 */
#include "models/BlacklistedPlugin.h"

#include "mac/MacFileSystem.h"
#include "mac/MacPaths.h"
#include "models/Descriptions.h"
#include "platform/LenientJson.h"
#include "platform/PropertyList.h"
#include "platform/UnicodeText.h"

namespace tarnwick {

bool BlacklistedPlugin::matchesFilter(const std::string& filter) const {
    // Filtering looks at the plug-in id only, with letter case ignored.
    return unicode::containsIgnoringCase(plugin_id, filter);
}

void BlacklistedPlugin::enrichFromIndex(const nlohmann::json& index) {
    date = json::text(index, {plugin_id, "Date"});
    version = json::integer(index, {plugin_id, "Version"});
}

std::vector<BlacklistedPlugin> loadBlacklistedPlugins(const std::filesystem::path& metaPlist,
                                                      const nlohmann::json& descriptions) {
    auto root = macfs::readDictionaryFile(metaPlist);
    // A file that cannot be read or is no dictionary gives an empty list.
    return root ? blacklistedPluginsFromPlist(*root, descriptions) : std::vector<BlacklistedPlugin>{};
}

std::vector<BlacklistedPlugin> blacklistedPluginsFromPlist(const PlistValue& root, const nlohmann::json& descriptions) {
    std::vector<BlacklistedPlugin> list;
    const PlistValue* blacklist = root.find("PlugInBlacklist");
    // If either "PlugInBlacklist" or its "10" dictionary is missing, the result is empty.
    const PlistValue::Dictionary* entries = blacklist ? blacklist->dictionaryAt("10") : nullptr;
    if (!entries) return list;
    for (const auto& [key, value] : *entries) {
        // Values that are not dictionaries are skipped.
        if (!value.asDictionary()) continue;
        BlacklistedPlugin plugin;
        plugin.plugin_id = key;
        if (auto minimum = value.stringAt("MinimumPlugInBundleVersion")) plugin.MinimumPluginBundleVersion = *minimum;
        // An absent or non-boolean entry leaves the record's default.
        if (auto update = value.booleanAt("PlugInUpdateAvailable")) plugin.PluginUpdateAvailable = *update;
        plugin.date = json::text(descriptions, {key, "Date"});
        plugin.version = json::integer(descriptions, {key, "Version"});
        list.push_back(std::move(plugin));
    }
    return list;
}

std::vector<BlacklistedPlugin> loadBlacklistedPlugins() {
    return loadBlacklistedPlugins(macpaths::xprotectResource("XProtect.meta.plist"), loadDescriptions("Plugins"));
}

}  // namespace tarnwick
