/*
 * Picks which of the two XProtect bundle locations is live on the Mac being read. `look` checks a
 * place through macfs, so every read follows the root's link rules, and it takes the meta list's
 * Version when one is given. `chooseBundle` compares the two places. The public functions apply
 * that choice either to the paths under TARNWICK_ROOT or to a root passed in.
 */
#include "mac/MacPaths.h"

#include "mac/MacFileSystem.h"
#include "platform/PropertyList.h"

#include <optional>

namespace tarnwick::macpaths {
namespace {

const char* const resources = "Contents/Resources";

struct Found {
    bool bundle = false;
    std::optional<int64_t> version;  // the meta property list's, when it gives one
};

Found look(const std::filesystem::path& bundle) {
    const auto folder = bundle / resources;
    Found found;
    // Either resource counts when it is a regular file once its last link is followed inside the
    // root.
    found.bundle = macfs::isRegularFile(folder / "XProtect.meta.plist") || macfs::isRegularFile(folder / "XProtect.yara");
    if (!found.bundle) return found;
    if (auto meta = macfs::readDictionaryFile(folder / "XProtect.meta.plist"))
        if (const PlistValue* version = meta->find("Version")) found.version = version->asWholeNumber();
    return found;
}

// The live one of the two places, or nothing when neither holds a bundle.
std::optional<std::filesystem::path> chooseBundle(const std::filesystem::path& classic, const std::filesystem::path& modern) {
    const Found atClassic = look(classic);
    const Found atModern = look(modern);
    // In optional comparison an absent version sorts below any value. So classic 2150 against
    // modern 2149 picks classic, while a tie or two absent versions picks modern.
    if (atClassic.bundle && atModern.bundle) return atClassic.version > atModern.version ? classic : modern;
    if (atModern.bundle) return modern;
    if (atClassic.bundle) return classic;
    return std::nullopt;
}

}  // namespace

std::filesystem::path xprotectBundlePath() {
    const auto classic = macfs::resolve(xprotectBundle);
    // When neither place holds a bundle, the classic path is returned anyway, so its reads fail as
    // they would on missing files.
    return chooseBundle(classic, macfs::resolve(xprotectBundleModern)).value_or(classic);
}

std::optional<std::filesystem::path> xprotectResourcesUnder(const std::filesystem::path& root) {
    // `substr(1)` drops the leading "/", so that `root /` appends the bundle path instead of
    // replacing `root`.
    const auto under = [&root](const char* bundle) { return root / std::string(bundle).substr(1); };
    if (auto bundle = chooseBundle(under(xprotectBundle), under(xprotectBundleModern))) return *bundle / resources;
    return std::nullopt;
}

std::filesystem::path xprotectResource(const std::string& fileName) {
    return xprotectBundlePath() / resources / fileName;
}

}  // namespace tarnwick::macpaths
