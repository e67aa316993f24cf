/*
 * Runs a forced XProtect update as a chain of steps, each ending through `fail` on error.
 * `runForcedUpdate` first checks the request. It then downloads the package to a uniquely named
 * cache file, checked by `fetchPackage`, and unpacks its bundle into a hidden staging folder under
 * the releases folder. `keepRelease` moves that staging folder to releases/VERSION. When
 * `installPlace` finds the Mac's bundle and a writable folder, a copy of the kept bundle is placed
 * beside it and swapped in by `swapInto`, and the old bundle moves to a free
 * "XProtect.bundle.VERSION" name. `uniqueSuffix` keeps the temporary names of simultaneous updates
 * apart.
 */
#include "update/ForcedUpdate.h"

#include "mac/MacPaths.h"
#include "models/XProtectMeta.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Sha1.h"
#include "update/PackageUnpacker.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using Outcome = UpdateResult::Outcome;

fs::path homeFolder() {
    // HOME is used only when it is an absolute path; otherwise the password database's home
    // folder, and "/" when neither is there.
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
    return "/";
}

fs::path xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // A relative or unset variable falls back to the home folder: with the cache variable unset
    // and home /home/a, this gives /home/a/.cache/tarnwick.
    return ((value && *value == '/') ? fs::path(value) : homeFolder() / fallback) / "tarnwick";
}

// A name no other update of this process or another one uses at the same time.
std::string uniqueSuffix() {
    // The pid separates processes and the atomic counter separates calls within one: pid 4100
    // gives "4100-1", then "4100-2".
    static std::atomic<unsigned> counter{0};
    return std::to_string(getpid()) + "-" + std::to_string(++counter);
}

bool isSha1(const std::string& digest) {
    // Exactly 40 hex digits in either case; anything else counts as no SHA-1 and goes unchecked in
    // `fetchPackage`.
    return digest.size() == 40 && std::all_of(digest.begin(), digest.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::string lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 within `tolower`'s allowed range.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Whether the folder can take a new entry: not on a read-only volume, and writable for us.
bool writable(const fs::path& folder) {
    struct statvfs volume {};
    // A failing `statvfs` does not refuse; `access` then decides. Creating an entry needs both
    // write and search permission on the folder.
    if (statvfs(folder.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY)) return false;
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

bool holdsBundle(const fs::path& bundle) {
    std::error_code ec;
    // Either file is enough to count as a bundle.
    return fs::is_regular_file(bundle / "Contents/Resources/XProtect.meta.plist", ec) ||
           fs::is_regular_file(bundle / "Contents/Resources/XProtect.yara", ec);
}

// The first free name of "XProtect.bundle.VERSION", "XProtect.bundle.VERSION-2", ...
fs::path replacedName(const fs::path& bundle, int64_t version) {
    // For bundle XProtect.bundle and version 5012, this tries XProtect.bundle.5012, then
    // XProtect.bundle.5012-2, -3 and so on.
    const std::string base = bundle.filename().string() + "." + std::to_string(version);
    fs::path name = bundle.parent_path() / base;
    std::error_code ec;
    // `symlink_status` makes a dangling link count as taken.
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n)
        name = bundle.parent_path() / (base + "-" + std::to_string(n));
    return name;
}

// Puts `incoming` in the place of `bundle` and the old bundle at `replaced`. Where the volume can
// swap two names at once the bundle's place is never empty.
struct Swap {
    bool inPlace = false;  // the new bundle is at the bundle's place
    std::string error;
};

Swap swapInto(const fs::path& incoming, const fs::path& bundle, const fs::path& replaced) {
    // RENAME_EXCHANGE swaps both names in one step, so afterwards `incoming` holds the old bundle,
    // which is then moved to `replaced`. If that move fails, the new bundle is still in place:
    // inPlace stays true and only a warning is returned.
    if (renameat2(AT_FDCWD, incoming.c_str(), AT_FDCWD, bundle.c_str(), RENAME_EXCHANGE) == 0) {
        if (std::rename(incoming.c_str(), replaced.c_str()) == 0) return {true, {}};
        return {true, "the replaced bundle stays at " + incoming.string() + ": " + std::strerror(errno)};
    }
    // Without the exchange, two renames leave a moment when the bundle's place is empty.
    if (std::rename(bundle.c_str(), replaced.c_str()) != 0) return {false, bundle.string() + ": " + std::strerror(errno)};
    if (std::rename(incoming.c_str(), bundle.c_str()) != 0) {
        Swap failed{false, bundle.string() + ": " + std::strerror(errno)};
        // Puts the old bundle back; the first error is the one reported.
        std::rename(replaced.c_str(), bundle.c_str());
        return failed;
    }
    return {true, {}};
}

// Returns the result so callers can write `return fail(...)`; every call appends one error and
// logs it.
UpdateResult& fail(UpdateResult& result, Outcome outcome, std::string error) {
    result.outcome = outcome;
    result.errors.push_back(std::move(error));
    TW_LOG_ERROR("Forced update: " + result.errors.back());
    return result;
}

// Downloads and checks the package; answers the error, empty when `file` holds the right bytes.
// `damaged` tells a package that came whole but is not the catalog's.
std::string fetchPackage(const CatalogPackage& package, const fs::path& file, const UpdateControl& control,
                         bool& damaged) {
    http::Options options;
    options.stop = control.stop;
    // Passing `control.stop` lets a stop request end the download from another thread.
    const http::Download download = http::download(package.url, file, options, control.progress);
    if (!download.error.empty()) return "download of " + package.url + " failed: " + download.error;
    std::error_code ec;
    // The size is checked only when the catalog gives one. On a mismatch the file is removed and
    // `damaged` is set, so the caller does not count the failure as a stop.
    if (package.size && static_cast<uint64_t>(*package.size) != download.bytes) {
        fs::remove(file, ec);
        damaged = true;
        return "the package has " + std::to_string(download.bytes) + " bytes, the catalog says " +
               std::to_string(*package.size);
    }
    // A missing digest skips the check; a digest that is no SHA-1 is only logged. The catalog's
    // digest is lowercased before being compared.
    if (package.digest && isSha1(*package.digest)) {
        const auto sha1 = sha1OfFile(file);
        if (!sha1 || *sha1 != lower(*package.digest)) {
            fs::remove(file, ec);
            damaged = true;
            return "the package's SHA-1 is " + sha1.value_or("unreadable") + ", the catalog says " + lower(*package.digest);
        }
    } else if (package.digest) {
        TW_LOG_INFO("Forced update: the catalog's digest \"" + *package.digest + "\" is no SHA-1; not checked");
    }
    return {};
}

// Replaces releases/VERSION with the unpacked staging folder; answers the error.
std::string keepRelease(const fs::path& staging, const fs::path& release) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(release, ec))) {
        // The old release first moves to a hidden unique name, so the release name is free for the
        // rename below even if deleting the old one stops partway.
        const fs::path old = release.parent_path() / ("." + release.filename().string() + ".old-" + uniqueSuffix());
        if (std::rename(release.c_str(), old.c_str()) != 0) return release.string() + ": " + std::strerror(errno);
        fs::remove_all(old, ec);
    }
    if (std::rename(staging.c_str(), release.c_str()) != 0) return release.string() + ": " + std::strerror(errno);
    return {};
}

}  // namespace

fs::path updateCacheFolder() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

fs::path releasesFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share") / "releases"; }

InstallPlace installPlace() {
    // `installs` stays false unless both checks pass.
    InstallPlace place{macpaths::xprotectBundlePath(), false, {}};
    const fs::path parent = place.bundle.parent_path();
    if (!holdsBundle(place.bundle))
        place.keptBecause = "the root holds no XProtect bundle";
    else if (!writable(parent))
        place.keptBecause = parent.string() + " cannot be written";
    else
        place.installs = true;
    return place;
}

UpdateResult runForcedUpdate(const UpdateRequest& request, const UpdateControl& control) {
    UpdateResult result;
    const fs::path bundle = macpaths::xprotectBundlePath();
    // `versionAfter` starts equal to `versionBefore`, so every early return reports an unchanged
    // version.
    result.versionBefore = loadMeta().version;
    result.versionAfter = result.versionBefore;
    result.offeredVersion = request.offeredVersion.value_or("");

    int64_t offered = 0;
    const std::string& text = result.offeredVersion;
    // The whole text must parse: "5012" passes, while "", "5012a" and "-1" fail. The text also
    // names the package file and the release folder.
    const auto [end, parseError] = std::from_chars(text.data(), text.data() + text.size(), offered);
    if (text.empty() || parseError != std::errc() || end != text.data() + text.size() || offered < 0)
        return fail(result, Outcome::checkFailed, "no offered version that is a whole number");
    if (!request.package || request.package->url.empty())
        return fail(result, Outcome::checkFailed, "the catalog's XProtect product names no package");
    if (!request.bundlePath)
        return fail(result, Outcome::checkFailed, "the package-info document names no bundle path");

    std::error_code ec;
    const fs::path cache = updateCacheFolder();
    const fs::path releases = releasesFolder();
    // An existing folder is no error; `ec` stays clear.
    fs::create_directories(cache, ec);
    if (ec) return fail(result, Outcome::failed, cache.string() + ": " + ec.message());
    fs::create_directories(releases, ec);
    if (ec) return fail(result, Outcome::failed, releases.string() + ": " + ec.message());

    const fs::path package = cache / ("XProtect-" + text + "-" + uniqueSuffix() + ".pkg");
    if (auto error = fetchPackage(*request.package, package, control, result.damaged); !error.empty()) {
        // A failure counts as cancelled only when it was not a damaged package and the stop flag
        // is set.
        result.cancelled = !result.damaged && control.stop && control.stop->load();
        return fail(result, Outcome::downloadFailed, std::move(error));
    }

    const fs::path staging = releases / (".incoming-" + uniqueSuffix());
    fs::create_directory(staging, ec);
    // A staging folder that cannot be made is reported like an unpack error with `refused` false,
    // so it ends as Outcome::failed.
    const UnpackResult unpacked = ec ? UnpackResult{staging.string() + ": " + ec.message(), false}
                                     : unpackBundle(package, *request.bundlePath, staging / "XProtect.bundle");
    // The downloaded package is removed whether unpacking worked or not.
    fs::remove(package, ec);
    if (!unpacked.error.empty()) {
        fs::remove_all(staging, ec);
        return fail(result, unpacked.refused ? Outcome::refused : Outcome::failed, unpacked.error);
    }
    const fs::path release = releases / text;
    if (auto error = keepRelease(staging, release); !error.empty()) {
        fs::remove_all(staging, ec);
        return fail(result, Outcome::failed, std::move(error));
    }
    result.keptAt = (release / "XProtect.bundle").string();

    const fs::path parent = bundle.parent_path();
    // This check comes after the release is kept, so an unwritable Mac still ends as
    // Outcome::kept, which `succeeded` accepts.
    if (const InstallPlace place = installPlace(); !place.installs) {
        result.outcome = Outcome::kept;
        result.keptBecause = place.keptBecause;
        return result;
    }
    const fs::path incoming = parent / (".XProtect.bundle.incoming-" + uniqueSuffix());
    // The release is copied, not moved, so the kept copy stays; placing `incoming` beside the
    // bundle keeps the later renames within one folder.
    fs::copy(result.keptAt, incoming, fs::copy_options::recursive, ec);
    if (ec) {
        fs::remove_all(incoming, ec);
        const int code = ec.value();
        // Permission and read-only errors mean the release is kept rather than the update failing.
        if (code == EROFS || code == EACCES || code == EPERM) {
            result.outcome = Outcome::kept;
            result.keptBecause = parent.string() + " cannot be written";
            return result;
        }
        return fail(result, Outcome::failed, incoming.string() + ": " + ec.message());
    }
    const fs::path replaced = replacedName(bundle, result.versionBefore);
    Swap swap = swapInto(incoming, bundle, replaced);
    // When the swap did not happen, `swapInto` has already tried to restore the old bundle, and
    // only the copy is removed here.
    if (!swap.inPlace) {
        fs::remove_all(incoming, ec);
        return fail(result, Outcome::failed, std::move(swap.error));
    }
    // A swap error here means the old bundle stayed under the incoming name, so no `replacedAt` is
    // reported.
    if (swap.error.empty())
        result.replacedAt = replaced.string();
    else
        result.errors.push_back(std::move(swap.error));
    result.installed = true;
    result.outcome = Outcome::installed;
    // Reads the version back from the bundle now installed rather than trusting the offered text.
    result.versionAfter = loadMeta(bundle / "Contents/Resources/XProtect.meta.plist").version;
    TW_LOG_INFO("Forced update: installed XProtect " + std::to_string(result.versionAfter) + " at " + bundle.string());
    return result;
}

}  // namespace tarnwick
