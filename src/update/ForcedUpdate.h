#pragma once
// The forced update on Linux: the offered release's package is downloaded from the catalog, checked
// against the catalog's size and digest, its XProtect bundle unpacked and kept in the data folder,
// and, where the Mac under the root can be written, installed there in place of its bundle.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// A package entry of the catalog's XProtect product.
struct CatalogPackage {
    std::string url;                    // "URL": the package
    std::optional<int64_t> size;        // "Size" in bytes
    std::optional<std::string> digest;  // "Digest": for packages, SHA-1 as 40 hex digits
    std::optional<std::string> metadataURL;
    bool operator==(const CatalogPackage&) const = default;
};

// What a forced update needs from the latest check, taken on the main thread.
struct UpdateRequest {
    std::optional<std::string> offeredVersion;  // the package-info document's version
    std::optional<CatalogPackage> package;      // the product's first package
    std::optional<std::string> bundlePath;      // the bundle's place in the package's payload
};

struct UpdateResult {
    enum class Outcome {
        installed,       // the release replaced the Mac's bundle
        kept,            // the release is kept in the data folder only (see `keptBecause`)
        checkFailed,     // no offered version or package to fetch
        downloadFailed,  // no connection, an error answer, a stop, a wrong size or digest
        refused,         // the package is not what it should be
        failed,          // the release could not be written (data folder, Mac)
    };
    Outcome outcome = Outcome::failed;
    int64_t versionBefore = 0;  // installed before
    int64_t versionAfter = 0;   // installed after (the same when nothing was installed)
    std::string offeredVersion;
    std::string keptAt;  // releases/VERSION/XProtect.bundle in the data folder; empty when not kept
    std::string replacedAt;  // where the replaced bundle stays (XProtect.bundle.VERSION); empty when none
    bool installed = false;
    std::string keptBecause;  // why a kept release was not installed
    bool cancelled = false;   // a failed download was stopped on request
    bool damaged = false;     // a failed download's size or digest is not the catalog's
    std::vector<std::string> errors;

    bool succeeded() const { return outcome == Outcome::installed || outcome == Outcome::kept; }
};

struct UpdateControl {
    // Set from any thread, it ends the download; the update ends as a failed download.
    std::shared_ptr<const std::atomic<bool>> stop;
    // Download progress, on the updating thread: bytes so far and the total (0 when unknown).
    std::function<void(uint64_t done, uint64_t total)> progress;
};

// $XDG_CACHE_HOME/tarnwick, else ~/.cache/tarnwick: where packages are downloaded.
std::filesystem::path updateCacheFolder();
// $XDG_DATA_HOME/tarnwick/releases, else ~/.local/share/tarnwick/releases: the kept releases.
std::filesystem::path releasesFolder();

// Where an update would write on the Mac under the root, as far as can be told before it runs.
struct InstallPlace {
    std::filesystem::path bundle;  // the Mac's XProtect bundle
    bool installs = false;         // the bundle is there and its folder can be written
    std::string keptBecause;       // why the release would only be kept, when it would
};
InstallPlace installPlace();

// Runs the whole update, blocking; touches nothing but the files named above and the Mac's bundle.
UpdateResult runForcedUpdate(const UpdateRequest& request, const UpdateControl& control = {});

}  // namespace tarnwick
