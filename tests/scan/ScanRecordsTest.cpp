// Scan records and the scan history: identity, the order of a scan's stored states, the running
// count, and what the scans table shows.
#include "models/NotificationNames.h"
#include "scan/ScanHistory.h"
#include "scan/ScanTableCells.h"
#include "scan/YaraScan.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tarnwick {
namespace {

using test::NotificationRecorder;

// Notices for a changed scan record and for the count of running scans.
const std::string scanNote = name(TarnwickNotificationNames::yaraScanUpdateNotification);
const std::string countNote = name(TarnwickNotificationNames::yaraScanCountUpdateNotification);

class History : public ::testing::Test {
protected:
    ~History() override {
        model.scans();  // queued writes have run, and queued their notices
        test::drainMainQueue();
    }

    // Looks a record up in a fresh snapshot kept in stored_, so the reference stays valid until
    // the next call; an unknown uid throws rather than answering nothing.
    const YaraScan& stored(int64_t uid) {
        stored_ = model.scans();
        for (const YaraScan& s : stored_)
            if (s.uid == uid) return s;
        throw std::runtime_error("no scan " + std::to_string(uid));
    }

    ScanHistory model;
    std::vector<YaraScan> stored_;
};

// Each new record takes the next uid, and equality and hashing use the uid alone. A copy with
// another target and count still equals the original, and the set keeps the one inserted first.
TEST(YaraScanRecord, UidsCountUpAndAreTheIdentity) {
    YaraScan first("/a", {});
    YaraScan second("/b", {});
    EXPECT_GE(first.uid, 1);
    EXPECT_EQ(second.uid, first.uid + 1);
    // A new record has no status and no end time yet.
    EXPECT_FALSE(first.scanStatus);
    EXPECT_FALSE(first.scanEndTime);
    EXPECT_EQ(first.fileCount, 0);

    YaraScan twin = second;
    twin.scanTarget = "/elsewhere";
    twin.fileCount = 9;
    EXPECT_EQ(twin, second);
    EXPECT_EQ(YaraScanHash{}(twin), YaraScanHash{}(second));
    std::unordered_set<YaraScan, YaraScanHash> set{second};
    EXPECT_FALSE(set.insert(twin).second);
    EXPECT_EQ(set.begin()->scanTarget, "/b");
}

// The stored status goes running, shouldAbort, complete. Finishing stamps an end time no earlier
// than the start, keeps the fileCount set on the caller's copy, and clears the aborted flag.
TEST_F(History, AScanGoesFromRunningThroughAStopToComplete) {
    NotificationRecorder recorder({scanNote, countNote});
    YaraScan scan = model.startScan("/target", {});
    EXPECT_EQ(scan.scanStatus, ScanStatusValues::running);
    EXPECT_EQ(stored(scan.uid).scanStatus, ScanStatusValues::running) << "listed as soon as startScan returns";
    EXPECT_FALSE(model.isScanAborted(scan));

    model.stopScan(scan);
    EXPECT_TRUE(model.isScanAborted(scan));
    EXPECT_EQ(stored(scan.uid).scanStatus, ScanStatusValues::shouldAbort);

    scan.fileCount = 42;
    // The caller's copy still says running, yet the stored record becomes complete.
    model.finishScan(scan);
    const YaraScan& done = stored(scan.uid);
    EXPECT_EQ(done.scanStatus, ScanStatusValues::complete) << "an aborted scan still ends complete";
    EXPECT_EQ(done.fileCount, 42);
    ASSERT_TRUE(done.scanEndTime);
    EXPECT_GE(*done.scanEndTime, done.scanStartTime);
    EXPECT_FALSE(model.isScanAborted(scan));
    // One record looked up by its uid is the stored one; a uid never started has none.
    ASSERT_TRUE(model.scan(scan.uid));
    EXPECT_EQ(model.scan(scan.uid)->scanStatus, ScanStatusValues::complete);
    EXPECT_EQ(model.scan(scan.uid)->fileCount, 42);
    EXPECT_FALSE(model.scan(scan.uid + 1000));

    test::drainMainQueue();
    // One record notice for each change, and one count notice for the start and one for the
    // finish.
    EXPECT_EQ(recorder.count(scanNote), 3u) << "added, stopped, finished";
    EXPECT_EQ(recorder.integers(countNote, "activeScanCount"), (std::vector<int64_t>{1, 0}));
}

// Once complete, a record ignores later stops, finishes and appended matches, and sends no notice
// for them.
TEST_F(History, AFinishedScanIsNeverOverwritten) {
    YaraScan scan = model.startScan("/target", {});
    model.finishScan(scan);
    const auto endTime = stored(scan.uid).scanEndTime;
    test::drainMainQueue();

    NotificationRecorder recorder({scanNote});
    model.stopScan(scan);    // the panel's stale copy, status running
    model.finishScan(scan);  // a second finish changes nothing stored either
    model.appendMatches(scan.uid, {{"Late", "/target/x", "/rules.yar"}});  // nor do matches handed out late
    const YaraScan& after = stored(scan.uid);
    EXPECT_EQ(after.scanStatus, ScanStatusValues::complete);
    EXPECT_EQ(after.scanEndTime, endTime);
    EXPECT_TRUE(after.matches.empty());
    test::drainMainQueue();
    EXPECT_EQ(recorder.count(scanNote), 0u);
}

// Stopping a record that was never started neither stores it nor marks it aborted.
TEST_F(History, RecordsNotStoredAreIgnored) {
    NotificationRecorder recorder({scanNote});
    YaraScan stranger("/never-started", {});
    stranger.scanStatus = ScanStatusValues::running;
    model.stopScan(stranger);
    EXPECT_FALSE(model.isScanAborted(stranger));
    EXPECT_TRUE(model.scans().empty());
    test::drainMainQueue();
    EXPECT_EQ(recorder.count(scanNote), 0u);
}

// Count notices follow each start and finish: 1, 2, then 1. Records are listed by start time, and
// uid order is checked only when two starts differ, since they may share a timestamp.
TEST_F(History, CountsRunningScansAndListsOldestFirst) {
    NotificationRecorder recorder({countNote});
    YaraScan older = model.startScan("/older", {});
    YaraScan newer = model.startScan("/newer", {});
    model.finishScan(older);
    EXPECT_EQ(model.activeScanCount(), 1);
    test::drainMainQueue();
    EXPECT_EQ(recorder.integers(countNote, "activeScanCount"), (std::vector<int64_t>{1, 2, 1}));

    const auto list = model.scans();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_LE(list[0].scanStartTime, list[1].scanStartTime);
    if (list[0].scanStartTime != list[1].scanStartTime) {
        EXPECT_EQ(list[0].uid, older.uid);
    }
    // Finishing the newer scan leaves none running when the fixture is torn down.
    model.finishScan(newer);
}

// The result dot is empty while a scan runs and green once a stop is asked or the scan is
// complete. Errors turn it to error_dot, and matches turn it red above everything else.
TEST(ScanTable, CellsFollowTheRecord) {
    // The expected times are UTC strings, so the zone is fixed for the cells' formatting.
    test::ScopedEnv zone("TZ", "UTC");
    using namespace std::chrono;
    YaraScan scan("/Volumes/Mac HD/Users", {});
    scan.scanStartTime = sys_days(year(2024) / March / 5) + hours(13) + minutes(4) + seconds(5);
    scan.fileCount = 1234;
    using Kind = ScanTableCell::Kind;
    const auto cell = [&](std::string_view column) { return scanTableCell(scan, column); };

    scan.scanStatus = ScanStatusValues::running;
    EXPECT_EQ(cell(scanColumns::resultImage), (ScanTableCell{Kind::image, "empty_dot"}));
    EXPECT_EQ(cell(scanColumns::startTime), (ScanTableCell{Kind::text, "2024-03-05 13:04:05"}));
    // An absent end time shows as an empty text cell.
    EXPECT_EQ(cell(scanColumns::endTime), (ScanTableCell{Kind::text, ""}));
    EXPECT_EQ(cell(scanColumns::hitCount), (ScanTableCell{Kind::text, "0"})) << "the matches found so far";
    EXPECT_EQ(cell(scanColumns::fileCount), (ScanTableCell{Kind::text, "1234"}));
    EXPECT_EQ(cell(scanColumns::target), (ScanTableCell{Kind::text, "/Volumes/Mac HD/Users"}));

    scan.scanStatus = ScanStatusValues::shouldAbort;  // a stop asked: no longer the running dot
    EXPECT_EQ(cell(scanColumns::resultImage)->value, "green_dot");

    scan.scanStatus = ScanStatusValues::complete;
    scan.scanEndTime = scan.scanStartTime + minutes(2);
    EXPECT_EQ(cell(scanColumns::resultImage)->value, "green_dot");
    EXPECT_EQ(cell(scanColumns::endTime)->value, "2024-03-05 13:06:05");
    EXPECT_EQ(cell(scanColumns::hitCount)->value, "0");

    scan.errors = {"/rules/broken.yar:1: undefined string identifier \"$nothing\""};
    EXPECT_EQ(cell(scanColumns::resultImage)->value, "error_dot") << "a scan that was not whole never looks clean";

    scan.matches = {{"MACOS.ADLOAD", "/a", "/rules.yar"}, {"EICAR", "/b", "/rules.yar"}};
    EXPECT_EQ(cell(scanColumns::resultImage)->value, "red_dot") << "what it found counts first";
    EXPECT_EQ(cell(scanColumns::hitCount)->value, "2");

    // A column name the table does not know answers no cell.
    EXPECT_FALSE(cell("TableScanResultImageID")) << "the identifier is spelt Reult";
}

}  // namespace
}  // namespace tarnwick
