#pragma once
// The entries of a scanned tree that could not be read, each with the reason. Filled from several
// threads; keeps the first `limit` entries and then only counts, so a tree of a million unreadable
// files cannot fill the memory.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace tarnwick {

struct SkippedEntry {
    std::string path;
    std::string reason;
    bool operator==(const SkippedEntry&) const = default;
};

class SkippedEntries {
public:
    static constexpr size_t limit = 1000;

    void add(std::string path, std::string reason);

    // Every entry counted, also those past the limit.
    size_t count() const;
    // The first `limit` entries, in the order they were met.
    std::vector<SkippedEntry> entries() const;

private:
    mutable std::mutex mutex_;
    std::vector<SkippedEntry> entries_;
    size_t count_ = 0;
};

}  // namespace tarnwick
