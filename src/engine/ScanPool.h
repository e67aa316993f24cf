#pragma once
// Worker threads that scan the files handed to them, several at once. Files wait in a short
// queue: a walker that hands files faster than they are scanned waits, so memory does not grow
// with the tree. Each worker has its own scanner. A file that fails to scan is passed by with a
// warning; when it is the walk's root (a tree of one file) that is an error.
//
// The workers are started by the constructor, so they run at the priority of the thread that
// makes the pool (Linux threads inherit processor and disk priority from the thread that starts
// them): a pool made on a scan thread in the background scans in the background.
//
// Matches are handed out in the order the files were handed over, whatever order the workers
// finish them in: a file's matches are released once it and every file handed over before it
// have been scanned. A worker that finishes a file ahead of an earlier one leaves its matches
// and goes on with the next file; whichever worker completes the earlier file releases both.
// The released matches, one file after another, are the list `finish` answers. A file finished
// ahead of an earlier one waits in the pool, with its matches, until that one is done.
#include "engine/CompiledRules.h"
#include "engine/RuleMatch.h"
#include "engine/ScanMessages.h"
#include "engine/TreeWalker.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnwick {

class RulesScanner;

class ScanPool {
public:
    // Called with the matches of one scanned file (never with none), file after file in the
    // order they were handed over, as they are released. It runs on a worker thread (on the
    // thread that hands files over when the pool has no worker), one call at a time, never two at
    // once, and outside the pool's lock: it may take locks of its own but must not wait for the
    // thread that hands files over, nor throw. While it runs, the other workers go on scanning.
    using MatchCallback = std::function<void(const std::vector<RuleMatch>& matches)>;

    // Starts `workers` threads (at least one; if none can be started the files are scanned by
    // the thread that hands them over). `onMatches` may be empty.
    ScanPool(std::shared_ptr<const CompiledRules> rules, int timeout, bool fastMode, unsigned workers,
             ScanMessages& messages, MatchCallback onMatches = {});
    // Finishes the files handed over, as `finish` does.
    ~ScanPool();
    ScanPool(const ScanPool&) = delete;
    ScanPool& operator=(const ScanPool&) = delete;

    // Hands a file over; waits while the queue is full.
    void submit(WalkedFile file);

    // Waits until every file handed over has been scanned and its matches released, and answers
    // the matches, in the order the files were handed over: the released ones, in the order
    // released. Call once, after the last `submit`.
    std::vector<RuleMatch> finish();

    // One worker per core.
    static unsigned defaultWorkerCount();

    // The name of each worker thread, as tools such as top show it.
    static constexpr const char* workerName = "tarnwick.worker";

    // Files waiting at most, per worker.
    static constexpr size_t queuedPerWorker = 16;

private:
    struct Job {
        uint64_t sequence;
        WalkedFile file;
    };
    // A file handed over, and its matches once it has been scanned.
    struct Slot {
        bool scanned = false;
        std::vector<RuleMatch> matches;
    };
    void work();
    std::vector<RuleMatch> scanJob(RulesScanner& scanner, Job& job);
    // Keeps the matches of a scanned file and releases what is ready, unless another thread is
    // releasing already (it then releases these too).
    void scanned(uint64_t sequence, std::vector<RuleMatch> matches);

    std::shared_ptr<const CompiledRules> rules_;
    const int timeout_;
    const bool fastMode_;
    ScanMessages& messages_;

    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable spaceFree_;
    std::deque<Job> queue_;
    size_t capacity_ = queuedPerWorker;
    bool closed_ = false;
    uint64_t nextSequence_ = 0;
    // The files handed over and not yet released, from sequence `releasedUpTo_` on.
    std::deque<Slot> slots_;
    uint64_t releasedUpTo_ = 0;
    bool releasing_ = false;  // a thread is releasing matches

    const MatchCallback onMatches_;
    // The released matches; written only by the releasing thread, read by finish() after the join.
    std::vector<RuleMatch> released_;

    std::vector<std::thread> workers_;
    std::unique_ptr<RulesScanner> inlineScanner_;  // when no worker could be started
    bool finished_ = false;
};

}  // namespace tarnwick
