#pragma once
// Scans open files with compiled rules. A scanner keeps libyara's per-scan state and a read
// buffer, so each thread that scans has one of its own and uses it for file after file.
//
// A small file is read into the buffer and scanned there; a larger one is mapped and scanned in
// place, which spares copying it and faulting in a fresh buffer for it. A mapped file that another
// process cuts short faults on the pages it lost (SIGBUS); MappedFile's handler turns them into
// zeros and tells the scanner, which drops that scan: the file is read into the buffer and scanned
// as far as it could be read, as a file cut short while it was read is. libyara's own fault guard
// is off for our scans.
//
// Rules split into classes (see RuleClasses) are scanned class by class: the file's first bytes
// are read first, and only when a class's guard holds for them and the size is the rest read
// and scanned with that class. A file no class applies to is not read any further.
#include "engine/CompiledRules.h"
#include "engine/RuleMatch.h"
#include "engine/ScanMessages.h"

#include <memory>
#include <string>
#include <vector>

struct YR_SCAN_CONTEXT;

namespace tarnwick {

class RulesScanner {
public:
    // `timeout` goes to libyara as it is given; fast mode stops at a string's first match.
    RulesScanner(std::shared_ptr<const CompiledRules> rules, int timeout, bool fastMode, ScanMessages& messages);
    ~RulesScanner();
    RulesScanner(const RulesScanner&) = delete;
    RulesScanner& operator=(const RulesScanner&) = delete;

    // Scans the regular file open on `fd` (named `path` in matches and messages) and appends one
    // match per rule that matched; private rules are never reported. A file that cannot be read
    // or scanned whole (a time-out too) gives a message of `failure`'s level: an error for the
    // target of a scan, a warning for a file inside a tree. A file that ends before its size said
    // (cut short while it was read) is scanned as far as it was read, with an error naming it, so
    // the scan's record tells that it did not see the file whole. A file that grows meanwhile is
    // scanned up to the size it had when the scan began. More matches of a string than libyara
    // counts give a warning.
    void scan(int fd, const std::string& path, std::vector<RuleMatch>& matches,
              ScanMessages::Level failure = ScanMessages::Level::error);

    // Whether matches keep which strings matched where (see RuleMatch); on unless a benchmark
    // turns it off to weigh its cost. Taken by the scans that start afterwards.
    static void keepMatchedStrings(bool keep);

    // The buffer is kept for the next file up to this size; one read for a larger file is given
    // back once it has been scanned.
    static constexpr size_t keptBuffer = 16 << 20;
    // Files of this size and more are mapped rather than read.
    static constexpr size_t mappedFrom = 64 << 10;

    // The error of a file cut short while it was read.
    static std::string cutShortError(const std::string& path, size_t read, size_t size);

private:
    // Makes sure the buffer holds `size` bytes (at least one), keeping its first `keep`; false with
    // a message when it cannot.
    bool reserve(size_t size, size_t keep, const std::string& path, ScanMessages::Level failure);
    // Scans `length` bytes with one scanner; answers libyara's result.
    int scanBytes(YR_SCAN_CONTEXT* scanner, const unsigned char* data, size_t length, const std::string& path,
                  std::vector<RuleMatch>& matches, std::vector<size_t>* orders, std::vector<std::string>& warnings);
    // Scans `length` bytes with the whole rules or with the `applicable` classes, matches in the
    // order of the whole rules; the first failure's message goes to `failed`.
    void scanAll(const std::vector<size_t>& applicable, const unsigned char* data, size_t length, const std::string& path,
                 std::vector<RuleMatch>& matches, std::vector<std::string>& warnings, std::string& failed);
    // Maps the file's `size` bytes and scans them; false, with nothing reported, when it could not
    // be mapped or lost pages while it was scanned.
    bool scanMapped(int fd, size_t size, const std::vector<size_t>& applicable, const std::string& path,
                    std::vector<RuleMatch>& matches, ScanMessages::Level failure);

    std::shared_ptr<const CompiledRules> rules_;
    ScanMessages& messages_;
    YR_SCAN_CONTEXT* scanner_ = nullptr;                // the rules whole
    std::vector<YR_SCAN_CONTEXT*> classScanners_;        // or one per class
    bool ready_ = false;
    std::unique_ptr<unsigned char[]> buffer_;  // not zeroed: only what was read is scanned
    size_t capacity_ = 0;
};

}  // namespace tarnwick
