/*
 * Reads Safari's extension list from the user's home folder and turns each dictionary in
 * "Installed Extensions" into a record. Fields absent from an entry keep their defaults. Sorting
 * and filtering use the bundle identifier.
 */
#include "models/InstalledExtension.h"

#include "mac/MacFileSystem.h"
#include "mac/MacPaths.h"
#include "mac/MacUsers.h"
#include "platform/PropertyList.h"
#include "platform/UnicodeText.h"

namespace tarnwick {

bool InstalledExtension::operator<(const InstalledExtension& o) const {
    // The comparison is ascending, so `shownOrder`, which puts the greatest first, lists the
    // extensions by descending bundle id.
    return unicode::compare(bundleID, o.bundleID) < 0;
}

bool InstalledExtension::matchesFilter(const std::string& filter) const {
    return unicode::containsIgnoringCase(bundleID, filter);
}

std::vector<InstalledExtension> loadInstalledExtensions(const std::filesystem::path& extensionsPlist) {
    std::vector<InstalledExtension> list;
    auto root = macfs::readDictionaryFile(extensionsPlist);
    // A file that is missing, unreadable or not a dictionary gives an empty list.
    if (!root) return list;
    const PlistValue::Array* entries = root->arrayAt("Installed Extensions");
    if (!entries) return list;
    for (const PlistValue& entry : *entries) {
        if (!entry.asDictionary()) continue;
        InstalledExtension extension;
        if (auto v = entry.booleanAt("Apple-signed")) extension.signed_ = *v;
        // "Enabled" is stored inverted. Enabled=false gives disabled=true, and an absent key keeps
        // the default.
        if (auto v = entry.booleanAt("Enabled")) extension.disabled = !*v;
        // Every record gets the path of the list file itself, not the path of its own archive or
        // bundle.
        extension.fullPath = extensionsPlist.string();
        if (auto v = entry.stringAt("Archive File Name")) extension.archiveFileName = *v;
        if (auto v = entry.stringAt("Bundle Directory Name")) extension.bundleDirectoryName = *v;
        if (auto v = entry.stringAt("Bundle Identifier")) extension.bundleID = *v;
        if (auto v = entry.stringAt("Developer Identifier")) extension.developerID = *v;
        list.push_back(std::move(extension));
    }
    return list;
}

std::vector<InstalledExtension> loadInstalledExtensions() {
    // The home folder is chosen by `realHomeDirectoryForCurrentUser`, so it may be TARNWICK_HOME
    // or the Mac's only user folder.
    const auto home = realHomeDirectoryForCurrentUser();
    if (!home) return {};  // no user whose extensions these would be
    // The list's path constant is given from the root of the home directory.
    return loadInstalledExtensions(*home / std::string(macpaths::safariExtensionList).substr(1));
}

}  // namespace tarnwick
