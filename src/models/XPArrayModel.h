#pragma once
// The generic list behind every list the program shows. It holds the elements, a filter text, the
// name of the notification it posts when it changes and the address of a remote index to enrich
// its elements from. A concurrent queue guards the elements and the filter: reads are `sync`
// tasks on it, writes are barrier tasks.
#include "models/NotificationNames.h"
#include "platform/ConcurrentQueue.h"
#include "platform/HttpClient.h"
#include "platform/Lifetime.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UnicodeText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick {

template <class T>
concept Filterable = requires(const T& element, const std::string& filter) {
    { element.matchesFilter(filter) } -> std::convertible_to<bool>;
};

template <class T>
concept Enrichable = requires(T& element, const nlohmann::json& index) { element.enrichFromIndex(index); };

// Elements are values with an equality, an order and a name for the queue label.
template <class T>
concept ListElement = Filterable<T> && Enrichable<T> && std::equality_comparable<T> && requires(const T& a, const T& b) {
    { a < b } -> std::convertible_to<bool>;
    { T::typeName } -> std::convertible_to<const char*>;
};

// Elements whose order is that of a key they can give cheaply; the list then sorts the keys
// rather than comparing the elements themselves. `a < b` must equal `a.sortKey() < b.sortKey()`.
template <class T>
concept SortKeyed = requires(const T& element) {
    { element.sortKey() } -> std::totally_ordered;
};

// Elements held by pointer that can ask for their memory ahead of use. Searching a long list
// then waits on memory once rather than once per element.
template <class T>
concept Prefetchable = requires(const T& element) { element.prefetch(0); };

// Elements whose filter looks for the filter text in one text of theirs, letter case ignored:
// `matchesFilter(filter)` must be `unicode::containsIgnoringCase(filterText(), filter)`. A
// `ShownList` of them keeps those texts lower-cased side by side, so that a search reads one
// block of memory rather than reaching into every element.
template <class T>
concept TextFiltered = requires(const T& element) {
    { element.filterText() } -> std::convertible_to<std::string_view>;
};

// The order every list is shown in: greatest first under the element order; equal elements keep
// their stored order. A stable merge sort stays within bounds even for an order that mixes byte
// and collation comparisons.
template <ListElement T>
std::vector<T> shownOrder(std::vector<T> list) {
    if constexpr (SortKeyed<T>) {
        // A list already in that order (every rule of the same version, say) is left as it is.
        const auto inOrder = [](const T& a, const T& b) { return b.sortKey() < a.sortKey(); };
        if (std::is_sorted(list.begin(), list.end(), inOrder)) return list;
        // Sorting (key, position) pairs and then moving the elements into place never reaches
        // into an element during the sort, which counts for large lists of records held by
        // pointer, like the rules.
        using Key = decltype(std::declval<const T&>().sortKey());
        std::vector<std::pair<Key, uint32_t>> keys;
        keys.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) keys.emplace_back(list[i].sortKey(), static_cast<uint32_t>(i));
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
        std::vector<T> sorted;
        sorted.reserve(list.size());
        for (const auto& key : keys) sorted.push_back(std::move(list[key.second]));
        return sorted;
    } else {
        std::stable_sort(list.begin(), list.end(), [](const T& a, const T& b) { return b < a; });
        return list;
    }
}

// The positions, ascending, of those of `candidates` (ascending positions in `list`) whose element
// the filter text leaves. The one filter of every list: the models' own reads and the views that
// narrow a snapshot both go through it. Filtering keeps the order, so a list in shown order stays
// in shown order.
template <ListElement T>
std::vector<uint32_t> filterRows(const std::vector<T>& list, std::span<const uint32_t> candidates,
                                 const std::string& filter) {
    std::vector<uint32_t> rows;
    if (filter.empty()) {
        rows.assign(candidates.begin(), candidates.end());
        return rows;
    }
    rows.reserve(candidates.size());
    const size_t count = candidates.size();
    for (size_t i = 0; i < count; ++i) {
        if constexpr (Prefetchable<T>) {
            // Elements held by pointer: ask for later ones while this one is read.
            if (i + 16 < count) list[candidates[i + 16]].prefetch(0);
            if (i + 8 < count) list[candidates[i + 8]].prefetch(1);
        }
        if (list[candidates[i]].matchesFilter(filter)) rows.push_back(candidates[i]);
    }
    return rows;
}

// The positions, ascending, of the elements of `list` the filter text leaves; all of them for an
// empty filter.
template <ListElement T>
std::vector<uint32_t> filterRows(const std::vector<T>& list, const std::string& filter) {
    std::vector<uint32_t> all(list.size());
    std::iota(all.begin(), all.end(), uint32_t{0});
    if (filter.empty()) return all;
    return filterRows(list, std::span<const uint32_t>(all), filter);
}

// Every element of a list in the order the user sees them, unfiltered, never changed once made:
// a snapshot for a view that narrows it by `filterRows` itself. For `TextFiltered` elements it
// holds their filter texts lower-cased, one after another in one string.
template <ListElement T>
class ShownList {
public:
    explicit ShownList(std::vector<T> elements) : elements_(shownOrder(std::move(elements))) {
        if constexpr (TextFiltered<T>) {
            keyStarts_.reserve(elements_.size() + 1);
            for (const T& element : elements_) {
                keyStarts_.push_back(keys_.size());
                keys_ += unicode::lowercase(element.filterText());
            }
            keyStarts_.push_back(keys_.size());
        }
    }

    const std::vector<T>& elements() const { return elements_; }
    size_t size() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    const T& operator[](size_t position) const { return elements_[position]; }

    // The lower-cased filter text of the element at that position (`TextFiltered` elements only).
    std::string_view filterKey(size_t position) const {
        return std::string_view(keys_).substr(keyStarts_[position], keyStarts_[position + 1] - keyStarts_[position]);
    }

private:
    std::vector<T> elements_;
    std::string keys_;
    std::vector<size_t> keyStarts_;  // where each element's key starts in `keys_`, and the end
};

// `filterRows` over a shown list: the same rows as over its elements, read from the lower-cased
// filter texts where the elements have them.
template <ListElement T>
std::vector<uint32_t> filterRows(const ShownList<T>& list, std::span<const uint32_t> candidates,
                                 const std::string& filter) {
    if constexpr (TextFiltered<T>) {
        std::vector<uint32_t> rows;
        if (filter.empty()) {
            rows.assign(candidates.begin(), candidates.end());
            return rows;
        }
        // `containsIgnoringCase` is this: both texts lower-cased, one looked for in the other.
        const std::string key = unicode::lowercase(filter);
        rows.reserve(candidates.size());
        for (const uint32_t position : candidates)
            if (list.filterKey(position).find(key) != std::string_view::npos) rows.push_back(position);
        return rows;
    } else {
        return filterRows(list.elements(), candidates, filter);
    }
}

template <ListElement T>
std::vector<uint32_t> filterRows(const ShownList<T>& list, const std::string& filter) {
    std::vector<uint32_t> all(list.size());
    std::iota(all.begin(), all.end(), uint32_t{0});
    if (filter.empty()) return all;
    return filterRows(list, std::span<const uint32_t>(all), filter);
}

template <ListElement T>
class XPArrayModel {
public:
    using Element = T;

    XPArrayModel(std::vector<T> data, TarnwickNotificationNames notification, std::string enrichURL)
        : concurrentQueue(std::string("com.velmora.concurrent") + T::typeName + "Queue") {
        TW_LOG_INFO(concurrentQueue.label());
        _data = std::move(data);
        _notification = notification;
        _enrichURL = std::move(enrichURL);
    }
    virtual ~XPArrayModel() = default;
    XPArrayModel(const XPArrayModel&) = delete;
    XPArrayModel& operator=(const XPArrayModel&) = delete;

    // The list as the user sees it: a sorted, filtered copy. Run inside `concurrentQueue.sync`.
    std::vector<T> data() const {
        if (!_filter.empty()) TW_LOG_INFO("Filtering data by " + _filter);
        std::vector<T> all = shownOrder(_data);
        if (_filter.empty()) return all;
        std::vector<T> list;
        const std::vector<uint32_t> rows = filterRows(all, _filter);
        list.reserve(rows.size());
        for (const uint32_t row : rows) list.push_back(std::move(all[row]));
        return list;
    }

    // Every element in the order the user sees them, with no filter: a snapshot that never
    // changes, for a view that narrows it by `filterRows` itself. Read from any thread; the copy
    // is taken on the queue, the snapshot built outside it.
    std::shared_ptr<const ShownList<T>> snapshot() const {
        std::vector<T> elements = concurrentQueue.sync([this] { return _data; });
        return std::make_shared<const ShownList<T>>(std::move(elements));
    }

    // Replaces the filter and announces it. Run inside a barrier task on `concurrentQueue`.
    void setFilter(std::string filter) {
        _filter = std::move(filter);
        MainQueue::async(lifetime_.guard([this] { notify(UpdateReason::Filter); }));
    }

    // Replaces every element (the list read again from its file) and announces "Reloaded". Run
    // inside a barrier task on `concurrentQueue`.
    void replaceData(std::vector<T> data) {
        _data = std::move(data);
        MainQueue::async(lifetime_.guard([this] { notify(UpdateReason::Reloaded); }));
    }

    // The filter in force. Read it inside a task on `concurrentQueue`, as `data()` is.
    const std::string& filter() const { return _filter; }

    // Fetches the index document and merges it into every element. Announces "Enriched" once at
    // once and once more after a successful merge. An answer that comes after the model is gone
    // is dropped.
    void enrich() {
        ++pendingEnrichments_;
        // Queued before the request is sent, so it always reaches observers before the merge.
        MainQueue::async(lifetime_.guard([this] { notify(UpdateReason::Enriched); }));
        http::getJSON(_enrichURL, http::Options{.noCache = true},
                      lifetime_.guard([this](http::Result<nlohmann::json> result) {
                          concurrentQueue.barrierAsync([this, value = std::move(result.value)] {
                              if (value) {
                                  for (T& element : _data) element.enrichFromIndex(*value);
                                  MainQueue::async(lifetime_.guard([this] {
                                      notify(UpdateReason::Enriched);
                                      --pendingEnrichments_;
                                  }));
                              } else {
                                  --pendingEnrichments_;
                              }
                          });
                      }));
    }

    // Enrichments whose answer has not yet been merged or given up on.
    int pendingEnrichments() const { return pendingEnrichments_.load(); }

    // Posts the list's notification; the object is this model as an `XPArrayModel<T>*`.
    void notify(UpdateReason reason) {
        NotificationCenter::defaultCenter().post(name(_notification), this, {{"reason", name(reason)}});
    }

    // Convenience read from any thread: `data()` inside a sync task.
    std::vector<T> read() const {
        return concurrentQueue.sync([this] { return data(); });
    }

    TarnwickNotificationNames notificationName() const { return _notification; }
    const std::string& enrichURL() const { return _enrichURL; }

protected:
    std::vector<T> _data;
    std::string _filter;
    TarnwickNotificationNames _notification{};
    std::string _enrichURL;

private:
    std::atomic<int> pendingEnrichments_{0};

public:
    // Destroyed before the fields above: the writes still queued run while they exist.
    mutable ConcurrentQueue concurrentQueue;

private:
    // Last, so that it ends first: no deferred task of this model runs once destruction begins.
    Lifetime lifetime_;
};

}  // namespace tarnwick
