/*
 * Reads the code-signature ids listed under GKChecks.CodeSignatureIDs in XProtect's meta property
 * list, one record per array entry. Filtering looks at the id, with letter case ignored.
 */
#include "models/GKCheck.h"

#include "mac/MacFileSystem.h"
#include "mac/MacPaths.h"
#include "platform/PropertyList.h"
#include "platform/UnicodeText.h"

namespace tarnwick {

// The comparison is reversed, so `shownOrder`, which puts the greatest first, shows the checks in
// ascending id order.
bool GKCheck::operator<(const GKCheck& o) const { return unicode::compare(codeSigID, o.codeSigID) > 0; }

bool GKCheck::matchesFilter(const std::string& filter) const {
    return unicode::containsIgnoringCase(codeSigID, filter);
}

std::vector<GKCheck> loadGKChecks(const std::filesystem::path& metaPlist) {
    auto root = macfs::readDictionaryFile(metaPlist);
    return root ? gkChecksFromPlist(*root) : std::vector<GKCheck>{};
}

std::vector<GKCheck> gkChecksFromPlist(const PlistValue& root) {
    std::vector<GKCheck> list;
    const PlistValue* checks = root.find("GKChecks");
    const PlistValue::Array* ids = checks ? checks->arrayAt("CodeSignatureIDs") : nullptr;
    if (!ids) return list;
    for (const PlistValue& id : *ids) {
        GKCheck check;
        // A non-string entry still yields a record, with an empty codeSigID.
        if (const std::string* text = id.asString()) check.codeSigID = *text;
        list.push_back(std::move(check));
    }
    return list;
}

std::vector<GKCheck> loadGKChecks() { return loadGKChecks(macpaths::xprotectResource("XProtect.meta.plist")); }

}  // namespace tarnwick
