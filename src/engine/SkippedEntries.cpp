/*
 * Records unreadable entries under one mutex, so several threads can add at once while readers get
 * copies.
 */
#include "engine/SkippedEntries.h"

namespace tarnwick {

void SkippedEntries::add(std::string path, std::string reason) {
    std::lock_guard guard(mutex_);
    ++count_;
    // Counted even past the limit.
    if (entries_.size() < limit) entries_.push_back({std::move(path), std::move(reason)});
}

size_t SkippedEntries::count() const {
    std::lock_guard guard(mutex_);
    return count_;
}

std::vector<SkippedEntry> SkippedEntries::entries() const {
    std::lock_guard guard(mutex_);
    return entries_;
}

}  // namespace tarnwick
