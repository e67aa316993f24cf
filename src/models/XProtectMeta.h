#pragma once
// The installed XProtect version, read from XProtect's meta property list.
#include "platform/PropertyList.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tarnwick {

struct XProtectMeta {
    int64_t version = 0;                                  // 0 when the file gives none
    std::string JavaWebComponentVersionMinimum = "N/A";   // "N/A" when the file gives none
    std::string bundlePath;                               // the bundle the file was read from
    // Why a meta property list that is there was refused ("...: too big"); empty when it was read
    // or is missing.
    std::string error;
};

// Reads the meta property list; never fails (missing or malformed files give 0 and "N/A", and a
// refused file its reason in `error`).
XProtectMeta loadMeta(const std::filesystem::path& metaPlist);
XProtectMeta loadMeta();  // the installed bundle's, with its path
// The same from a meta property list already read (its top-level dictionary).
XProtectMeta metaFromPlist(const PlistValue& root);

// A snapshot of the metadata taken when the model is made, and again when XProtect is read again
// after an update. Written and read on the main thread (or the one thread of a tool).
class XProtectModel {
public:
    XProtectModel() : meta(loadMeta()) {}
    explicit XProtectModel(const std::filesystem::path& metaPlist) : meta(loadMeta(metaPlist)) {}
    // Reads the installed bundle's meta property list again.
    void reload() { meta = loadMeta(); }
    XProtectMeta meta;
};

}  // namespace tarnwick
