#pragma once
// The XProtect update checker and forcer. The check finds the newest XProtect configuration-data
// version in Apple's software-update catalog and announces it with "xProtectVersionNotification",
// or announces why it found none with "xProtectVersionCheckFailedNotification"; the forced update
// fetches that version's package and installs it (see ForcedUpdate.h). One instance lives in the
// central model.
#include "platform/HttpClient.h"
#include "platform/Lifetime.h"
#include "platform/PropertyList.h"
#include "update/ForcedUpdate.h"

#include <chrono>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

class XProtectUpdate {
public:
    // How far the latest check has come. A check that ends without a version stays at the step it
    // ended in; one that read a package-info document reaches `version`.
    enum class CheckStep { notStarted, catalog, product, packageInfo, version };
    struct CheckProgress {
        CheckStep step = CheckStep::notStarted;
        bool ended = false;
        bool operator==(const CheckProgress&) const = default;
    };

    XProtectUpdate();
    XProtectUpdate(const XProtectUpdate&) = delete;
    XProtectUpdate& operator=(const XProtectUpdate&) = delete;

    // The newest offered bundle version as text; absent after a package-info document without one.
    std::optional<std::string> xprotectBundleVersion;
    // When the last check that got a package-info document ended.
    std::optional<std::chrono::system_clock::time_point> checkTime;
    // The catalog's product entry chosen as the XProtect configuration-data product.
    std::optional<PlistValue> xprotectCatalog;
    // The "path" of the package-info document's first bundle: where the bundle lies in the package.
    std::optional<std::string> bundlePath;
    // Why the latest check found no version; absent while one runs and after one that found it.
    std::optional<std::string> checkError;
    // The longest a check may take, from the catalog request to the package-info document.
    std::chrono::milliseconds checkTimeout{std::chrono::seconds(30)};

    // "MetadataURL" of the chosen product's first package, when there is one.
    std::optional<std::string> metadataURL() const;
    // The chosen product's packages, in order; an entry without a string "URL" is left out.
    std::vector<CatalogPackage> packages() const;
    // What a forced update of the offered version needs; taken on the main thread.
    UpdateRequest updateRequest() const;

    // Starts a check and returns at once; the rest happens in completions on the main thread. The
    // fields are written and read on the main thread only. A check started while another runs
    // replaces it: the earlier one's answers, which may come later, change nothing.
    void getXProtectCatalog();
    // Fetches the package-info document of the chosen product.
    void getPackageInfo();
    // Reads the version out of a fetched package-info document, stores it and announces it.
    // No body changes nothing.
    void getXProtectMeta(const std::optional<std::string>& body);

    CheckProgress checkProgress() const { return progress_; }

    // Runs the forced update of the request (see ForcedUpdate.h) between
    // "xProtectUpdateStartedNotification" and "xProtectUpdateFinishedNotification", whose object is
    // the `UpdateResult`; answers it too. Blocks until done, so run it on a background queue.
    // `beforeFinished`, when given, runs with the result on the main thread just before the finished
    // notification is posted, so its observers see what it did.
    static UpdateResult forceUpdates(const UpdateRequest& request, const UpdateControl& control = {},
                                     std::function<void(const UpdateResult&)> beforeFinished = {});

    // The software-update catalog: TARNWICK_CATALOG_URL when set (a lab's own catalog), else the
    // catalog Apple serves the macOS version of the Mac under the root (see SoftwareUpdateCatalog.h).
    static std::string softwareUpdateCatalogURL();

private:
    void choose(uint64_t check, const http::Result<PlistValue>& catalog);
    void getPackageInfo(uint64_t check);
    void getXProtectMeta(uint64_t check, const std::optional<std::string>& body);
    void reach(uint64_t check, CheckStep step, bool ended);
    // Ends the check at its step with the reason, announced.
    void failCheck(uint64_t check, CheckStep step, std::string reason);
    std::chrono::milliseconds remainingTime() const;

    uint64_t latestCheck_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    CheckProgress progress_;
    // Completions are guarded: an answer that comes after the checker is gone is dropped.
    Lifetime lifetime_;
};

}  // namespace tarnwick
