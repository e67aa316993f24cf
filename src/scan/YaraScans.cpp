#include "scan/YaraScans.h"

#include "models/NotificationNames.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tarnwick {
namespace {

YaraEngine::RuleFiles ruleFileMap(const std::vector<YaraFile>& ruleFiles) {
    YaraEngine::RuleFiles map;
    for (const YaraFile& file : ruleFiles) map[file.filepath] = file.filepath;
    return map;
}

// The working record of a running directory scan, shared by the scan and its callbacks.
struct WorkingScan {
    explicit WorkingScan(YaraScan started) : scan(std::move(started)) {}
    std::mutex lock;  // guards scan.fileCount, scan.matches, unannounced and lastMatches
    YaraScan scan;
    // Matches the engine handed out that the history does not hold yet, in walk order, and when
    // the history was last given some.
    std::vector<RuleMatch> unannounced;
    std::chrono::steady_clock::time_point lastMatches{};
    std::atomic<bool> stopped{false};  // the walk ended at a stop request
    // Read and written by the walking thread alone.
    int64_t bytes = 0;  // sizes of the files handed over so far
    std::chrono::steady_clock::time_point lastProgress{};
};

// Gives the history the matches it does not hold yet, at most once per progress interval. Runs
// under the working scan's lock, so the batches reach the history in the order they were found;
// the history only queues them.
void handOverMatches(WorkingScan& working, ScanHistory& history, std::chrono::steady_clock::time_point now) {
    if (working.unannounced.empty() || now - working.lastMatches < YaraScans::progressInterval) return;
    working.lastMatches = now;
    history.appendMatches(working.scan.uid, std::move(working.unannounced));
    working.unannounced.clear();
}

// The size of a file the walk just handed over, for the progress notices (0 when gone).
int64_t sizeOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_size) : 0;
}

// The engine's errors go into the record; its warnings (files of a tree passed by) only to the log.
void keepMessages(YaraScan& scan, const std::vector<std::string>& errors, const std::vector<std::string>& warnings) {
    for (const std::string& error : errors) TW_LOG_INFO("YARA error: " + error);
    for (const std::string& warning : warnings) TW_LOG_INFO("YARA warning: " + warning);
    scan.errors.insert(scan.errors.end(), errors.begin(), errors.end());
}

// Runs the engine call; a failing engine still ends in the record being finished, its failure
// among the engine's errors.
template <class Call>
void runEngine(const char* kind, const std::string& target, std::vector<std::string>& errors, Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        errors.push_back(std::string(kind) + " of " + target + " failed: " + error.what());
        TW_LOG_ERROR(errors.back());
    } catch (...) {
        errors.push_back(std::string(kind) + " of " + target + " failed");
        TW_LOG_ERROR(errors.back());
    }
}

}  // namespace

YaraScans::YaraScans(YaraModel& rules, ScanHistory& history, int timeout, EngineFactory makeEngine)
    : rules_(&rules), history_(&history), timeout_(timeout), makeEngine_(std::move(makeEngine)) {
    if (!makeEngine_) makeEngine_ = [] { return std::make_unique<YaraEngine>(); };
}

void YaraScans::doScan(const std::string& filepath) const {
    try {
        std::error_code ec;
        const auto status = std::filesystem::status(filepath, ec);
        const bool missing = ec ? ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory
                                : !std::filesystem::exists(status);
        if (missing) {
            TW_LOG_INFO("Target " + filepath + " does not exist");
            return;
        }
        // A target that cannot be examined (a folder on its way closed to this user) is there but
        // cannot be read: its scan ends with the reason in its record.
        if (!ec && std::filesystem::is_directory(status))
            doDirScan(filepath);
        else
            doFileScan(filepath);
    } catch (const std::exception& error) {
        TW_LOG_ERROR("Scan of " + filepath + " could not be started: " + error.what());
    }
}

void YaraScans::doFileScan(const std::string& filepath) const { schedule("File scan", filepath, &YaraScans::fileScan); }

void YaraScans::doDirScan(const std::string& dirpath) const {
    TW_LOG_INFO("Operation Dir Scan started");
    schedule("Directory scan", dirpath, &YaraScans::dirScan);
}

void YaraScans::schedule(const char* kind, const std::string& target,
                         void (YaraScans::*operation)(const std::string&, YaraEngine&) const) const {
    // The thread is not joined: the window never waits for a scan. It holds a copy of this
    // driver; the rules model and the history live until the process ends.
    try {
        std::thread([scans = *this, kind, target, operation] {
            pthread_setname_np(pthread_self(), "tarnwick.scan");
            if (scans.background_) threadPriority::enterBackground();  // the engine's workers inherit it
            try {
                const std::unique_ptr<YaraEngine> engine = scans.makeEngine_();
                if (!engine) throw std::runtime_error("no YARA engine");
                (scans.*operation)(target, *engine);
            } catch (const std::exception& error) {
                // Before any record was made: the operations finish every record they start.
                TW_LOG_ERROR(std::string(kind) + " of " + target + " could not run: " + error.what());
            }
        }).detach();
    } catch (const std::exception& error) {
        TW_LOG_ERROR(std::string(kind) + " of " + target + " could not be started: " + error.what());
    }
}

void YaraScans::fileScan(const std::string& filepath, YaraEngine& engine) const {
    TW_LOG_INFO("Operation File Scan started");
    const std::vector<YaraFile> ruleFiles = rules_->ruleFiles();
    const YaraEngine::RuleFiles map = ruleFileMap(ruleFiles);
    YaraScan scan = history_->startScan(filepath, ruleFiles);
    if (ruleFiles.empty()) {
        scan.errors.push_back(noRuleFilesError);
        history_->finishScan(scan);
        return;
    }
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    runEngine("File scan", filepath, errors, [&] {
        scan.matches = engine.simpleScanFileAtPath(filepath, map, nullptr, timeout_, false, errors, warnings);
    });
    keepMessages(scan, errors, warnings);
    scan.fileCount = 1;
    history_->finishScan(scan);
}

void YaraScans::dirScan(const std::string& dirpath, YaraEngine& engine) const {
    TW_LOG_INFO("Operation Dir Scan started");
    const std::vector<YaraFile> ruleFiles = rules_->ruleFiles();
    const YaraEngine::RuleFiles map = ruleFileMap(ruleFiles);
    auto working = std::make_shared<WorkingScan>(history_->startScan(dirpath, ruleFiles));
    if (ruleFiles.empty()) {
        working->scan.errors.push_back(noRuleFilesError);
        history_->finishScan(working->scan);
        return;
    }
    const int64_t uid = working->scan.uid;
    ScanHistory* history = history_;
    const YaraEngine::FileCallback callback = [working, uid, history](const std::string& path) {
        const auto now = std::chrono::steady_clock::now();
        int64_t count = 0;
        {
            std::lock_guard lock(working->lock);
            count = ++working->scan.fileCount;
            // Matches found since the last hand-over wait no longer than the interval, even when
            // no more come.
            handOverMatches(*working, *history, now);
        }
        working->bytes += sizeOf(path);
        if (now - working->lastProgress >= progressInterval) {
            working->lastProgress = now;
            MainQueue::async([count, bytes = working->bytes, path, uid] {
                NotificationCenter::defaultCenter().post(
                    name(TarnwickNotificationNames::scanProgressNotification), {},
                    {{"fileCount", count}, {"bytes", bytes}, {"filepath", path}, {"uid", uid}});
            });
        }
        if (count % progressStep != 0) return true;
        MainQueue::async([count, uid] {
            NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::scanUpdateFileCountNotification),
                                                     {}, {{"fileCount", count}, {"uid", uid}});
        });
        // Reads only the uid, which never changes.
        if (!history->isScanAborted(working->scan)) return true;
        working->stopped = true;
        return false;
    };
    // Matches as the engine hands them out (walk order, on its workers) reach the running record,
    // and so the window, as files finish; the last of them come with the finished record.
    const YaraEngine::MatchCallback onMatches = [working, history](const std::vector<RuleMatch>& found) {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(working->lock);
        working->unannounced.insert(working->unannounced.end(), found.begin(), found.end());
        handOverMatches(*working, *history, now);
    };
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<RuleMatch> matches;
    runEngine("Directory scan", dirpath, errors, [&] {
        matches =
            engine.simpleScanDirAtPath(dirpath, map, nullptr, timeout_, false, errors, warnings, callback, onMatches);
    });
    YaraScan finished = [&] {
        std::lock_guard lock(working->lock);
        working->unannounced.clear();
        working->scan.matches = std::move(matches);
        return working->scan;
    }();
    finished.skipped = engine.skipped().entries();
    finished.skippedCount = static_cast<int64_t>(engine.skipped().count());
    // A stopped scan is not a whole one: without this its record would read as a clean scan.
    if (working->stopped)
        errors.push_back(stoppedError + std::string(": ") + std::to_string(finished.fileCount) +
                         " files scanned, the rest of " + dirpath + " not");
    keepMessages(finished, errors, warnings);
    history_->finishScan(finished);
}

}  // namespace tarnwick
