// Scans running side by side: each on its own thread, with the rules model, the scan history, the
// running count and the compiled-rules cache shared between them.
#include "engine/CompiledRulesCache.h"
#include "engine/RulesScanner.h"
#include "engine/ScanPool.h"
#include "engine/TreeWalker.h"
#include "scan/YaraScans.h"

#include "support/RuleFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <unistd.h>

namespace tarnwick {
namespace {

using test::NotificationRecorder;
using test::TempDir;

const std::string countNote = name(TarnwickNotificationNames::yaraScanCountUpdateNotification);

void writeTree(const TempDir& dir, const std::string& folder, int files) {
    for (int i = 0; i < files; ++i)
        dir.write(folder + "/d" + std::to_string(i % 8) + "/f" + std::to_string(i),
                  i % 50 == 0 ? "TARNWICK-MARKER" : "plain " + std::to_string(i));
}

TEST(ScanThreads, ScansSideBySideAllFinishWithTheirOwnRecords) {
    TempDir dir;
    writeTree(dir, "tree", 300);
    const auto single = dir.write("single.txt", "TARNWICK-MARKER");
    // A rule file no scan has seen: adding it compiles it, and the scans that start together use
    // that compilation.
    const std::string rules =
        dir.write("rules.yar", "rule Marker { strings: $a = \"TARNWICK-MARKER\" condition: $a }\n// " +
                                   dir.path().string() + "\n")
            .string();
    YaraModel model({}, TarnwickNotificationNames::yaraRulesUpdateNotification, "");
    ScanHistory history;
    const YaraScans driver(model, history, 10000);
    const uint64_t compilationsBefore = CompiledRulesCache::shared().compilations();
    test::addRuleFiles(model, {rules});
    NotificationRecorder recorder({countNote});

    std::atomic<bool> done{false};
    std::thread reader([&] {  // the scanner panel reading the history meanwhile
        while (!done) {
            for (const YaraScan& scan : history.scans()) (void)scan.fileCount;
            (void)history.activeScanCount();
        }
    });
    std::vector<std::thread> scans;
    for (int i = 0; i < 4; ++i) {
        scans.emplace_back([&, i] {
            YaraEngine engine;
            if (i % 2 == 0)
                driver.dirScan((dir / "tree").string(), engine);
            else
                driver.fileScan(single.string(), engine);
        });
    }
    for (auto& scan : scans) scan.join();
    done = true;
    reader.join();
    ASSERT_TRUE(test::runMainUntil([&] { return recorder.count(countNote) == 8; }));

    EXPECT_EQ(CompiledRulesCache::shared().compilations(), compilationsBefore + 1);
    EXPECT_EQ(history.activeScanCount(), 0);
    EXPECT_EQ(recorder.integers(countNote, "activeScanCount").back(), 0);
    const auto records = history.scans();
    ASSERT_EQ(records.size(), 4u);
    std::set<int64_t> uids;
    for (const YaraScan& scan : records) {
        uids.insert(scan.uid);
        EXPECT_EQ(scan.scanStatus, ScanStatusValues::complete);
        if (scan.scanTarget == single.string()) {
            EXPECT_EQ(scan.fileCount, 1);
            EXPECT_EQ(scan.matches.size(), 1u);
        } else {
            EXPECT_EQ(scan.fileCount, 300);
            EXPECT_EQ(scan.matches.size(), 6u);
        }
    }
    EXPECT_EQ(uids.size(), 4u);
    test::drainMainQueue();
}

TEST(ScanThreads, AStopFromAnotherThreadEndsTheScanAtAHundredsMark) {
    TempDir dir;
    writeTree(dir, "tree", 2000);
    const std::string rules = dir.write("rules.yar", "rule Any { condition: true }\n").string();
    YaraModel model({}, TarnwickNotificationNames::yaraRulesUpdateNotification, "");
    ScanHistory history;
    test::addRuleFiles(model, {rules});
    std::thread scan([&] {
        YaraEngine engine;
        YaraScans(model, history, 10000).dirScan((dir / "tree").string(), engine);
    });
    // The panel's stop button, pressed as soon as the scan is listed while it runs. A scan that
    // ended before it could be pressed leaves the stop unsent, which the test reports.
    bool sent = false;
    for (bool listed = false; !listed;) {
        for (const YaraScan& record : history.scans()) {
            listed = true;
            if (record.scanStatus == ScanStatusValues::complete) continue;
            history.stopScan(record);
            sent = true;
        }
    }
    scan.join();
    ASSERT_TRUE(sent) << "the scan ended before the stop could be sent";
    const YaraScan record = history.scans().at(0);
    EXPECT_EQ(record.scanStatus, ScanStatusValues::complete);
    EXPECT_EQ(record.fileCount % 100, 0) << record.fileCount;
    EXPECT_GE(record.fileCount, 100);
    EXPECT_LE(record.fileCount, 1000) << "the scan went on well past the stop";
    ASSERT_EQ(record.errors.size(), 1u);
    EXPECT_EQ(record.errors[0].rfind(YaraScans::stoppedError, 0), 0u) << record.errors[0];
    test::drainMainQueue();
}

TEST(ScanThreads, CacheCompilesOnceForScansAskingTogether) {
    TempDir dir;
    const std::string rules = dir.write("r.yar", "include \"inc.yar\"\nrule A { condition: I }\n").string();
    dir.write("inc.yar", "private rule I { condition: true }\n");
    CompiledRulesCache cache;
    const auto askTogether = [&] {
        std::vector<std::shared_ptr<const CompiledRules>> got(6);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < got.size(); ++i)
            threads.emplace_back([&, i] { got[i] = cache.rulesFor({{rules, rules}}, {}); });
        for (auto& t : threads) t.join();
        for (const auto& rules : got) EXPECT_EQ(rules.get(), got[0].get());
        return got[0];
    };
    const auto first = askTogether();
    EXPECT_EQ(cache.compilations(), 1u);
    // All of them find the entry stale; one compiles it again, the others wait for that.
    dir.write("inc.yar", "private rule I { condition: false }\n");
    const auto second = askTogether();
    EXPECT_EQ(cache.compilations(), 2u);
    EXPECT_NE(second.get(), first.get());
}

// Matches handed out while workers finish files out of order (large files among small ones, a
// callback that holds up the worker calling it): the calls come one at a time, a file each, in
// walk order, and together they are exactly the list the pool answers. While the first call
// holds up its worker, the walk and the other workers go on.
TEST(ScanThreads, MatchesComeOutInWalkOrderAsFilesFinish) {
    TempDir dir;
    constexpr int fileCount = 600;
    for (int i = 0; i < fileCount; ++i) {
        const std::string marker = i % 3 == 0 ? "TARNWICK-MARKER " : "";
        const std::string second = i % 6 == 0 ? "SECOND-MARKER " : "";
        // Every 29th file is large, so the files after it finish first.
        const std::string body = i % 29 == 1 ? std::string(3 << 20, 'x') : "plain " + std::to_string(i);
        dir.write("tree/d" + std::to_string(i % 5) + "/f" + std::to_string(i), second + body + " " + marker);
    }
    const std::string rules = dir.write("rules.yar",
                                        "rule Marker { strings: $a = \"TARNWICK-MARKER\" condition: $a }\n"
                                        "rule Second { strings: $a = \"SECOND-MARKER\" condition: $a }\n")
                                  .string();
    CompiledRulesCache cache;
    const auto compiled = cache.rulesFor({{"rules", rules}}, {});
    ASSERT_TRUE(compiled->usable());

    std::mutex walkLock;
    std::condition_variable walked;
    std::map<std::string, size_t> walkIndex;  // under walkLock
    std::atomic<bool> inCall{false};
    std::atomic<int> overlapping{0};
    std::vector<std::vector<RuleMatch>> batches;  // written by the calls, which never overlap
    bool walkWentOn = false;
    ScanMessages messages;
    ScanPool pool(compiled, 0, false, 4, messages, [&](const std::vector<RuleMatch>& matches) {
        if (inCall.exchange(true)) ++overlapping;
        if (batches.empty()) {
            // Held up here, outside the pool's lock: the walk hands over far more files than
            // the queue holds, which only the other workers taking them makes room for.
            std::unique_lock lock(walkLock);
            const size_t seen = walkIndex.size();
            walkWentOn = walked.wait_for(lock, std::chrono::seconds(30), [&] {
                return walkIndex.size() >= std::min<size_t>(seen + 4 * ScanPool::queuedPerWorker + 100, fileCount);
            });
        }
        batches.push_back(matches);
        inCall = false;
    });
    TreeWalker::walk((dir / "tree").string(), [&](WalkedFile&& file) {
        {
            std::lock_guard lock(walkLock);
            walkIndex.emplace(file.path, walkIndex.size());
        }
        walked.notify_all();
        pool.submit(std::move(file));
        return true;
    }, messages);
    const std::vector<RuleMatch> answered = pool.finish();

    EXPECT_EQ(overlapping, 0);
    EXPECT_TRUE(walkWentOn) << "the walk stood still while a call held up its worker";
    ASSERT_EQ(walkIndex.size(), static_cast<size_t>(fileCount));
    std::vector<RuleMatch> joined;
    size_t lastIndex = 0;
    for (size_t b = 0; b < batches.size(); ++b) {
        ASSERT_FALSE(batches[b].empty());
        const std::string& file = batches[b].front().filepath;
        for (const RuleMatch& match : batches[b]) EXPECT_EQ(match.filepath, file) << "one file per call";
        const size_t index = walkIndex.at(file);
        if (b > 0) {
            EXPECT_GT(index, lastIndex) << file << " came out of walk order";
        }
        lastIndex = index;
        // Within a file, rule order.
        EXPECT_EQ(batches[b].front().identifier, "Marker");
        if (batches[b].size() == 2) {
            EXPECT_EQ(batches[b].back().identifier, "Second");
        }
        joined.insert(joined.end(), batches[b].begin(), batches[b].end());
    }
    EXPECT_EQ(batches.size(), static_cast<size_t>(fileCount / 3));
    EXPECT_EQ(answered.size(), static_cast<size_t>(fileCount / 3 + fileCount / 6));
    EXPECT_TRUE(joined == answered) << "the calls do not add up to the answered list";
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    messages.appendTo(errors, warnings);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Another process cutting files short and growing them again while several workers scan them
// (the files are mapped, and fault on the pages they lose; libyara alone would not catch that on
// every thread): every scan ends, each file matches on the marker in its first bytes, which never
// go away, and the only errors name files that changed while they were read.
TEST(ScanThreads, FilesCutShortWhileWorkersScanThemNeverEndTheProcess) {
    TempDir dir;
    constexpr int fileCount = 24;
    constexpr off_t fullSize = 4 << 20;
    constexpr off_t cutSize = 4096;
    std::vector<std::string> paths;
    for (int i = 0; i < fileCount; ++i) {
        paths.push_back(dir.write("tree/f" + std::to_string(i), "TARNWICK-MARKER").string());
        ASSERT_EQ(::truncate(paths.back().c_str(), fullSize), 0);  // sparse: quick to make and to cut
    }
    const std::string rules =
        dir.write("rules.yar", "rule Marker { strings: $a = \"TARNWICK-MARKER\" condition: $a }\n").string();
    CompiledRulesCache cache;
    const auto compiled = cache.rulesFor({{"rules", rules}}, {});
    ASSERT_TRUE(compiled->usable());

    std::atomic<bool> done{false};
    std::thread cutter([&] {
        while (!done)
            for (const std::string& path : paths) {
                (void)::truncate(path.c_str(), cutSize);
                (void)::truncate(path.c_str(), fullSize);
            }
    });
    ScanMessages messages;
    for (int round = 0; round < 3; ++round) {
        ScanPool pool(compiled, 0, false, 4, messages);
        TreeWalker::walk((dir / "tree").string(), [&](WalkedFile&& file) {
            pool.submit(std::move(file));
            return true;
        }, messages);
        EXPECT_EQ(pool.finish().size(), static_cast<size_t>(fileCount)) << "round " << round;
    }
    done = true;
    cutter.join();
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    messages.appendTo(errors, warnings);
    for (const std::string& error : errors) EXPECT_NE(error.find("changed during the scan"), std::string::npos) << error;
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
}  // namespace tarnwick
