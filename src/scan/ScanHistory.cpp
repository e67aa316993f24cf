/*
 * Holds the run's scan records in a hash set touched only from a concurrent queue. Readers copy
 * out in sync tasks, and writers change the set in barrier tasks. A record is edited by extracting
 * its node, changing it and reinserting it. Each change posts a notification on the main thread,
 * guarded by lifetime_. The running count is kept apart under its own lock.
 */
#include "scan/ScanHistory.h"

#include "models/NotificationNames.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace tarnwick {

ScanHistory::ScanHistory() : queue_("com.velmora.concurrentYaraScanQueue") {}

std::vector<YaraScan> ScanHistory::scans() const {
    // The records are copied on the queue and sorted outside it, so the queue is held only for the
    // copy; the set has no order of its own.
    std::vector<YaraScan> list = queue_.sync([this] { return std::vector<YaraScan>(_scans.begin(), _scans.end()); });
    std::sort(list.begin(), list.end(),
              [](const YaraScan& a, const YaraScan& b) { return a.scanStartTime < b.scanStartTime; });
    return list;
}

std::optional<YaraScan> ScanHistory::scan(int64_t uid) const {
    return queue_.sync([this, uid]() -> std::optional<YaraScan> {
        const auto stored = findScan(uid);
        if (stored == _scans.end()) return std::nullopt;
        return *stored;
    });
}

ScanHistory::Scans::const_iterator ScanHistory::findScan(int64_t uid) const {
    // A run holds few scans; the set is keyed by whole records.
    return std::find_if(_scans.begin(), _scans.end(), [uid](const YaraScan& stored) { return stored.uid == uid; });
}

YaraScan ScanHistory::startScan(const std::string& target, std::vector<YaraFile> ruleFiles) {
    YaraScan scan(target, std::move(ruleFiles));
    scan.scanStatus = ScanStatusValues::running;
    // The record is returned without waiting for this task. The count rises even when the insert
    // finds the record already stored.
    queue_.barrierAsync([this, scan] {
        if (_scans.insert(scan).second) announceScans();
    });
    changeActiveScanCount(+1);
    return scan;
}

void ScanHistory::finishScan(const YaraScan& scan) {
    // The copy, not the caller's record, gets the end time and status. storeScan replaces the
    // stored record only if it is not yet complete, so a second finish keeps the first end time.
    YaraScan finished = scan;
    finished.scanEndTime = YaraScan::Clock::now();
    finished.scanStatus = ScanStatusValues::complete;
    queue_.barrierAsync([this, finished = std::move(finished)] { storeScan(finished); });
    changeActiveScanCount(-1);
}

void ScanHistory::stopScan(const YaraScan& scan) {
    queue_.barrierAsync([this, uid = scan.uid] {
        const auto stored = findScan(uid);
        if (stored == _scans.end() || stored->scanStatus != ScanStatusValues::running) return;
        // Only the status changes, which takes no part in the set's hashing.
        auto node = _scans.extract(stored);
        node.value().scanStatus = ScanStatusValues::shouldAbort;
        _scans.insert(std::move(node));
        announceScans();
    });
}

void ScanHistory::appendMatches(int64_t uid, std::vector<RuleMatch> matches) {
    if (matches.empty()) return;
    queue_.barrierAsync([this, uid, matches = std::move(matches)]() mutable {
        const auto stored = findScan(uid);
        // A scan marked shouldAbort still takes matches; only complete or unknown scans are
        // skipped.
        if (stored == _scans.end() || stored->scanStatus == ScanStatusValues::complete) return;
        auto node = _scans.extract(stored);
        std::vector<RuleMatch>& kept = node.value().matches;
        kept.insert(kept.end(), std::make_move_iterator(matches.begin()), std::make_move_iterator(matches.end()));
        // The count is read before the node is moved back into the set: 3 stored plus 2 new posts
        // matchCount 5.
        const auto count = static_cast<int64_t>(kept.size());
        _scans.insert(std::move(node));
        MainQueue::async(lifetime_.guard([uid, count] {
            NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::scanUpdateMatchesNotification), {},
                                                     {{"uid", uid}, {"matchCount", count}});
        }));
    });
}

std::vector<RuleMatch> ScanHistory::matches(int64_t uid, size_t from) const {
    return queue_.sync([this, uid, from] {
        const auto stored = findScan(uid);
        // A from equal to the size, such as 5 of 5, answers empty, so a caller can poll with the
        // count it already holds.
        if (stored == _scans.end() || from >= stored->matches.size()) return std::vector<RuleMatch>();
        return std::vector<RuleMatch>(stored->matches.begin() + static_cast<std::ptrdiff_t>(from), stored->matches.end());
    });
}

bool ScanHistory::isScanAborted(const YaraScan& scan) const {
    return queue_.sync([&] {
        // Finds the record by the whole value through the set's hash and equality, unlike the uid
        // search of findScan.
        auto stored = _scans.find(scan);
        return stored != _scans.end() && stored->scanStatus == ScanStatusValues::shouldAbort;
    });
}

int64_t ScanHistory::activeScanCount() const {
    std::lock_guard lock(scanCountLock_);
    return _activeScanCount;
}

void ScanHistory::storeScan(const YaraScan& scan) {
    auto stored = _scans.find(scan);
    if (stored == _scans.end() || stored->scanStatus == ScanStatusValues::complete) return;
    // The stored record is erased and the given one inserted whole, so its matches replace what
    // appendMatches added.
    _scans.erase(stored);
    _scans.insert(scan);
    announceScans();
}

void ScanHistory::announceScans() {
    MainQueue::async(lifetime_.guard([this] {
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::yaraScanUpdateNotification), this);
    }));
}

void ScanHistory::changeActiveScanCount(int64_t by) {
    // The notice is queued under the lock, so the main thread hears the counts in order.
    std::lock_guard lock(scanCountLock_);
    _activeScanCount += by;
    // The count is captured by value, so each notice carries the count of its own change: +1, +1,
    // -1 posts 1, 2, 1.
    MainQueue::async(lifetime_.guard([this, count = _activeScanCount] {
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::yaraScanCountUpdateNotification), this,
                                                 {{"activeScanCount", count}});
    }));
}

}  // namespace tarnwick
