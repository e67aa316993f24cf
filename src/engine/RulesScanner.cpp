#include "engine/RulesScanner.h"

#include "engine/MappedFile.h"

#include <yara.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace tarnwick {
namespace {

std::atomic<bool> keepStrings{true};

struct ScanTarget {
    const CompiledRules* rules;
    const std::string* path;
    std::vector<RuleMatch>* matches;
    std::vector<std::string>* warnings;     // told once the scan stands
    std::vector<size_t>* orders = nullptr;  // with classes: each match's place in the whole rules
    bool keepStrings = true;
};

// The rule's strings that matched in this scan, as `yara -s` lists them: private ones left out.
std::vector<MatchedString> matchedStrings(YR_SCAN_CONTEXT* context, const YR_RULE* rule) {
    std::vector<MatchedString> found;
    const YR_STRING* string = nullptr;
    yr_rule_strings_foreach(rule, string) {
        if (STRING_IS_PRIVATE(string)) continue;
        // A string that is not private has no private matches: the list's count is its own.
        const int32_t count = context->matches[string->idx].count;
        if (count <= 0) continue;
        MatchedString kept;
        kept.identifier = string->identifier;
        kept.count = count;
        kept.hits.reserve(std::min(static_cast<size_t>(count), MatchedString::keptHits));
        // libyara packs its match records without regard to alignment, so each is copied out
        // before its fields are read.
        const void* next = context->matches[string->idx].head;
        while (next && kept.hits.size() < MatchedString::keptHits) {
            YR_MATCH match;
            std::memcpy(&match, next, sizeof match);
            const size_t excerpt =
                std::min(static_cast<size_t>(std::max(match.data_length, 0)), MatchedString::excerptBytes);
            kept.hits.push_back(StringHit{match.base + match.offset, match.match_length,
                                          std::string(reinterpret_cast<const char*>(match.data), excerpt)});
            next = match.next;
        }
        found.push_back(std::move(kept));
    }
    return found;
}

int onScanMessage(YR_SCAN_CONTEXT* context, int message, void* data, void* user) {
    auto* target = static_cast<ScanTarget*>(user);
    if (message == CALLBACK_MSG_RULE_MATCHING) {
        const auto* rule = static_cast<const YR_RULE*>(data);
        target->matches->push_back(RuleMatch{rule->identifier, *target->path, target->rules->ruleFileOf(rule->ns->name)});
        if (target->keepStrings) target->matches->back().strings = matchedStrings(context, rule);
        if (target->orders) target->orders->push_back(target->rules->classes()->orderOf(rule->ns->name, rule->identifier));
    } else if (message == CALLBACK_MSG_TOO_MANY_MATCHES) {
        const auto* string = static_cast<const YR_STRING*>(data);
        target->warnings->push_back(*target->path + ": too many matches of string " + string->identifier +
                                    "; later ones are not counted");
    }
    return CALLBACK_CONTINUE;
}

std::string describeScanError(int code) {
    switch (code) {
    case ERROR_SCAN_TIMEOUT: return "the scan timed out";
    case ERROR_COULD_NOT_MAP_FILE:
    case ERROR_COULD_NOT_OPEN_FILE:
    case ERROR_COULD_NOT_READ_FILE: return "could not be read (it may have changed during the scan)";
    case ERROR_INSUFFICIENT_MEMORY: return "not enough memory to scan it";
    case ERROR_TOO_MANY_MATCHES: return "too many matches";
    default: return "YARA error " + std::to_string(code);
    }
}

// Reads up to `size` bytes from `offset` on; answers the number of bytes read (fewer
// when the file ended sooner), or -1 with errno set.
ssize_t readFile(int fd, unsigned char* buffer, size_t size, size_t offset) {
    size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::pread(fd, buffer + filled, size - filled, static_cast<off_t>(offset + filled));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(filled);
}

}  // namespace

RulesScanner::RulesScanner(std::shared_ptr<const CompiledRules> rules, int timeout, bool fastMode,
                           ScanMessages& messages)
    : rules_(std::move(rules)), messages_(messages) {
    if (!rules_ || !rules_->usable()) return;
    MappedFile::prepare();  // before this scanner's first scan
    std::vector<YR_RULES*> sets;
    if (const RuleClasses* classes = rules_->classes()) {
        for (const RuleClass& c : classes->classes()) sets.push_back(c.rules);
    } else {
        sets.push_back(rules_->rules());
    }
    for (YR_RULES* set : sets) {
        YR_SCAN_CONTEXT* scanner = nullptr;
        if (yr_scanner_create(set, &scanner) != ERROR_SUCCESS) {
            messages_.error("the YARA scanner could not be created");
            return;
        }
        yr_scanner_set_timeout(scanner, timeout);
        // libyara's own guard (a SIGBUS/SIGSEGV handler set and put back around every scan, with a
        // jump out of it) stays off: the scanned bytes are our buffer or a mapping whose lost pages
        // our handler fills in (see MappedFile), so nothing is left for it to catch, and setting a
        // process-wide handler per scan from several threads at once only races.
        yr_scanner_set_flags(scanner, SCAN_FLAGS_REPORT_RULES_MATCHING | SCAN_FLAGS_NO_TRYCATCH |
                                          (fastMode ? SCAN_FLAGS_FAST_MODE : 0));
        classScanners_.push_back(scanner);
    }
    if (!rules_->classes()) {
        scanner_ = classScanners_.front();
        classScanners_.clear();
    }
    ready_ = true;
}

RulesScanner::~RulesScanner() {
    if (scanner_) yr_scanner_destroy(scanner_);
    for (YR_SCAN_CONTEXT* scanner : classScanners_) yr_scanner_destroy(scanner);
}

void RulesScanner::keepMatchedStrings(bool keep) { keepStrings.store(keep); }

std::string RulesScanner::cutShortError(const std::string& path, size_t read, size_t size) {
    return path + ": changed during the scan (" + std::to_string(read) + " of its " + std::to_string(size) +
           " bytes could be read); scanned as far as it was read";
}

bool RulesScanner::reserve(size_t size, size_t keep, const std::string& path, ScanMessages::Level failure) {
    size = std::max<size_t>(size, 1);
    if (size <= capacity_) return true;
    std::unique_ptr<unsigned char[]> larger(new (std::nothrow) unsigned char[size]);
    if (!larger) {
        messages_.add(failure, path + ": " + describeScanError(ERROR_INSUFFICIENT_MEMORY));
        return false;
    }
    if (keep > 0) std::memcpy(larger.get(), buffer_.get(), keep);
    buffer_ = std::move(larger);
    capacity_ = size;
    return true;
}

int RulesScanner::scanBytes(YR_SCAN_CONTEXT* scanner, const unsigned char* data, size_t length,
                            const std::string& path, std::vector<RuleMatch>& matches, std::vector<size_t>* orders,
                            std::vector<std::string>& warnings) {
    ScanTarget target{rules_.get(), &path, &matches, &warnings, orders, keepStrings.load(std::memory_order_relaxed)};
    yr_scanner_set_callback(scanner, onScanMessage, &target);
    return yr_scanner_scan_mem(scanner, data, length);
}

void RulesScanner::scanAll(const std::vector<size_t>& applicable, const unsigned char* data, size_t length,
                           const std::string& path, std::vector<RuleMatch>& matches, std::vector<std::string>& warnings,
                           std::string& failed) {
    if (!rules_->classes()) {
        const int result = scanBytes(scanner_, data, length, path, matches, nullptr, warnings);
        if (result != ERROR_SUCCESS) failed = path + ": " + describeScanError(result);
        return;
    }
    // Each class reports in its own order; a rule compiled into two classes (one that a rule of
    // the other uses) matches in both and is reported once.
    std::vector<RuleMatch> found;
    std::vector<size_t> orders;
    for (size_t i : applicable) {
        const int result = scanBytes(classScanners_[i], data, length, path, found, &orders, warnings);
        if (result != ERROR_SUCCESS && failed.empty()) failed = path + ": " + describeScanError(result);
    }
    std::vector<size_t> byOrder(found.size());
    for (size_t i = 0; i < byOrder.size(); ++i) byOrder[i] = i;
    std::stable_sort(byOrder.begin(), byOrder.end(), [&](size_t a, size_t b) { return orders[a] < orders[b]; });
    for (size_t k = 0; k < byOrder.size(); ++k)
        if (k == 0 || orders[byOrder[k]] != orders[byOrder[k - 1]]) matches.push_back(std::move(found[byOrder[k]]));
}

bool RulesScanner::scanMapped(int fd, size_t size, const std::vector<size_t>& applicable, const std::string& path,
                              std::vector<RuleMatch>& matches, ScanMessages::Level failure) {
    const MappedFile file(fd, size);
    if (!file.mapped()) return false;
    std::vector<RuleMatch> found;
    std::vector<std::string> warnings;
    std::string failed;
    file.beginReading();
    scanAll(applicable, file.data(), size, path, found, warnings, failed);
    // A page lost under the scan (the file cut short meanwhile) read as zeros: the file is read
    // again and scanned as far as it goes.
    if (file.endReading()) return false;
    for (const std::string& warning : warnings) messages_.warning(warning);
    if (!failed.empty()) messages_.add(failure, failed);
    matches.insert(matches.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
}

void RulesScanner::scan(int fd, const std::string& path, std::vector<RuleMatch>& matches,
                        ScanMessages::Level failure) {
    if (!ready_) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        messages_.add(failure, path + ": " + std::strerror(errno));
        return;
    }
    const size_t size = info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    const RuleClasses* classes = rules_->classes();

    // The first bytes, and the classes that apply to them.
    size_t read = 0;
    size_t headLength = 0;
    std::vector<size_t> applicable;
    if (classes) {
        headLength = std::min(size, classes->headBytes());
        if (!reserve(headLength, 0, path, failure)) return;
        const ssize_t length = readFile(fd, buffer_.get(), headLength, 0);
        if (length < 0) {
            messages_.add(failure, path + ": " + std::strerror(errno));
            return;
        }
        read = static_cast<size_t>(length);
        const FileHead head{buffer_.get(), read, size};
        for (size_t i = 0; i < classes->classes().size(); ++i)
            if (classes->classes()[i].guard.holds(head)) applicable.push_back(i);
        if (applicable.empty()) return;  // no rule can match: the rest is never read
    }

    if (size >= mappedFrom && scanMapped(fd, size, applicable, path, matches, failure)) return;

    if (!reserve(size, read, path, failure)) return;
    if (read == headLength && read < size) {  // a head cut short has been read to the file's end
        const ssize_t length = readFile(fd, buffer_.get() + read, size - read, read);
        if (length < 0) {
            messages_.add(failure, path + ": " + std::strerror(errno));
            return;
        }
        read += static_cast<size_t>(length);
    }
    if (read < size) messages_.error(cutShortError(path, read, size));

    std::vector<std::string> warnings;
    std::string failed;
    scanAll(applicable, buffer_.get(), read, path, matches, warnings, failed);
    for (const std::string& warning : warnings) messages_.warning(warning);
    if (!failed.empty()) messages_.add(failure, failed);
    if (capacity_ > keptBuffer) {
        buffer_.reset();
        capacity_ = 0;
    }
}

}  // namespace tarnwick
