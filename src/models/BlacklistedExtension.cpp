/*
 * Turns the ExtensionBlacklist.Extensions array of XProtect's meta property list into
 * blacklisted-extension records. Each record gets its date and version from a JSON descriptions
 * document, looked up under the record's `descriptionKey()`. The no-argument loader reads the live
 * bundle's meta list and the "Extensions" descriptions. The path loader reads the file, and the
 * plist function does the parsing. `enrichFromIndex` repeats the same lookup later against an
 * index fetched by the list model.
 */
#include "models/BlacklistedExtension.h"

#include "mac/MacFileSystem.h"
#include "mac/MacPaths.h"
#include "models/Descriptions.h"
#include "platform/LenientJson.h"
#include "platform/PropertyList.h"
#include "platform/UnicodeText.h"

namespace tarnwick {

bool BlacklistedExtension::matchesFilter(const std::string& filter) const {
    // Filtering looks at the bundle identifier only, with letter case ignored.
    return unicode::containsIgnoringCase(CFBundleIdentifier, filter);
}

void BlacklistedExtension::enrichFromIndex(const nlohmann::json& index) {
    const std::string key = descriptionKey();
    // The date and version are overwritten with whatever the index gives under this record's key,
    // just as they were filled in from the descriptions at load.
    date = json::text(index, {key, "Date"});
    version = json::integer(index, {key, "Version"});
}

std::vector<BlacklistedExtension> loadBlacklistedExtensions(const std::filesystem::path& metaPlist,
                                                            const nlohmann::json& descriptions) {
    auto root = macfs::readDictionaryFile(metaPlist);
    // A file that cannot be read, is too large or is no dictionary gives an empty list rather than
    // an error.
    return root ? blacklistedExtensionsFromPlist(*root, descriptions) : std::vector<BlacklistedExtension>{};
}

std::vector<BlacklistedExtension> blacklistedExtensionsFromPlist(const PlistValue& root,
                                                                 const nlohmann::json& descriptions) {
    std::vector<BlacklistedExtension> list;
    const PlistValue* blacklist = root.find("ExtensionBlacklist");
    // If either level is missing, the result is an empty list.
    const PlistValue::Array* entries = blacklist ? blacklist->arrayAt("Extensions") : nullptr;
    if (!entries) return list;
    for (const PlistValue& entry : *entries) {
        // Entries that are not dictionaries are skipped. A missing identifier leaves its field at
        // its default.
        if (!entry.asDictionary()) continue;
        BlacklistedExtension extension;
        if (auto id = entry.stringAt("CFBundleIdentifier")) extension.CFBundleIdentifier = *id;
        if (auto developer = entry.stringAt("Developer Identifier")) extension.DeveloperIdentifier = *developer;
        // The key is taken only after both identifiers are filled in, so it is the same key that
        // `enrichFromIndex` computes later.
        const std::string key = extension.descriptionKey();
        extension.date = json::text(descriptions, {key, "Date"});
        extension.version = json::integer(descriptions, {key, "Version"});
        list.push_back(std::move(extension));
    }
    return list;
}

std::vector<BlacklistedExtension> loadBlacklistedExtensions() {
    return loadBlacklistedExtensions(macpaths::xprotectResource("XProtect.meta.plist"),
                                     loadDescriptions("Extensions"));
}

}  // namespace tarnwick
