/*
 * Runs the XProtect version check as a chain of asynchronous steps: catalog request, product
 * choice, package-info request, then reading the version. Each step carries the number of the
 * check that started it and stops when a newer check has begun. Progress moves only through
 * `reach`, and every failure goes through `failCheck`, which records the reason and posts the
 * failure notification. A single deadline set at the start bounds the later request's timeout. The
 * forced update is a separate static path that wraps the blocking run between its start and
 * finished notifications.
 */
#include "update/XProtectUpdate.h"

#include "models/NotificationNames.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "update/PackageInfo.h"
#include "update/SoftwareUpdateCatalog.h"

#include <algorithm>
#include <cstdlib>

namespace tarnwick {
namespace {

constexpr std::string_view productSuffix = "XProtectPlistConfigData.smd";

void postOnMain(TarnwickNotificationNames notification, std::any object = {}) {
    // The object is moved into the block, and the post happens later on the main queue, not in the
    // caller's frame.
    MainQueue::async([notification, object = std::move(object)] {
        NotificationCenter::defaultCenter().post(name(notification), object);
    });
}

}  // namespace

XProtectUpdate::XProtectUpdate() = default;

std::optional<std::string> XProtectUpdate::metadataURL() const {
    if (!xprotectCatalog) return std::nullopt;
    const PlistValue::Array* packages = xprotectCatalog->arrayAt("Packages");
    if (!packages || packages->empty()) return std::nullopt;
    // Only the first package is consulted, even when later ones name their own document.
    return packages->front().stringAt("MetadataURL");
}

std::vector<CatalogPackage> XProtectUpdate::packages() const {
    std::vector<CatalogPackage> found;
    const PlistValue::Array* entries = xprotectCatalog ? xprotectCatalog->arrayAt("Packages") : nullptr;
    if (!entries) return found;
    for (const PlistValue& entry : *entries) {
        auto url = entry.stringAt("URL");
        if (!url) continue;
        // "Size" is filled in separately, because it must convert to a whole number. A missing
        // "Digest" or "MetadataURL" stays absent.
        CatalogPackage package{*url, std::nullopt, entry.stringAt("Digest"), entry.stringAt("MetadataURL")};
        if (const PlistValue* size = entry.find("Size")) package.size = size->asWholeNumber();
        found.push_back(std::move(package));
    }
    return found;
}

UpdateRequest XProtectUpdate::updateRequest() const {
    UpdateRequest request{xprotectBundleVersion, std::nullopt, bundlePath};
    // The package that goes with the document the version came from: the first one's.
    const PlistValue::Array* entries = xprotectCatalog ? xprotectCatalog->arrayAt("Packages") : nullptr;
    // `packages()` skips entries without a URL, so this check makes sure `front()` really is the
    // first catalog entry. Without it, a URL-less first entry would pair the version with some
    // other package.
    if (entries && !entries->empty() && entries->front().stringAt("URL")) request.package = packages().front();
    return request;
}

void XProtectUpdate::reach(uint64_t check, CheckStep step, bool ended) {
    // A replaced check's late answers leave the shown progress alone.
    if (check == latestCheck_) progress_ = CheckProgress{step, ended};
}

void XProtectUpdate::failCheck(uint64_t check, CheckStep step, std::string reason) {
    // Called before the comparison because `reach` ignores stale checks by itself.
    reach(check, step, true);
    if (check != latestCheck_) return;  // a later check speaks for itself
    TW_LOG_ERROR("XProtect version check failed: " + reason);
    checkError = reason;
    postOnMain(TarnwickNotificationNames::xProtectVersionCheckFailedNotification, std::move(reason));
}

std::chrono::milliseconds XProtectUpdate::remainingTime() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    // Floored at 1 ms, so a deadline already passed still yields a positive timeout, not zero or a
    // negative one.
    return std::max(left, std::chrono::milliseconds(1));
}

namespace {

// Why a request brought nothing usable, for the check's failure.
template <class T>
std::string requestFailure(const std::string& what, const std::string& url, const http::Result<T>& result,
                           const std::string& unparsed) {
    // No response means the request never got an answer, and a status outside 200–299 is reported
    // as such. Only a 2xx answer whose body failed to parse falls through to `unparsed`.
    if (!result.response) return what + " at " + url + " cannot be reached: " + result.error;
    const long status = result.response->status;
    if (status < 200 || status >= 300) return what + " at " + url + " answered with status " + std::to_string(status);
    return what + " at " + url + " " + unparsed;
}

}  // namespace

void XProtectUpdate::getXProtectCatalog() {
    // Incrementing makes every check still running stale, and the deadline restarts for this check
    // alone.
    const uint64_t check = ++latestCheck_;
    checkError.reset();
    deadline_ = std::chrono::steady_clock::now() + checkTimeout;
    reach(check, CheckStep::catalog, false);
    http::Options options;
    options.timeout = checkTimeout;
    http::getPropertyList(softwareUpdateCatalogURL(), options,
                          lifetime_.guard([this, check](http::Result<PlistValue> result) { choose(check, result); }));
}

void XProtectUpdate::choose(uint64_t check, const http::Result<PlistValue>& catalog) {
    // A check that a later one replaced stops here: its answers may be older than the later
    // check's, which speaks for itself.
    if (check != latestCheck_) return;
    // A missing value covers both a failed request and a body that is not a property list;
    // `requestFailure` tells them apart.
    if (!catalog.value)
        return failCheck(check, CheckStep::catalog,
                         requestFailure("the catalog", softwareUpdateCatalogURL(), catalog, "is not a property list"));
    const PlistValue::Dictionary* products = catalog.value->dictionaryAt("Products");
    if (!products) return failCheck(check, CheckStep::catalog, "the catalog has no \"Products\"");
    reach(check, CheckStep::product, false);
    for (const auto& [identifier, product] : *products) {
        if (!product.asDictionary()) continue;
        const auto serverMetadata = product.stringAt("ServerMetadataURL");
        if (!serverMetadata || !serverMetadata->ends_with(productSuffix)) continue;
        // The first match in the catalog's order wins; dates and versions are not compared.
        xprotectCatalog = product;
        reach(check, CheckStep::packageInfo, false);
        return getPackageInfo(check);
    }
    failCheck(check, CheckStep::product, "the catalog offers no XProtect product");
}

// Continues the latest check, so its answer counts unless another check starts meanwhile.
void XProtectUpdate::getPackageInfo() { getPackageInfo(latestCheck_); }

void XProtectUpdate::getPackageInfo(uint64_t check) {
    const auto url = metadataURL();
    if (!url) return failCheck(check, CheckStep::packageInfo, "the XProtect product names no package-info document");
    http::Options options;
    options.timeout = remainingTime();
    http::getData(*url, options, lifetime_.guard([this, check, url = *url](http::Result<std::string> result) {
        if (check != latestCheck_) return;  // replaced by a later check while the document came
        if (!result.value)
            return failCheck(check, CheckStep::packageInfo,
                             requestFailure("the package-info document", url, result, "is empty"));
        // Parsed here only to refuse a document early, under the packageInfo step;
        // `getXProtectMeta` parses it again to store its fields.
        if (!readPackageInfo(*result.value))
            return failCheck(check, CheckStep::packageInfo,
                             "the package-info document at " + url + " is not a pkg-info document");
        getXProtectMeta(check, result.value);
    }));
}

void XProtectUpdate::getXProtectMeta(const std::optional<std::string>& body) { getXProtectMeta(latestCheck_, body); }

void XProtectUpdate::getXProtectMeta(uint64_t check, const std::optional<std::string>& body) {
    if (check != latestCheck_) return;
    // No body marks the package-info step ended and keeps the previous version, path and time.
    if (!body) return reach(check, CheckStep::packageInfo, true);
    const auto info = readPackageInfo(*body);
    // A document without a version clears the older values instead of keeping them.
    xprotectBundleVersion = info ? info->bundleVersion : std::nullopt;
    bundlePath = info ? info->bundlePath : std::nullopt;
    if (xprotectBundleVersion)
        TW_LOG_INFO("Latest xProtect Bundle Version:" + *xprotectBundleVersion);
    else
        TW_LOG_INFO("Unable to determine latest xProtect Bundle Version");
    checkTime = std::chrono::system_clock::now();
    checkError.reset();
    reach(check, CheckStep::version, true);
    // Queued even though this runs on the main thread already: observers run after this returns.
    postOnMain(TarnwickNotificationNames::xProtectVersionNotification,
               xprotectBundleVersion ? std::any(*xprotectBundleVersion) : std::any());
}

// When set, the variable replaces the whole URL, path included; otherwise the server and the
// version-specific path are joined.
std::string XProtectUpdate::softwareUpdateCatalogURL() {
    const char* value = std::getenv("TARNWICK_CATALOG_URL");
    if (value && *value) return value;
    return softwareUpdateServer() + softwareUpdateCatalogPath(installedMacOSVersion());
}

UpdateResult XProtectUpdate::forceUpdates(const UpdateRequest& request, const UpdateControl& control,
                                          std::function<void(const UpdateResult&)> beforeFinished) {
    postOnMain(TarnwickNotificationNames::xProtectUpdateStartedNotification);
    // Blocks in the calling thread, so the start notification may be delivered while the update
    // runs.
    UpdateResult result = runForcedUpdate(request, control);
    if (!beforeFinished) {
        postOnMain(TarnwickNotificationNames::xProtectUpdateFinishedNotification, result);
        return result;
    }
    // The result is copied into the block, and the caller gets its own copy at once, possibly
    // before `beforeFinished` has run.
    MainQueue::async([result, beforeFinished = std::move(beforeFinished)] {
        beforeFinished(result);
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::xProtectUpdateFinishedNotification),
                                                 result);
    });
    return result;
}

}  // namespace tarnwick
