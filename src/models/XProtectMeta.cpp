/*
 * Loads XProtect's metadata from its meta property list into an XProtectMeta. loadMeta first asks
 * the dictionary reader; on success metaFromPlist picks out the version and the Java minimum, and
 * otherwise refusal examines the file to say why it was not read. A missing file leaves the error
 * empty. The no-argument loadMeta resolves the installed bundle and records its path on the
 * result.
 */
#include "models/XProtectMeta.h"

#include "mac/MacFileSystem.h"
#include "mac/MacPaths.h"
#include "platform/PropertyList.h"

namespace tarnwick {

namespace {

// Why the file at the path is no meta property list we read; empty when it is missing.
std::string refusal(const std::filesystem::path& metaPlist) {
    // With no status the file counts as missing, so the reason stays empty rather than reporting a
    // refusal.
    const auto status = macfs::status(metaPlist);
    if (!status) return {};
    const std::string name = metaPlist.string() + ": ";
    if (!S_ISREG(status->st_mode)) return name + "not a regular file";
    // The size comes from the status, so an oversized file is named as too big before any read or
    // parse is tried.
    const auto size = static_cast<std::uintmax_t>(status->st_size);
    if (size > plist::maxFileSize)
        return name + "too big (" + std::to_string(size) + " bytes; at most " + std::to_string(plist::maxFileSize) + ")";
    const auto bytes = macfs::readFile(metaPlist, plist::maxFileSize);
    const auto value = bytes ? plist::parse(*bytes) : std::nullopt;
    if (!value)
        return name + "refused: not a readable property list (malformed, unreadable, cyclic, nested too deep or too many values for its size)";
    if (!value->asDictionary()) return name + "refused: its top level is not a dictionary";
    return {};
}

}  // namespace

XProtectMeta loadMeta(const std::filesystem::path& metaPlist) {
    auto root = macfs::readDictionaryFile(metaPlist);
    // refusal reads the file again only on this failing path, to find which check it failed.
    if (root) return metaFromPlist(*root);
    XProtectMeta meta;
    meta.error = refusal(metaPlist);
    return meta;
}

XProtectMeta metaFromPlist(const PlistValue& root) {
    XProtectMeta meta;
    // Real bundles store "Version" as a real without fraction; that counts as an integer.
    if (const PlistValue* version = root.find("Version"))
        if (auto whole = version->asWholeNumber()) meta.version = *whole;
    if (auto java = root.stringAt("JavaWebComponentVersionMinimum")) meta.JavaWebComponentVersionMinimum = *java;
    return meta;
}

XProtectMeta loadMeta() {
    const auto bundle = macpaths::xprotectBundlePath();
    // bundlePath is set even when the read failed, so a caller can still show which bundle was
    // looked at.
    XProtectMeta meta = loadMeta(bundle / "Contents/Resources/XProtect.meta.plist");
    meta.bundlePath = bundle.string();
    return meta;
}

}  // namespace tarnwick
