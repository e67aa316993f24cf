#pragma once
// The scans of this run: every scan the driver started, with its record, and how many are running
// now. Nothing is kept between runs.
//
// The records are touched only through the history's concurrent queue: reads as synchronous
// tasks, writes as barrier tasks, so that for one scan the stored record goes through start, any
// stop, then finish, in that order. The running count has a lock of its own. Changes are announced
// on the main thread with "yaraScanUpdateNotification" and "yaraScanCountUpdateNotification"
// ("activeScanCount"); the object of both is the history. Matches added to a running scan are
// announced with "scanUpdateMatchesNotification" ("uid", "matchCount": the record's number of
// matches now), which leaves the rest of the record as it was.
#include "platform/ConcurrentQueue.h"
#include "platform/Lifetime.h"
#include "scan/YaraScan.h"
#include "yara/YaraFile.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tarnwick {

class ScanHistory {
public:
    ScanHistory();
    ScanHistory(const ScanHistory&) = delete;
    ScanHistory& operator=(const ScanHistory&) = delete;

    // The scans of this run, earliest start first.
    std::vector<YaraScan> scans() const;
    // The record of the scan with that uid; none when there is no such scan.
    std::optional<YaraScan> scan(int64_t uid) const;

    // Makes, stores and counts a new running scan; answers its record. A `scans` read after
    // this returns lists it.
    YaraScan startScan(const std::string& target, std::vector<YaraFile> ruleFiles);

    // Stores the scan as complete, ended now, and uncounts it.
    void finishScan(const YaraScan& scan);

    // Asks a running scan to stop: the stored record's status alone changes, so that what the
    // scan has stored meanwhile (its matches so far) stays. A scan that has finished is left as
    // it is.
    void stopScan(const YaraScan& scan);

    // Adds matches, found in this order, to the end of a running scan's stored record; a scan
    // that has finished, or is not stored, is left as it is. The scan driver calls this as the
    // engine hands matches out; the scan's `finishScan` stores them all again.
    void appendMatches(int64_t uid, std::vector<RuleMatch> matches);

    // The stored matches of the scan with that uid from the index `from` on; none when there is
    // no such scan or it has no more.
    std::vector<RuleMatch> matches(int64_t uid, size_t from) const;

    // Whether a stop was asked for the stored record of this scan.
    bool isScanAborted(const YaraScan& scan) const;

    // Scans now running.
    int64_t activeScanCount() const;

private:
    using Scans = std::unordered_set<YaraScan, YaraScanHash>;
    // The stored record of the scan with that uid, or the end. Runs inside a task of the queue.
    Scans::const_iterator findScan(int64_t uid) const;
    // Replaces the stored record of the same uid unless there is none or it is complete. Runs
    // inside a barrier task.
    void storeScan(const YaraScan& scan);
    void announceScans();
    void changeActiveScanCount(int64_t by);

    Scans _scans;  // on the queue only
    mutable std::mutex scanCountLock_;
    int64_t _activeScanCount = 0;                       // under scanCountLock_
    // Destroyed before the records: the writes still queued run first.
    mutable ConcurrentQueue queue_;
    Lifetime lifetime_;
};

}  // namespace tarnwick
