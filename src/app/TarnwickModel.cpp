/*
 * Builds the process-wide central model and routes the user's actions to the data models it owns.
 * The constructor reads every list at once, queues XProtect's rule file on the rules model and,
 * when asked, starts enriching both blacklists. Filter changes and list replacements run as
 * barrier tasks on each model's own concurrent queue. A forced update runs on the background queue
 * and posts throttled progress through the main queue. When it ends it clears the stop flag, keeps
 * the result and reloads XProtect, which moves the rules model to the rule file's new path if that
 * changed.
 */
#include "app/TarnwickModel.h"

#include "app/Constants.h"
#include "mac/MacFileSystem.h"
#include "mac/MacPaths.h"
#include "platform/BackgroundQueue.h"
#include "platform/DateFormatter.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"

#include <chrono>

namespace tarnwick {
namespace {

template <class Model>
void queueFilter(Model& model, const std::string& filter) {
    // The model is captured by reference and the filter by value, so the caller's string may be
    // gone before the barrier task runs.
    model.concurrentQueue.barrierAsync([&model, filter] { model.setFilter(filter); });
}

}  // namespace

// Member order matters: `configuration` is declared first, so its scan timeout is already set when
// `_yaraScans` is built, and `_yara` and `_scanHistory` exist before it takes them.
TarnwickModel::TarnwickModel(ModelStart start)
    : configuration(),
      _installedPlugins(loadInstalledPlugins(), TarnwickNotificationNames::installedPluginsUpdateNotification, ""),
      _installedExtensions(loadInstalledExtensions(), TarnwickNotificationNames::installedExtensionsUpdateNotification,
                           ""),
      _gkchecks(loadGKChecks(), TarnwickNotificationNames::gkChecksUpdateNotification, ""),
      _extensions(loadBlacklistedExtensions(), TarnwickNotificationNames::extensionsUpdateNotification,
                  constants::extensionIndexURL()),
      _plugins(loadBlacklistedPlugins(), TarnwickNotificationNames::pluginsUpdateNotification,
               constants::pluginIndexURL()),
      _yara({}, TarnwickNotificationNames::yaraRulesUpdateNotification, constants::signatureIndexURL()),
      _scanHistory(),
      _yaraScans(_yara, _scanHistory, static_cast<int>(configuration.yara_scan_timeout)),
      _update(),
      _xprotectMeta() {
    // Kept so that `reloadXProtect` repeats the same choices of rule file and enrichment.
    start_ = start;
    if (start.xprotectRules) {
        // The path is remembered so that a later reload can drop the rules loaded from it if the
        // readable path moves.
        xprotectRuleFile_ = macfs::readablePath(macpaths::xprotectResource("XProtect.yara")).string();
        _yara.queueAddRuleFile(xprotectRuleFile_, start.enrichment);
    }
    // Without enrichment the blacklists keep only what was read from disk.
    if (!start.enrichment) return;
    _plugins.enrich();
    _extensions.enrich();
}

void TarnwickModel::setYaraFilter(const std::string& filter) { queueFilter(_yara, filter); }
void TarnwickModel::setPluginsFilter(const std::string& filter) { queueFilter(_plugins, filter); }
void TarnwickModel::setExtensionsFilter(const std::string& filter) { queueFilter(_extensions, filter); }
void TarnwickModel::setGKChecksFilter(const std::string& filter) { queueFilter(_gkchecks, filter); }

bool TarnwickModel::startForcedUpdate() {
    // A non-null stop flag marks a running update, so a second start is refused and returns false.
    if (updateStop_) return false;
    updateStop_ = std::make_shared<std::atomic<bool>>(false);
    UpdateControl control;
    control.stop = updateStop_;
    // A few announcements a second are enough for a progress bar; the last bytes always count.
    auto lastAnnounced = std::make_shared<std::chrono::steady_clock::time_point>();
    control.progress = [lastAnnounced](uint64_t done, uint64_t total) {
        const auto now = std::chrono::steady_clock::now();
        // Reports less than 100 ms after the last one posted are dropped unless done equals total.
        // The first always passes because the stored time starts at the clock's epoch. For
        // example, reports at 0, 40 and 120 ms post at 0 and 120.
        if (done != total && now - *lastAnnounced < std::chrono::milliseconds(100)) return;
        *lastAnnounced = now;
        MainQueue::async([done, total] {
            NotificationCenter::defaultCenter().post(
                name(TarnwickNotificationNames::xProtectUpdateProgressNotification), {},
                {{"bytes", static_cast<int64_t>(done)}, {"total", static_cast<int64_t>(total)}});
        });
    };
    // Clearing the flag first lets a new update start even while the reload below runs; the guard
    // skips all of this if the model is gone.
    auto finish = lifetime_.guard([this](const UpdateResult& result) {
        updateStop_.reset();
        lastForcedUpdate_ = result;
        reloadXProtect();
    });
    // The request is taken now on the calling thread, so the background task never reads `_update`
    // itself.
    BackgroundQueue::async([request = _update.updateRequest(), control, finish]() mutable {
        XProtectUpdate::forceUpdates(request, control, finish);
    });
    return true;
}

void TarnwickModel::stopForcedUpdate() {
    // This only raises the flag, which the running update must notice; with no update running it
    // does nothing.
    if (updateStop_) updateStop_->store(true);
}

void TarnwickModel::reloadXProtect() {
    _xprotectMeta.reload();
    // Each blacklist's records move into a barrier task that replaces its data; enrichment is
    // asked for after that task is queued, and only when `start_` allows it.
    const auto reloadList = [this](auto& model, auto records) {
        model.concurrentQueue.barrierAsync(
            [&model, records = std::move(records)]() mutable { model.replaceData(std::move(records)); });
        if (start_.enrichment) model.enrich();
    };
    reloadList(_plugins, loadBlacklistedPlugins());
    reloadList(_extensions, loadBlacklistedExtensions());
    // The Gatekeeper checks are replaced the same way but never enriched.
    _gkchecks.concurrentQueue.barrierAsync([this, checks = loadGKChecks()]() mutable { _gkchecks.replaceData(std::move(checks)); });
    if (start_.xprotectRules) {
        // The bundle may now be read from the other place: the old file's rules go.
        const std::string ruleFile = macfs::readablePath(macpaths::xprotectResource("XProtect.yara")).string();
        // The old file's rules are removed only when the path differs; otherwise the reload below
        // replaces them in place.
        if (ruleFile != xprotectRuleFile_) _yara.queueRemoveRuleFile(xprotectRuleFile_);
        xprotectRuleFile_ = ruleFile;
        _yara.queueReloadRuleFile(xprotectRuleFile_, start_.enrichment);
    }
    // Posted once everything is queued, so the lists may not hold the new data yet when observers
    // hear this.
    NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::xProtectReloadedNotification));
}

std::string TarnwickModel::lastUpdateCheck() const {
    if (!_update.checkTime) return "Not Available";
    const std::string text = DateFormatter(displayDatePattern).string(*_update.checkTime);
    // A missing check time and a formatter that yields empty text both give "Not Available".
    return text.empty() ? "Not Available" : text;
}

TarnwickModel& sharedModel() {
    // The model is allocated on the heap and never deleted, so no destructor runs for it at
    // process exit.
    static TarnwickModel* model = new TarnwickModel;  // magic statics: built once, even under races
    return *model;
}

}  // namespace tarnwick
