#pragma once
// The central model: owner of the configuration and of every data model for the life of the
// process. Views and the command-line face reach the data through it; the models below it know
// nothing of it.
#include "app/Configuration.h"
#include "models/BlacklistedExtension.h"
#include "models/BlacklistedPlugin.h"
#include "models/GKCheck.h"
#include "models/InstalledExtension.h"
#include "models/InstalledPlugin.h"
#include "models/XProtectMeta.h"
#include "scan/ScanHistory.h"
#include "scan/YaraScans.h"
#include "update/XProtectUpdate.h"
#include "yara/YaraModel.h"

#include "platform/Lifetime.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// What the central model starts beside reading the lists. The window and tarnwick-dump want all
// of it; tools that never show XProtect's rules or the enriched fields leave out what they would
// not use.
struct ModelStart {
    bool xprotectRules = true;  // load (convert) XProtect's rule file into the rules model
    bool enrichment = true;     // send the enrichment requests, the rules' and both blacklists'
};

class TarnwickModel {
public:
    // Reads the XProtect files and the installed software at once, queues the loading of
    // XProtect's rule file on the rules model's queue, then sends the enrichment requests of both
    // blacklists (each only as `start` asks). Never fails: unreadable files leave their lists empty.
    explicit TarnwickModel(ModelStart start = {});
    TarnwickModel(const TarnwickModel&) = delete;
    TarnwickModel& operator=(const TarnwickModel&) = delete;

    const Configuration configuration;
    InstalledPluginsModel _installedPlugins;
    InstalledExtensionsModel _installedExtensions;
    GKChecksModel _gkchecks;
    ExtensionsModel _extensions;
    PluginsModel _plugins;
    YaraModel _yara;
    ScanHistory _scanHistory;
    // Scans with the rule files of `_yara`, into `_scanHistory`.
    YaraScans _yaraScans;
    XProtectUpdate _update;
    XProtectModel _xprotectMeta;

    // Each list as the user sees it, through its model's filter and order.
    std::vector<YaraRule> yaraRules() const { return _yara.read(); }
    std::vector<BlacklistedPlugin> plugins() const { return _plugins.read(); }
    std::vector<BlacklistedExtension> extensions() const { return _extensions.read(); }
    std::vector<GKCheck> gkChecks() const { return _gkchecks.read(); }
    std::vector<InstalledPlugin> installedPlugins() const { return _installedPlugins.read(); }
    std::vector<InstalledExtension> installedExtensions() const { return _installedExtensions.read(); }

    // Queue the filter change as a barrier task and return at once; the model announces "Filter".
    void setYaraFilter(const std::string& filter);
    void setPluginsFilter(const std::string& filter);
    void setExtensionsFilter(const std::string& filter);
    void setGKChecksFilter(const std::string& filter);

    // The forced update of the offered version (main thread). It runs on the shared background
    // queue and announces "xProtectUpdateStartedNotification", then, while it downloads,
    // "xProtectUpdateProgressNotification" ("bytes" so far and "total", 0 when unknown) a few
    // times a second; when it ends it reads XProtect again in place (`reloadXProtect`) and then
    // announces "xProtectUpdateFinishedNotification" with the `UpdateResult`. False, and nothing
    // started, while one runs already.
    bool startForcedUpdate();
    // Asks the running forced update to stop; it ends as a failed download, leaving nothing behind.
    void stopForcedUpdate();
    bool forcedUpdateRunning() const { return updateStop_ != nullptr; }
    // The result of the last forced update of this run, once one has ended.
    const std::optional<UpdateResult>& lastForcedUpdate() const { return lastForcedUpdate_; }

    // Reads XProtect again where it is (main thread): the installed version, the plug-in and
    // extension blacklists and the Gatekeeper checks (each list announces "Reloaded" and is
    // enriched again), and XProtect's rule file in place of its earlier load. The rule files the
    // user added and the scans of the run stay. Posts "xProtectReloadedNotification".
    void reloadXProtect();

    // When the update checker last got a package-info document, as "yyyy-MM-dd HH:mm:ss" in the
    // machine's time zone; "Not Available" before that. Main thread, like the checker's fields.
    std::string lastUpdateCheck() const;

private:
    ModelStart start_;
    std::string xprotectRuleFile_;  // the path XProtect's rule file was loaded from; empty when not
    std::shared_ptr<std::atomic<bool>> updateStop_;  // set while a forced update runs
    std::optional<UpdateResult> lastForcedUpdate_;
    // Last: the forced update's steps queued for the main thread run only while the model is there.
    Lifetime lifetime_;
};

// The process-wide central model, built on first use (once, thread-safe) and never destroyed.
TarnwickModel& sharedModel();

}  // namespace tarnwick
