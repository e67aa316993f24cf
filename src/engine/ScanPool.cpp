#include "engine/ScanPool.h"

#include "engine/RulesScanner.h"

#include <pthread.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <system_error>

namespace tarnwick {

// Linux keeps at most 15 characters of a thread's name.
static_assert(std::char_traits<char>::length(ScanPool::workerName) <= 15);

unsigned ScanPool::defaultWorkerCount() { return std::max(1u, std::thread::hardware_concurrency()); }

ScanPool::ScanPool(std::shared_ptr<const CompiledRules> rules, int timeout, bool fastMode, unsigned workers,
                   ScanMessages& messages, MatchCallback onMatches)
    : rules_(std::move(rules)), timeout_(timeout), fastMode_(fastMode), messages_(messages),
      onMatches_(std::move(onMatches)) {
    workers = std::max(1u, workers);
    capacity_ = queuedPerWorker * workers;
    try {
        for (size_t i = 0; i < workers; ++i) {
            workers_.emplace_back([this] { work(); });
            pthread_setname_np(workers_.back().native_handle(), workerName);
        }
    } catch (const std::system_error&) {
        // Threads are a limited resource; with fewer the scan is slower, not wrong.
        if (workers_.empty()) inlineScanner_ = std::make_unique<RulesScanner>(rules_, timeout_, fastMode_, messages_);
    }
}

ScanPool::~ScanPool() {
    if (!finished_) finish();
}

void ScanPool::submit(WalkedFile file) {
    if (inlineScanner_) {
        Job job{nextSequence_++, std::move(file)};
        {
            std::lock_guard lock(mutex_);
            slots_.emplace_back();
        }
        scanned(job.sequence, scanJob(*inlineScanner_, job));
        return;
    }
    std::unique_lock lock(mutex_);
    spaceFree_.wait(lock, [&] { return queue_.size() < capacity_; });
    queue_.push_back(Job{nextSequence_++, std::move(file)});
    slots_.emplace_back();
    lock.unlock();
    jobReady_.notify_one();
}

std::vector<RuleMatch> ScanPool::scanJob(RulesScanner& scanner, Job& job) {
    std::vector<RuleMatch> matches;
    // A file inside the tree that fails is passed by; the root given as a file is the whole scan.
    scanner.scan(job.file.fd.get(), job.file.path, matches,
                 job.file.root ? ScanMessages::Level::error : ScanMessages::Level::warning);
    job.file.fd.reset();
    return matches;
}

void ScanPool::scanned(uint64_t sequence, std::vector<RuleMatch> matches) {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[static_cast<size_t>(sequence - releasedUpTo_)];
    slot.scanned = true;
    slot.matches = std::move(matches);
    if (releasing_) return;
    // This thread releases, outside the lock, until nothing more is ready; the files that others
    // finish meanwhile are released in the same loop, so the callback never runs twice at once
    // and sees the files in order.
    releasing_ = true;
    std::vector<std::vector<RuleMatch>> ready;
    for (;;) {
        while (!slots_.empty() && slots_.front().scanned) {
            if (!slots_.front().matches.empty()) ready.push_back(std::move(slots_.front().matches));
            slots_.pop_front();
            ++releasedUpTo_;
        }
        if (ready.empty()) break;
        lock.unlock();
        for (std::vector<RuleMatch>& found : ready) {
            if (onMatches_) onMatches_(found);
            released_.insert(released_.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
        }
        ready.clear();
        lock.lock();
    }
    releasing_ = false;
}

void ScanPool::work() {
    RulesScanner scanner(rules_, timeout_, fastMode_, messages_);
    for (;;) {
        std::unique_lock lock(mutex_);
        jobReady_.wait(lock, [&] { return !queue_.empty() || closed_; });
        if (queue_.empty()) break;  // closed and drained
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        spaceFree_.notify_one();
        scanned(job.sequence, scanJob(scanner, job));
    }
}

std::vector<RuleMatch> ScanPool::finish() {
    finished_ = true;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    jobReady_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    // Every file handed over was scanned, and the last thread to keep matches released them.
    return std::move(released_);
}

}  // namespace tarnwick
