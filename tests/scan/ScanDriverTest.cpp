// The scan driver: progress every 100 files, stops honoured at those points, exact file counts,
// and a finished record whatever the engine does, with the reasons when the scan was not whole.
#include "scan/YaraScans.h"

#include "app/TarnwickModel.h"
#include "platform/ThreadPriority.h"
#include "scan/ScanTableCells.h"
#include "support/RuleFiles.h"
#include "support/TestSupport.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <linux/ioprio.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace tarnwick {
namespace {

using test::NotificationRecorder;
using test::TempDir;

// The recorder queries below read fileCount and uid from progressNote, activeScanCount from
// countNote, and matchCount and uid from matchesNote.
const std::string progressNote = name(TarnwickNotificationNames::scanUpdateFileCountNotification);
const std::string countNote = name(TarnwickNotificationNames::yaraScanCountUpdateNotification);
const std::string matchesNote = name(TarnwickNotificationNames::scanUpdateMatchesNotification);
// Matches any file that holds the marker text; writeTree puts that text in one file only.
constexpr const char* markerRule = "rule Marker { strings: $a = \"TARNWICK-MARKER\" condition: $a }\n";

// Spreads the files over ten subfolders d0 to d9 by i mod 10, so a directory scan must recurse.
// Only f7 holds the marker, so one match is expected whenever files is above 7.
void writeTree(const TempDir& dir, const std::string& folder, int files) {
    for (int i = 0; i < files; ++i)
        dir.write(folder + "/d" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".txt",
                  i == 7 ? "TARNWICK-MARKER" : "plain text " + std::to_string(i));
}

// Whether a scan thread of this process ("tarnwick.scan") is still running.
bool scanThreadAlive() {
    // With an error_code the iterator starts at its end on failure, so an unreadable task folder
    // reads as no scan thread.
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        // Each entry of /proc/self/task is one thread of this process, and its comm file holds
        // that thread's name.
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "tarnwick.scan") return true;
    }
    return false;
}

class ScanDriver : public ::testing::Test {
protected:
    ScanDriver() : model({}, TarnwickNotificationNames::yaraRulesUpdateNotification, "") {}
    // The history is read first so that its queued writes finish, and the main queue is drained
    // afterwards, so no notice arrives once the members below are destroyed.
    ~ScanDriver() override {
        history.scans();  // queued writes have run, and queued their notices
        test::drainMainQueue();
    }

    // A rule file with this source, loaded into the rules model; answers its path.
    std::string addRuleFile(const std::string& source) {
        // Files are named by the current rule-file count (rules0.yar, rules1.yar and so on), so
        // repeated calls in one test never overwrite one another.
        const std::string path = dir.write("rules" + std::to_string(model.ruleFiles().size()) + ".yar", source).string();
        // Expects one empty answer for the one path given; any other answer fails the calling
        // test, but the path is still returned.
        EXPECT_EQ(test::addRuleFiles(model, {path}), std::vector<std::string>{""});
        return path;
    }

    // Fails the test unless exactly one scan is recorded. On an empty history it answers a blank
    // record, so callers can still read its fields.
    YaraScan onlyScan() {
        const auto scans = history.scans();
        EXPECT_EQ(scans.size(), 1u);
        return scans.empty() ? YaraScan("", {}) : scans.front();
    }

    // Members are built in this order, so model and history exist before scans, which is given
    // both. engine is the default engine handed to each scan call.
    TempDir dir;
    YaraModel model;
    ScanHistory history;
    // 10000 is the time-out the driver hands to the engine, as the stop test shows by passing 1234
    // and checking it arrives.
    YaraScans scans{model, history, 10000};
    YaraEngine engine;
};

// 250 files give progress notices at 100 and 200 only. The last 50 are counted in the record but
// not announced, and the active count goes 1 and then 0.
TEST_F(ScanDriver, DirectoryScanReportsEveryHundredthFileAndCountsAll) {
    const std::string rules = addRuleFile(markerRule);
    writeTree(dir, "tree", 250);
    NotificationRecorder recorder({progressNote, countNote});
    scans.dirScan((dir / "tree").string(), engine);
    // dirScan has already finished on this thread; the drain delivers the notices it queued before
    // the recorder is read.
    test::drainMainQueue();

    const YaraScan scan = onlyScan();
    EXPECT_EQ(scan.scanStatus, ScanStatusValues::complete);
    EXPECT_EQ(scan.fileCount, 250);
    EXPECT_EQ(scan.scanTarget, (dir / "tree").string());
    // The message after << is built only when the check fails, so front() is reached only when
    // errors is not empty.
    EXPECT_TRUE(scan.errors.empty()) << scan.errors.front();
    ASSERT_EQ(scan.matches.size(), 1u);
    EXPECT_EQ(scan.matches[0].identifier, "Marker");
    EXPECT_EQ(scan.matches[0].ruleFile, rules);
    EXPECT_EQ(recorder.integers(progressNote, "fileCount"), (std::vector<int64_t>{100, 200}));
    EXPECT_EQ(recorder.integers(progressNote, "uid"), (std::vector<int64_t>{scan.uid, scan.uid}));
    EXPECT_EQ(recorder.integers(countNote, "activeScanCount"), (std::vector<int64_t>{1, 0}));
}

// A single-file scan counts one file and never reaches the hundredth, so it sends no progress
// notice.
TEST_F(ScanDriver, FileScanCountsOneAndReportsNoProgress) {
    addRuleFile(markerRule);
    const auto target = dir.write("one.txt", "xx TARNWICK-MARKER");
    NotificationRecorder recorder({progressNote});
    scans.fileScan(target.string(), engine);
    test::drainMainQueue();

    const YaraScan scan = onlyScan();
    EXPECT_EQ(scan.fileCount, 1);
    EXPECT_EQ(scan.scanStatus, ScanStatusValues::complete);
    ASSERT_EQ(scan.matches.size(), 1u);
    EXPECT_EQ(scan.matches[0].filepath, target.string());
    EXPECT_EQ(recorder.count(progressNote), 0u);
}

// A scan that could not run whole ends complete all the same, with its reasons, and never looks
// like a clean scan that found nothing.
TEST_F(ScanDriver, AScanThatCannotRunWholeEndsWithItsErrors) {
    writeTree(dir, "tree", 3);
    const std::string tree = (dir / "tree").string();
    {
        SCOPED_TRACE("no rule file at all");
        NotificationRecorder recorder({countNote});
        // With no rule file loaded, the scan still gets a record and is counted active and then
        // inactive, but nothing is scanned, so fileCount stays 0.
        scans.dirScan(tree, engine);
        test::drainMainQueue();
        const YaraScan scan = onlyScan();
        EXPECT_EQ(scan.scanStatus, ScanStatusValues::complete);
        EXPECT_EQ(scan.errors, std::vector<std::string>{YaraScans::noRuleFilesError});
        EXPECT_EQ(scan.fileCount, 0) << "nothing was scanned";
        EXPECT_EQ(scanResultImageName(scan), "error_dot");
        EXPECT_EQ(recorder.integers(countNote, "activeScanCount"), (std::vector<int64_t>{1, 0}));
    }
    // Loaded while it compiled, broken before the scan: no rule is left to scan with.
    const std::string rules = addRuleFile(markerRule);
    // Overwrites the loaded rule file in place with a rule that uses an undefined string.
    // Compiling it at scan time fails, and the error names that file.
    dir.write(std::filesystem::path(rules).filename().string(), "rule Broken { condition: $nothing }\n");
    for (const std::string& target : {tree, (dir / "tree/d1/f1.txt").string()}) {
        SCOPED_TRACE(target);
        // Scans run to their end before returning and the history lists oldest first, so
        // at(before) is the record this pass adds.
        const size_t before = history.scans().size();
        if (target == tree)
            scans.dirScan(target, engine);
        else
            scans.fileScan(target, engine);
        const YaraScan scan = history.scans().at(before);
        EXPECT_EQ(scan.scanStatus, ScanStatusValues::complete);
        ASSERT_FALSE(scan.errors.empty());
        EXPECT_NE(scan.errors.front().find(rules), std::string::npos) << scan.errors.front();
        EXPECT_EQ(scanResultImageName(scan), "error_dot");
    }
}

// An engine of our own that walks 150 made-up files, asking for a stop at the 50th.
class StoppingEngine : public YaraEngine {
public:
    explicit StoppingEngine(ScanHistory& history) : history_(history) {}
    // Overrides only the directory walk. It records its arguments, reports a match on every 40th
    // file through onMatches as it goes, calls the per-file callback after each file, and leaves
    // the loop once the callback answers false.
    std::vector<RuleMatch> simpleScanDirAtPath(const std::string& path, const RuleFiles& ruleFiles,
                                               const std::vector<std::string>* ruleStrings, int timeout, bool fastMode,
                                               std::vector<std::string>&, std::vector<std::string>&,
                                               const FileCallback& callback, const MatchCallback& onMatches) override {
        given = {ruleFiles, ruleStrings != nullptr, timeout, fastMode};
        std::vector<RuleMatch> found;
        std::optional<YaraScan> stale;
        for (int i = 1; i <= 150; ++i) {
            // The panel's copy, taken before any match was found, is the one it stops.
            if (i == 1) stale = history_.scans().at(0);
            if (i == 50) {
                // The stop at file 50 uses the copy taken at file 1, whose match list is still
                // empty. The first match was handed out at file 40, so heldAfterStop shows whether
                // the stop wiped it from the running record.
                history_.stopScan(*stale);
                heldAfterStop = history_.matches(stale->uid, 0);
            }
            const std::string file = path + "/f" + std::to_string(i);
            // Files 40, 80 and 120 match; with the walk ending at 100, only the first two are
            // reached.
            if (i % 40 == 0) {
                found.push_back({"Marker", file, "rules.yar"});
                onMatches({found.back()});
            }
            ++called;
            // The driver's callback answers false only when it reports progress and finds a stop
            // asked, here at file 100.
            if (!callback(file)) break;
        }
        return found;
    }
    // The number of files handed to the driver's callback.
    int called = 0;
    // The running record's matches just after the stop.
    std::vector<RuleMatch> heldAfterStop;
    // Defaults are the opposite of the expected values, so each check fails if the walk was never
    // called.
    struct Arguments {
        RuleFiles ruleFiles;
        bool ruleStrings = true;
        int timeout = 0;
        bool fastMode = true;
    } given;

private:
    ScanHistory& history_;
};

// The driver looks at the stop flag only when it reports progress, so a stop sent at file 50 takes
// effect at file 100. The engine makes 100 callbacks, and the record counts 100 files and holds
// the matches from files 40 and 80.
TEST_F(ScanDriver, AStopBeforeTheHundredthFileEndsTheScanThere) {
    const std::string ruleFile = addRuleFile("rule A { condition: true }\n");
    StoppingEngine stopping(history);
    NotificationRecorder recorder({progressNote, matchesNote});
    // A driver of its own, with time-out 1234, writes into the fixture's history; the path /tree
    // is never opened on disk.
    YaraScans(model, history, 1234).dirScan("/tree", stopping);
    test::drainMainQueue();

    EXPECT_EQ(stopping.called, 100) << "the stop is looked at on the 100th file only";
    const YaraScan scan = onlyScan();
    EXPECT_EQ(scan.fileCount, 100);
    EXPECT_EQ(scan.scanStatus, ScanStatusValues::complete);
    const std::vector<RuleMatch> found{{"Marker", "/tree/f40", "rules.yar"}, {"Marker", "/tree/f80", "rules.yar"}};
    EXPECT_EQ(scan.matches, found);
    // The first match reached the running record as it was handed out, and a stop sent from a
    // copy older than it kept it there; later ones may wait for the finished record.
    EXPECT_EQ(stopping.heldAfterStop, std::vector<RuleMatch>{found[0]});
    // Match notices may be merged, so only their bounds and order are fixed: the first announces
    // 1, and none exceeds the final 2.
    const std::vector<int64_t> announced = recorder.integers(matchesNote, "matchCount");
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.front(), 1);
    EXPECT_TRUE(std::is_sorted(announced.begin(), announced.end()) && announced.back() <= 2);
    EXPECT_EQ(recorder.integers(matchesNote, "uid"), std::vector<int64_t>(announced.size(), scan.uid));
    // A stopped scan says so: its record must not read as a clean scan of the whole tree.
    EXPECT_EQ(scan.errors, (std::vector<std::string>{"Stopped on request: 100 files scanned, the rest of /tree not"}));
    EXPECT_EQ(recorder.integers(progressNote, "fileCount"), (std::vector<int64_t>{100}));
    // The one entry holds the rule file's path in both places.
    EXPECT_EQ(stopping.given.ruleFiles, (YaraEngine::RuleFiles{{ruleFile, ruleFile}}));
    EXPECT_FALSE(stopping.given.ruleStrings);
    EXPECT_EQ(stopping.given.timeout, 1234) << "the time-out the driver was made with";
    EXPECT_FALSE(stopping.given.fastMode);
}

// Throws from both entry points: a runtime_error with a message from the single-file scan, and
// bad_alloc from the directory walk after one file was reported.
class FailingEngine : public YaraEngine {
public:
    std::vector<RuleMatch> simpleScanFileAtPath(const std::string&, const RuleFiles&, const std::vector<std::string>*,
                                                int, bool, std::vector<std::string>&, std::vector<std::string>&) override {
        throw std::runtime_error("out of memory");
    }
    std::vector<RuleMatch> simpleScanDirAtPath(const std::string&, const RuleFiles&, const std::vector<std::string>*,
                                               int, bool, std::vector<std::string>&, std::vector<std::string>&,
                                               const FileCallback& callback, const MatchCallback&) override {
        // The file reported before the throw is why the directory record, like the single-file
        // one, must count 1.
        callback("/tree/first");
        throw std::bad_alloc();
    }
};

// Neither call lets the throw out. Each scan ends complete, with no matches, a count of 1 and one
// error containing " of <target> failed", and the file scan's error also carries the exception's
// text.
TEST_F(ScanDriver, AnEngineThatFailsStillLeavesAFinishedRecordWithTheFailure) {
    addRuleFile("rule A { condition: true }\n");
    FailingEngine failing;
    scans.fileScan("/file", failing);
    scans.dirScan("/tree", failing);
    // The history lists oldest first, so records[0] is the file scan.
    const auto records = history.scans();
    ASSERT_EQ(records.size(), 2u);
    for (const YaraScan& scan : records) {
        EXPECT_EQ(scan.scanStatus, ScanStatusValues::complete) << scan.scanTarget;
        EXPECT_TRUE(scan.matches.empty()) << scan.scanTarget;
        EXPECT_EQ(scan.fileCount, 1) << scan.scanTarget;
        ASSERT_EQ(scan.errors.size(), 1u) << scan.scanTarget;
        EXPECT_NE(scan.errors[0].find(" of " + scan.scanTarget + " failed"), std::string::npos) << scan.errors[0];
    }
    EXPECT_NE(records[0].errors[0].find("out of memory"), std::string::npos);
    // Both failed scans still release the active count.
    EXPECT_EQ(history.activeScanCount(), 0);
}

// Where the engine runs: on a thread of the scan's own, at background priority unless turned off.
class WhereEngine : public YaraEngine {
public:
    // What the engine saw inside its call: the std::thread id, plus the nice value and I/O
    // priority of that very thread.
    struct Seen {
        std::thread::id thread;
        int nice = 0;
        long ioPriority = 0;
    };
    explicit WhereEngine(std::shared_ptr<Seen> seen) : seen_(std::move(seen)) {}
    std::vector<RuleMatch> simpleScanFileAtPath(const std::string&, const RuleFiles&, const std::vector<std::string>*,
                                                int, bool, std::vector<std::string>&, std::vector<std::string>&) override {
        // On Linux these priorities belong to each thread, so they are asked for by this thread's
        // kernel id rather than for the whole process.
        const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
        seen_->thread = std::this_thread::get_id();
        seen_->nice = ::getpriority(PRIO_PROCESS, thread);
        seen_->ioPriority = ::syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, thread);
        return {};
    }

private:
    std::shared_ptr<Seen> seen_;
};

TEST_F(ScanDriver, DoScanRunsInTheBackgroundOnAThreadOfItsOwnAndSkipsMissingTargets) {
    addRuleFile("rule A { condition: true }\n");
    auto seen = std::make_shared<WhereEngine::Seen>();
    // The last argument is a factory that the driver calls to make its engine. Every engine it
    // makes shares one Seen block, so the test reads what the latest one recorded.
    const YaraScans background(model, history, 10000, [seen] { return std::make_unique<WhereEngine>(seen); });
    const auto target = dir.write("target.txt", "anything");
    NotificationRecorder recorder({countNote});

    // A missing target makes no record: only the existing file's scan is listed afterwards.
    background.doScan((dir / "missing").string());
    background.doScan(target.string());
    // doScan returns before the scan ends, so the main loop runs until the last announced active
    // count is back at 0.
    ASSERT_TRUE(test::runMainUntil([&] {
        const auto counts = recorder.integers(countNote, "activeScanCount");
        return !counts.empty() && counts.back() == 0;
    }));
    const YaraScan scan = onlyScan();  // none for the missing target
    EXPECT_EQ(scan.scanTarget, target.string());
    EXPECT_EQ(scan.fileCount, 1);
    EXPECT_NE(seen->thread, std::this_thread::get_id());
    // The scan thread's nice is raised to backgroundNice, but one already higher in the caller is
    // kept, hence the max.
    EXPECT_EQ(seen->nice, std::max(threadPriority::backgroundNice, ::getpriority(PRIO_PROCESS, 0)));
    // The best-effort I/O class at backgroundIoLevel.
    EXPECT_EQ(seen->ioPriority, IOPRIO_PRIO_VALUE(IOPRIO_CLASS_BE, threadPriority::backgroundIoLevel));
    EXPECT_LT(::getpriority(PRIO_PROCESS, 0), threadPriority::backgroundNice) << "the caller's thread is left alone";

    // A command-line scan runs at its program's priority.
    YaraScans foreground(model, history, 10000, [seen] { return std::make_unique<WhereEngine>(seen); });
    // With background priority off, the scan thread keeps what it inherits from the caller, so the
    // caller's values are read before the scan for comparison.
    foreground.setBackgroundPriority(false);
    const int callerNice = ::getpriority(PRIO_PROCESS, 0);
    const long callerIo = ::syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, 0);
    foreground.doScan(target.string());
    // Until its thread has ended (its record is finished first, and the thread named before
    // that), the engine may not have run yet, and the history that the fixture owns may still be
    // in use.
    ASSERT_TRUE(test::runMainUntil([&] {
        const auto scans = history.scans();
        return scans.size() == 2 &&
               std::all_of(scans.begin(), scans.end(),
                           [](const YaraScan& scan) { return scan.scanStatus == ScanStatusValues::complete; }) &&
               !scanThreadAlive();
    }));
    EXPECT_NE(seen->thread, std::this_thread::get_id());
    EXPECT_EQ(seen->nice, callerNice);
    EXPECT_EQ(seen->ioPriority, callerIo);
}

// A child running unprivileged with RLIMIT_NPROC at 0 cannot start threads. It first confirms that
// premise, then checks that doScan returns rather than throwing.
TEST_F(ScanDriver, DoScanNeverThrowsEvenWhenNoThreadCanBeStarted) {
    const auto target = dir.write("target.txt", "anything");
    test::openUp(dir.path().string());
    const auto answer = test::runUnprivileged([&] {
        const rlimit none{0, 0};
        // Each early answer names the premise that failed, so it shows in the final check's
        // message instead of passing.
        if (::setrlimit(RLIMIT_NPROC, &none) != 0) return std::string("no limit");
        try {
            // std::thread reports a thread it cannot create as a system_error.
            std::thread([] {}).join();
            return std::string("threads still start");
        } catch (const std::system_error&) {
        }
        try {
            scans.doScan(target.string());
        } catch (...) {
            return std::string("threw");
        }
        return std::string("returned");
    });
    // value_or gives a distinct answer when the child produced none.
    EXPECT_EQ(answer.value_or("child failed"), "returned");
}

// Sets TARNWICK_ROOT to the temporary tree, TARNWICK_HOME to a folder below it and
// TARNWICK_ENRICH_URL to test::refusedURL(), overwriting any values already set.
void useEmptyMac(const TempDir& mac) {
    setenv("TARNWICK_ROOT", mac.path().c_str(), 1);
    setenv("TARNWICK_HOME", (mac / "Users/nobody").c_str(), 1);
    setenv("TARNWICK_ENRICH_URL", test::refusedURL().c_str(), 1);
}

TEST(YaraScansDeathTest, QuittingWhileScansRunDoesNotCrash) {
    // The threadsafe style re-executes the test binary for the child, which matters because this
    // process already runs threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir mac;
    writeTree(mac, "tree", 3000);
    mac.write("rules.yar", markerRule);
    // The child starts three scans of 3000 files each, waits for the first progress notice and
    // exits while they still run. Exit code 0 is required, so a crash during shutdown fails the
    // test, and code 3 means no scan was still active at exit.
    EXPECT_EXIT(
        {
            useEmptyMac(mac);
            NotificationRecorder loads({name(TarnwickNotificationNames::yaraFilesUpdateNotification)});
            TarnwickModel& central = sharedModel();
            test::runMainUntil([&] { return loads.received().size() == 1; });  // XProtect's (missing) file
            test::addRuleFiles(central._yara, {(mac / "rules.yar").string()});
            NotificationRecorder recorder({progressNote});
            for (int i = 0; i < 3; ++i) central._yaraScans.doScan((mac / "tree").string());
            test::runMainUntil([&] { return recorder.count(progressNote) > 0; });
            std::exit(central._scanHistory.activeScanCount() > 0 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tarnwick
