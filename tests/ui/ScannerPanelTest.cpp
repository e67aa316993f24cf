// The scanner panel on the fixture Mac, whose XProtect rule Fixture_Rule matches the text
// "fixture": the active-scan count, live file counts during a directory scan, the stop button,
// the target chooser and drops, export of a scan, a scan that did not run whole, revealing a
// match, folding the rule-files pane (by the toggle, and by itself when the panel is narrow), a
// refused target, the new scan selected, its matches shown as they are found, sorting, filtering
// and copying matches, and why a match matched.
#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "scan/ScanJson.h"
#include "support/TestSupport.h"
#include "support/WindowFixture.h"
#include "ui/CoreEvents.h"
#include "ui/rulefiles/RuleFilesPane.h"
#include "ui/scanner/MatchesPane.h"
#include "ui/scanner/MatchesTable.h"
#include "ui/scanner/MatchesTableModel.h"
#include "ui/scanner/ScanExport.h"
#include "ui/scanner/ScannerPanel.h"
#include "ui/scanner/ScansTable.h"
#include "ui/scanner/ScansTableModel.h"
#include "ui/scanner/TargetChooserDialog.h"
#include "ui/theme/ActivitySpinner.h"
#include "ui/theme/FileManager.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/PaintedContainers.h"
#include "ui/theme/ThemeValues.h"
#include "ui/scanner/MatchDetail.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

using namespace tarnwick;
using namespace tarnwick::ui;

namespace {

// Opens in binary mode so the "\r\n" line ends of an exported CSV reach the checks byte for byte,
// and streams the whole buffer into one string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Converts through path.string(), so the result can be compared directly with what the panel's
// widgets show for a path.
QString qpath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Searches the shared history by uid and returns a copy of the record, or nullopt when no scan has
// that uid. The copy stays valid after the history changes.
std::optional<YaraScan> storedScan(int64_t uid) {
    for (const YaraScan& scan : sharedModel()._scanHistory.scans())
        if (scan.uid == uid) return scan;
    return std::nullopt;
}

}  // namespace

// The private slots run in the order they are declared, and several of them depend on earlier
// ones. The file-count test sets matchingUid_, matchCount_ and commaFile_, and the new-scan test
// sets sortingUid_. Running one slot alone can therefore fail on state that no earlier slot set
// up. Every test shares a single panel built over the process-wide model.
class ScannerPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> files_;
    // The panel is constructed with a reference to this object, so it is reset only after the
    // panel has been deleted in cleanupTestCase.
    std::unique_ptr<CoreEvents> events_;
    // Created in initTestCase with no parent, so cleanupTestCase deletes it explicitly.
    ScannerPanel* panel_ = nullptr;
    // The directory scan with matches, made by the file-count test and used by the later ones.
    int64_t matchingUid_ = 0;
    // Counts the matches the file-count test expects. It starts at 1 for the comma-named file. The
    // loop then adds one for each i with i % 100 == 5 among 0..1998, which is 5, 105, …, 1905.
    // That makes 20 files, so 21 in all.
    size_t matchCount_ = 0;
    // The file whose name holds a comma and quotes. The CSV check expects it quoted, and the drop
    // test uses it as a file target.
    std::filesystem::path commaFile_;
    // The scan of the folder matched by several rules, made by the new-scan test.
    int64_t sortingUid_ = 0;

    // left() and panel_ are the same object. The other accessors reach the matches pane and the
    // scans table that the panel exposes.
    ScannerPanel* left() const { return panel_; }
    MatchesPane* bottom() const { return panel_->matchesPane(); }
    ScansTable* scansView() const { return panel_->scansTable(); }
    ScansTableModel* scansModel() const { return scansView()->scansModel(); }

    // Types the target and presses Scan; `done` is the finished record of the scan that started.
    void scanThroughTheField(const std::filesystem::path& target, std::optional<YaraScan>& done) {
        // Records the history's size before the click. waitForNewScan then treats the record at
        // index `before` as the scan this click started.
        const size_t before = sharedModel()._scanHistory.scans().size();
        left()->scanTargetTextField()->setText(qpath(target));
        QTest::mouseClick(left()->scanButton(), Qt::LeftButton);
        waitForNewScan(before, done);
    }

    // Waits for the scan after the first `before` to finish and to show as finished in the table.
    void waitForNewScan(size_t before, std::optional<YaraScan>& done) {
        // The scan is added to the history asynchronously, so the test waits up to 20 s for it to
        // appear. It then waits up to 60 s for the same uid to reach complete; that uid was just
        // read from the history, so the lookup finds it.
        QTRY_VERIFY_WITH_TIMEOUT(sharedModel()._scanHistory.scans().size() > before, 20000);
        const int64_t uid = sharedModel()._scanHistory.scans()[before].uid;
        QTRY_VERIFY_WITH_TIMEOUT(storedScan(uid)->scanStatus == ScanStatusValues::complete, 60000);
        // The history can mark a scan complete before the scans table model shows it. Waiting on
        // the table as well keeps later clicks and row checks from racing the view.
        const auto shownComplete = [&] {
            const std::optional<int> row = scansModel()->rowOfUid(uid);
            return row && scansModel()->scans()[static_cast<size_t>(*row)].scanStatus == ScanStatusValues::complete;
        };
        QTRY_VERIFY(shownComplete());
        // Taken only after both waits, so the copy holds the final record with its matches and
        // errors.
        done = storedScan(uid);
    }

    // Scrolls the row into view first, because visualRect of a row outside the viewport cannot be
    // clicked. It then clicks column 3 and checks that the table's own selection landed on that
    // row.
    void clickScanRow(int64_t uid) {
        const std::optional<int> row = scansModel()->rowOfUid(uid);
        QVERIFY(row);
        scansView()->scrollTo(scansModel()->index(*row, 0));
        const QRect cell = scansView()->visualRect(scansModel()->index(*row, 3));
        QTest::mouseClick(scansView()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(scansView()->selectedRow(), *row);
    }

    // Posts the active-scan count the way the scan history does.
    static void postActiveCount(int64_t count) {
        // Uses the same notification name and "activeScanCount" key the history posts. The count
        // goes as an int64 so the panel reads it as an integer.
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::yaraScanCountUpdateNotification), {},
                                                 {{"activeScanCount", count}});
    }

private slots:
    // Builds the panel from the shared model's scans, history, rule engine and configuration. It
    // shows the panel at 1100×700 and waits until pending rule-file operations drain. Exactly one
    // rule file must then be loaded, and later tests rely on that single fixture rule.
    void initTestCase() {
        files_ = std::make_unique<test::TempDir>();
        events_ = std::make_unique<CoreEvents>();
        TarnwickModel& model = sharedModel();
        panel_ = new ScannerPanel(model._yaraScans, model._scanHistory, model._yara, model.configuration, *events_);
        panel_->resize(1100, 700);
        panel_->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel_));
        QTRY_COMPARE_WITH_TIMEOUT(sharedModel()._yara.pendingRuleFileOperations(), 0, 20000);
        QCOMPARE(sharedModel()._yara.ruleFiles().size(), size_t(1));
    }

    void cleanupTestCase() {
        // Clears the reveal handler first, since the handlers installed by tests capture locals by
        // reference. Then it waits up to 60 s for the active-scan count to reach zero before any
        // teardown.
        setRevealHandler({});
        // Every scan this test started ends before the process does.
        QTRY_COMPARE_WITH_TIMEOUT(sharedModel()._scanHistory.activeScanCount(), int64_t(0), 60000);
        // Deleting the panel before resetting events_ keeps its CoreEvents reference valid for as
        // long as the panel exists.
        delete panel_;
        events_.reset();
        files_.reset();
    }

    // Checks the idle state before any scan: a zero count with the plural word, a spinner that is
    // not animating, and Stop and Export disabled. It also checks the placeholder text and each
    // control's accessible name.
    void thePanelStartsWithNoActiveScanAndNamedControls() {
        QCOMPARE(left()->activeScanTextField()->text(), QStringLiteral("0 Active Scans"));
        QVERIFY(!left()->scanAnimation()->isAnimating());
        QVERIFY(!left()->stopButton()->isEnabled());
        QVERIFY(!bottom()->exportButton()->isEnabled());
        QCOMPARE(left()->scanTargetTextField()->placeholderText(), QStringLiteral("Choose a file or directory to scan"));
        const std::pair<const char*, const char*> named[] = {
            {"yaraScansTableView", "Scans"},   {"yaraScanDetailsTableView", "Matches"},
            {"scanTargetTextField", "Scan target"}, {"scanButton", "Scan"},
            {"stopButton", "Stop"},            {"chooseTargetButton", "Choose target"},
            {"exportButton", "Export"},
        };
        // Looks each control up by object name. The name itself is the failure message when no
        // child matches.
        for (const auto& [objectName, accessible] : named) {
            auto* widget = panel_->findChild<QWidget*>(QString::fromLatin1(objectName));
            QVERIFY2(widget, objectName);
            QCOMPARE(widget->accessibleName(), QString::fromLatin1(accessible));
        }
        // The rule-files pane sits on the right at its one width.
        QVERIFY(panel_->ruleFilesPane()->isVisible());
        // With the panel at 1100 wide, the rule-files pane must be open at its 300-pixel width.
        QCOMPARE(panel_->ruleFilesPane()->width(), 300);
    }

    // The singular form is used only for 1, while 0 and 2 both take "Scans". The spinner animates
    // exactly when the count is nonzero. The "none" row comes last so the rows end on the idle
    // state.
    void theActiveScanTextFollowsTheCount_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("spinning");
        QTest::newRow("one") << qint64(1) << "1 Active Scan" << true;
        QTest::newRow("two") << qint64(2) << "2 Active Scans" << true;
        QTest::newRow("none") << qint64(0) << "0 Active Scans" << false;
    }

    // Each check follows the post with no wait, so the test relies on the notification reaching
    // the panel synchronously.
    void theActiveScanTextFollowsTheCount() {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QFETCH(bool, spinning);
        // activeScanCount() must report the posted value as an engaged optional, not only the
        // text.
        postActiveCount(count);
        QCOMPARE(left()->activeScanTextField()->text(), text);
        QVERIFY(left()->activeScanTextField()->isVisible());
        QCOMPARE(left()->scanAnimation()->isAnimating(), spinning);
        QCOMPARE(left()->activeScanCount(), std::optional<int64_t>(count));
        // A notice without an integer count changes nothing.
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::yaraScanCountUpdateNotification), {},
                                                 {{"activeScanCount", std::string("3")}});
        // The string "3" is not an integer, so the text must still be the one from this row's
        // count.
        QCOMPARE(left()->activeScanTextField()->text(), text);
        // The real count again, for the other views of the process.
        postActiveCount(sharedModel()._scanHistory.activeScanCount());
    }

    void aDirectoryScanUpdatesOnlyTheFileCountCellOfItsRow() {
        // 2000 small files, a few of them matching, one with a comma and quotes in its name: enough
        // for the progress notices to outlast the scan's first appearance in the table.
        constexpr int fileCount = 2000;
        matchCount_ = 1;
        // The loop writes fileCount − 1 files across seven subfolders (i % 7). The comma-named
        // file below makes the total exactly 2000, which is the fileCount the finished record must
        // report.
        for (int i = 0; i < fileCount - 1; ++i) {
            const bool matching = i % 100 == 5;
            matchCount_ += matching ? 1 : 0;
            files_->write("tree/d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".txt",
                          matching ? "a fixture here" : "nothing to see " + std::to_string(i));
        }
        // Its content "fixture" matches the fixture rule. Its path is kept for the CSV quoting
        // check and the drop test.
        commaFile_ = files_->write("tree/a,\"b\".txt", "fixture");

        // Each dataChanged range is stored together with the text its first cell showed at that
        // moment. That lets the per-notice checks below inspect the value shown during progress
        // rather than the final one.
        std::vector<std::pair<QModelIndex, QModelIndex>> changes;
        QStringList countsShown;
        int resets = 0;
        int scanUpdates = 0;
        // These lambdas capture locals by reference. They are tied to `this` and disconnected
        // right after the scan, so no later emission reaches a finished stack frame.
        connect(scansModel(), &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from, const QModelIndex& to) {
                    changes.emplace_back(from, to);
                    countsShown << from.data().toString();
                });
        connect(scansModel(), &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        QObject hearing;  // the counting below stops with it
        // Counts the scan record updates. Each of those may legitimately rebuild the table, and
        // the reset count below is compared against it.
        connect(events_.get(), &CoreEvents::scansUpdated, &hearing, [&] { ++scanUpdates; });

        std::optional<YaraScan> scanned;
        scanThroughTheField(files_->path() / "tree", scanned);
        // Disconnects only this test's slots on the scans model, before the captured locals go out
        // of scope.
        disconnect(scansModel(), nullptr, this, nullptr);
        QVERIFY(scanned);
        const YaraScan& done = *scanned;
        matchingUid_ = done.uid;
        QCOMPARE(done.fileCount, int64_t(fileCount));
        QCOMPARE(done.matches.size(), matchCount_);

        // Progress came as single-cell changes of the scan's row: its file count, and its hit
        // count as matches were found.
        const int row = *scansModel()->rowOfUid(done.uid);
        // Every notice must cover one cell of the new scan's row, never a range or another row.
        // File counts must arrive in whole hundreds (for example 100, 200, …). Hit counts may
        // never exceed the final match count of 21.
        QVERIFY2(!changes.empty(), "no progress reached the table");
        for (size_t i = 0; i < changes.size(); ++i) {
            const auto& [from, to] = changes[i];
            QCOMPARE(from, to);
            QCOMPARE(from.row(), row);
            QVERIFY(from.column() == ScansTableModel::fileCountColumn || from.column() == ScansTableModel::hitCountColumn);
            if (from.column() == ScansTableModel::fileCountColumn) QCOMPARE(countsShown[int(i)].toInt() % 100, 0);
            if (from.column() == ScansTableModel::hitCountColumn) QVERIFY(countsShown[int(i)].toInt() <= int(matchCount_));
        }
        // The table was rebuilt only for the scan's own record changes, never for progress.
        QCOMPARE(resets, scanUpdates);
        QVERIFY(scanUpdates <= 3);

        // The finished row shows the record.
        const auto cell = [&](int column) { return scansModel()->index(row, column).data().toString(); };
        QCOMPARE(cell(ScansTableModel::fileCountColumn), QString::number(fileCount));
        // Column 1 holds the hit count. With matches found, the result image is "red_dot".
        QCOMPARE(cell(1), QString::number(matchCount_));
        QCOMPARE(scansModel()->index(row, 0).data(ScansTableModel::ImageNameRole).toString(),
                 QStringLiteral("red_dot"));
        QCOMPARE(cell(ScansTableModel::targetColumn), qpath(files_->path() / "tree"));
        // The times are shown whole, not cut by their columns.
        for (const int column : {3, 4}) {
            const QModelIndex time = scansModel()->index(row, column);
            QVERIFY(scansView()->columnWidth(column) >=
                    scansView()->itemDelegateForIndex(time)->sizeHint(QStyleOptionViewItem(), time).width());
        }
    }

    // The 3000 plain files across ten folders make the scan last long enough for a progress notice
    // to arrive while it still runs.
    void theStopButtonFollowsTheSelectedScansStatus() {
        for (int i = 0; i < 3000; ++i)
            files_->write("big/d" + std::to_string(i % 10) + "/f" + std::to_string(i), "plain " + std::to_string(i));
        const size_t before = sharedModel()._scanHistory.scans().size();
        // At a progress notice the scan is still running: select it there and press Stop.
        std::optional<bool> enabledWhileRunning;
        QObject hearing;  // the handler below stops with it
        // Acts on the first progress notice whose scan the table already shows as running, and
        // only once, since enabledWhileRunning is then set. It selects the row, records whether
        // Stop was enabled, and clicks Stop from inside the notice.
        connect(events_.get(), &CoreEvents::scanProgress, &hearing, [&](qint64 uid, qint64) {
            if (enabledWhileRunning) return;
            const std::optional<int> row = scansModel()->rowOfUid(uid);
            if (!row || scansModel()->scans()[static_cast<size_t>(*row)].scanStatus != ScanStatusValues::running)
                return;
            clickScanRow(uid);
            enabledWhileRunning = left()->stopButton()->isEnabled();
            QTest::mouseClick(left()->stopButton(), Qt::LeftButton);
        });
        left()->scanTargetTextField()->setText(qpath(files_->path() / "big"));
        QTest::mouseClick(left()->scanButton(), Qt::LeftButton);
        std::optional<YaraScan> scanned;
        waitForNewScan(before, scanned);
        QVERIFY(scanned);
        const YaraScan& done = *scanned;
        // If no notice ever found the row running, there is nothing to judge about Stop, so the
        // test fails with its own message.
        QVERIFY2(enabledWhileRunning.has_value(), "the running scan was never seen in the table");
        QVERIFY(*enabledWhileRunning);
        // Once the selected scan has ended, the button is off.
        QTRY_VERIFY(left()->selectedScan() && left()->selectedScan()->uid == done.uid &&
                    left()->selectedScan()->scanStatus == ScanStatusValues::complete);
        // Checked only after the panel's selected scan itself shows complete, so the disabled
        // state reflects the ended scan.
        QVERIFY(!left()->stopButton()->isEnabled());
        // The selection stayed on the scan, and its matches pane shows the finished record.
        QCOMPARE(scansView()->selectedScan()->uid, done.uid);
        // The matches pane receives the record asynchronously, so the test waits until it holds
        // the finished status.
        QTRY_VERIFY(bottom()->selectedScan() && bottom()->selectedScan()->scanStatus == ScanStatusValues::complete);

        // Selecting another finished scan leaves it off and shows that scan's matches: the table
        // names the scan, the panel hands it to the matches pane.
        QSignalSpy selections(scansView(), &ScansTable::scanSelected);
        // The spy must see exactly one scanSelected emission carrying this uid. The pane then
        // shows that scan's 21 match rows, and Stop stays off because the scan is finished.
        clickScanRow(matchingUid_);
        QCOMPARE(selections.size(), 1);
        QCOMPARE(selections.first().first().toLongLong(), matchingUid_);
        QCOMPARE(bottom()->selectedScan()->uid, matchingUid_);
        QVERIFY(!left()->stopButton()->isEnabled());
        QCOMPARE(bottom()->matchesTable()->model()->rowCount(), static_cast<int>(matchCount_));
    }

    // Selects the matching scan and takes a copy of its stored record. The JSON file must equal
    // the record's serialised form exactly.
    void exportWritesTheSelectedScanAsJsonOrCsv() {
        clickScanRow(matchingUid_);
        const YaraScan record = *storedScan(matchingUid_);
        QVERIFY(bottom()->exportButton()->isEnabled());
        // Drives the export chooser the way a user would. It picks the filter, selects the path
        // and accepts, then waits until the pane has let go of its chooser. accept is virtual, so
        // the call through QDialog still runs the file dialog's own accept.
        const auto exportTo = [&](const std::filesystem::path& path, const QString& filter) {
            QTest::mouseClick(bottom()->exportButton(), Qt::LeftButton);
            QFileDialog* dialog = bottom()->exportChooser();
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->isVisible());
            QCOMPARE(dialog->windowModality(), Qt::WindowModal);
            dialog->selectNameFilter(filter);
            dialog->selectFile(qpath(path));
            static_cast<QDialog*>(dialog)->accept();
            QTRY_VERIFY(!bottom()->exportChooser());
        };

        std::filesystem::create_directories(files_->path() / "out");
        exportTo(files_->path() / "out" / "scan.json", QStringLiteral("JSON (*.json)"));
        // nlohmann::json(record) serialises with the same conversion the export uses. The written
        // file and the stored record must therefore agree field for field, including 21 matches.
        const nlohmann::json written = nlohmann::json::parse(readFile(files_->path() / "out" / "scan.json"));
        const nlohmann::json expected = nlohmann::json(record);
        QVERIFY2(written == expected, (written.dump() + "\n != \n" + expected.dump()).c_str());
        QCOMPARE(written["matches"].size(), matchCount_);
        // The message line names the saved file, so the user sees where it went.
        QVERIFY(bottom()->exportMessageTextField()->text().contains(QStringLiteral("scan.json")));

        // A name without a suffix takes the chosen filter's.
        exportTo(files_->path() / "out" / "matches", QStringLiteral("CSV (*.csv)"));
        // The chosen name has no suffix, so the file must appear as matches.csv under the CSV
        // filter.
        const std::string csv = readFile(files_->path() / "out" / "matches.csv");
        // rfind with position 0 checks the prefix, so the header must be the very first line.
        QVERIFY2(csv.rfind("rule,file,fileBytes\r\n", 0) == 0, csv.c_str());
        // A field that holds a comma or quotes is wrapped in quotes and each inner quote is
        // doubled. So a,"b".txt becomes "…/tree/a,""b"".txt". The third field is empty because the
        // name is valid UTF-8.
        const std::string quotedRow = "Fixture_Rule,\"" + files_->path().string() + "/tree/a,\"\"b\"\".txt\",\r\n";
        QVERIFY2(csv.find(quotedRow) != std::string::npos, csv.c_str());
        size_t lines = 0;
        // Counts CRLF terminators, one per line. That gives the header plus one per match, 22 for
        // 21 matches.
        for (size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) ++lines;
        QCOMPARE(lines, matchCount_ + 1);
    }

    // Cells a spreadsheet would run as formulas are kept as text; a name that is not UTF-8 is
    // shown readable and kept exactly in base64.
    void theCsvGuardsFormulasAndKeepsNamesExactly() {
        // Builds a record in memory, so scanCsv can be checked without running a scan. Each match
        // is rule, file and a third field.
        YaraScan scan("/t", {});
        scan.matches = {{"R", "=cmd|' /C calc'!A0", ""}, {"R", "+1", ""},        {"R", "-2", ""},
                        {"R", "@SUM(A1)", ""},          {"R", "/a/=b", ""},      {"R", "/t/\xff", ""}};
        const std::string csv = scanCsv(scan).toStdString();
        // Cells starting with =, +, - or @ get a leading apostrophe. "/a/=b" starts with "/" and
        // is left as is. The invalid byte is shown as U+FFFD, and the exact bytes go to the third
        // column as base64.
        const std::string expected = "rule,file,fileBytes\r\n"
                                     "R,'=cmd|' /C calc'!A0,\r\n"
                                     "R,'+1,\r\n"
                                     "R,'-2,\r\n"
                                     "R,'@SUM(A1),\r\n"
                                     "R,/a/=b,\r\n"
                                     "R,/t/\xef\xbf\xbd,L3Qv/w==\r\n";
        QCOMPARE(csv, expected);
    }

    // The target's folder does not exist. The export must neither create that folder nor the file,
    // and must show a "Could not save" message naming the file.
    void aFailedExportSaysSoAndLeavesNoFile() {
        clickScanRow(matchingUid_);
        QTest::mouseClick(bottom()->exportButton(), Qt::LeftButton);
        QFileDialog* dialog = bottom()->exportChooser();
        QVERIFY(dialog);
        const std::filesystem::path target = files_->path() / "no-such-folder" / "scan.json";
        dialog->selectFile(qpath(target));
        static_cast<QDialog*>(dialog)->accept();
        QTRY_VERIFY(!bottom()->exportChooser());
        QVERIFY(!std::filesystem::exists(target));
        QVERIFY(!std::filesystem::exists(target.parent_path()));
        QLabel* message = bottom()->exportMessageTextField();
        QVERIFY(message->isVisible());
        QVERIFY2(message->text().startsWith(QStringLiteral("Could not save scan.json")), qPrintable(message->text()));

        // A folder in the way of the file: nothing is written beside it either.
        const std::filesystem::path folder = files_->path() / "kept" / "scan.json";
        // A directory already named scan.json stands where the file would go. exportScan is called
        // directly and returns a non-empty text when it fails.
        std::filesystem::create_directories(folder);
        QVERIFY(!exportScan(*storedScan(matchingUid_), qpath(folder), ScanExportFormat::json).isEmpty());
        QVERIFY(std::filesystem::is_directory(folder));
        // The directory stays empty, and its parent holds only that one entry. So no partial or
        // temporary file is left beside it.
        QVERIFY(std::filesystem::is_empty(folder));
        size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.parent_path())) ++entries;
        QCOMPARE(entries, size_t(1));
    }

    void aScanThatDidNotRunWholeShowsTheErrorDotAndItsErrors() {
        // A rule file that loads, then stops compiling before the scan.
        const std::filesystem::path rules = files_->write("rules/extra.yar", "rule Extra { condition: true }\n");
        // The file compiles when added. It is then overwritten with a truncated rule so the next
        // compile, at scan time, fails.
        sharedModel()._yara.queueAddRuleFile(rules.string(), false);
        QTRY_COMPARE_WITH_TIMEOUT(sharedModel()._yara.pendingRuleFileOperations(), 0, 20000);
        files_->write("rules/extra.yar", "rule Extra { condition: \n");
        // The clean target contains no match, so any non-green result must come from the rule
        // error.
        const std::filesystem::path clean = files_->write("clean.txt", "nothing here");

        std::optional<YaraScan> scanned;
        scanThroughTheField(clean, scanned);
        // Removes the broken rule file before any check. A failing QVERIFY returns at once, and
        // removing first means later tests still see only the fixture rule.
        sharedModel()._yara.queueRemoveRuleFile(rules.string());
        QTRY_COMPARE_WITH_TIMEOUT(sharedModel()._yara.pendingRuleFileOperations(), 0, 20000);
        QVERIFY(scanned);
        const YaraScan& done = *scanned;
        QVERIFY(!done.errors.empty());
        QVERIFY(done.matches.empty());

        // A scan with errors uses "error_dot" and the text "Did not run whole", even though it
        // found no matches.
        const int row = *scansModel()->rowOfUid(done.uid);
        QCOMPARE(scansModel()->index(row, 0).data(ScansTableModel::ImageNameRole).toString(),
                 QStringLiteral("error_dot"));
        QCOMPARE(scansModel()->index(row, 0).data().toString(), QStringLiteral("Did not run whole"));
        clickScanRow(done.uid);
        // The errors box opens for the selected scan and its text must contain every error in the
        // record.
        QVERIFY(bottom()->scanErrorsBox()->isVisible());
        for (const std::string& error : done.errors)
            QVERIFY(bottom()->scanErrorsTextField()->text().contains(QString::fromStdString(error)));
        // A clean scan hides them again.
        clickScanRow(matchingUid_);
        // Selecting the scan with matches and no errors must hide the box again.
        QVERIFY(!bottom()->scanErrorsBox()->isVisible());
    }

    void theTargetButtonOnlyFillsTheFieldAndScanWithoutATargetScansTheChoice() {
        // before is taken once here, so the single new scan expected at the end must be the only
        // one this test starts.
        QLineEdit* field = left()->scanTargetTextField();
        const std::filesystem::path file = files_->write("choose/one.txt", "fixture");
        const size_t before = sharedModel()._scanHistory.scans().size();

        field->clear();
        // The chooser button only fills the field. After 300 ms the history still has the same
        // number of scans.
        QTest::mouseClick(left()->chooseTargetButton(), Qt::LeftButton);
        TargetChooserDialog* chooser = left()->targetChooser();
        QVERIFY(chooser);
        QTRY_VERIFY(chooser->isVisible());
        QCOMPARE(chooser->windowTitle(), QStringLiteral("Select file or path"));
        QCOMPARE(chooser->windowModality(), Qt::WindowModal);
        chooser->selectFile(qpath(file));
        chooser->accept();
        QTRY_VERIFY(!left()->targetChooser());
        QCOMPARE(field->text(), qpath(file));
        QTest::qWait(300);
        QCOMPARE(sharedModel()._scanHistory.scans().size(), before);

        // The placeholder's own words count as no target; cancelling scans nothing.
        field->setText(QStringLiteral("Choose a file or directory to scan"));
        // Text equal to the placeholder counts as no target, so Scan opens the chooser instead of
        // scanning. Rejecting it leaves the typed text unchanged.
        QTest::mouseClick(left()->scanButton(), Qt::LeftButton);
        QVERIFY(left()->targetChooser());
        left()->targetChooser()->reject();
        QTRY_VERIFY(!left()->targetChooser());
        QCOMPARE(field->text(), QStringLiteral("Choose a file or directory to scan"));

        // With the field empty, Scan asks for a target, a folder as well as a file, and scans it.
        field->clear();
        // With an empty field, Scan opens the chooser and accepts a folder. After acceptance it
        // fills the field and starts the scan. The folder holds one.txt with "fixture", hence one
        // match.
        QTest::mouseClick(left()->scanButton(), Qt::LeftButton);
        chooser = left()->targetChooser();
        QVERIFY(chooser);
        chooser->selectFile(qpath(file.parent_path()));
        chooser->accept();
        QTRY_VERIFY(!left()->targetChooser());
        QCOMPARE(field->text(), qpath(file.parent_path()));
        std::optional<YaraScan> scanned;
        waitForNewScan(before, scanned);
        QVERIFY(scanned);
        const YaraScan& done = *scanned;
        QCOMPARE(done.scanTarget, file.parent_path().string());
        QCOMPARE(done.matches.size(), size_t(1));
        QCOMPARE(sharedModel()._scanHistory.scans().size(), before + 1);
    }

    void aDroppedFileOrFolderSetsTheTarget() {
        QLineEdit* field = left()->scanTargetTextField();
        field->clear();
        // Sends a drag-enter and then a drop to the main area, and reports whether the drop was
        // taken. Events are created accepted, so each is marked unaccepted first. Without that,
        // accepted would not show the panel's decision. A refused enter stops before the drop.
        const auto drop = [&](const QList<QUrl>& urls) {
            QMimeData mime;
            mime.setUrls(urls);
            QWidget* on = left()->mainArea();
            const QPoint at = on->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            enter.setAccepted(false);
            QApplication::sendEvent(on, &enter);
            if (!enter.isAccepted()) return false;
            QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            dropped.setAccepted(false);
            QApplication::sendEvent(on, &dropped);
            return dropped.isAccepted();
        };
        // The field takes no drop of its own (it would insert the URL's text): a drop on it goes to
        // the controls, as a drop on the tables does.
        QVERIFY(!field->acceptDrops());
        // A web URL and a local path that does not exist are both refused, and the field stays
        // empty.
        QVERIFY(!drop({QUrl(QStringLiteral("https://example.invalid/x"))}));
        QVERIFY(!drop({QUrl::fromLocalFile(qpath(files_->path() / "not-there"))}));
        QCOMPARE(field->text(), QString());
        // An existing folder and an existing file are both accepted, and the field takes the
        // dropped local path.
        QVERIFY(drop({QUrl::fromLocalFile(qpath(files_->path() / "tree"))}));
        QCOMPARE(field->text(), qpath(files_->path() / "tree"));
        QVERIFY(drop({QUrl::fromLocalFile(qpath(commaFile_))}));
        QCOMPARE(field->text(), qpath(commaFile_));
    }

    void doubleClickingAMatchRevealsItsFile() {
        QList<QByteArray> revealed;
        // The handler appends to a local by reference, so it is cleared again before the local
        // goes out of scope.
        setRevealHandler([&](const QByteArray& path) { revealed << path; });
        clickScanRow(matchingUid_);
        MatchesTable* matches = bottom()->matchesTable();
        // Targets the cell in row 0, column 1 of the matches view.
        const QRect cell = matches->visualRect(matches->model()->index(0, 1));
        // What a window system delivers for a double-click: press, release, press, double-click, release.
        QWidget* viewport = matches->viewport();
        const QPointF at = cell.center();
        const QPointF global = viewport->mapToGlobal(at);
        // Press and double-click carry the left button as held. Releases carry none, matching the
        // five-event sequence a window system sends.
        const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
            QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
            send(type, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
        setRevealHandler({});
        // Exactly one reveal is expected, carrying the raw path bytes of the match in row 0.
        QCOMPARE(revealed, QList<QByteArray>{QByteArray::fromStdString(matches->matchesModel()->match(0).filepath)});
    }

    // Folding hides the pane, and the main area grows by at least its 300 pixels. Unfolding brings
    // it back at 300, and the main area returns to its earlier width.
    void foldingTheRuleFilesPaneAndUnfoldingItRestoresItsWidth() {
        RuleFilesPane* files = panel_->ruleFilesPane();
        QWidget* main = left()->mainArea();
        const int mainWidth = main->width();
        QTest::mouseClick(left()->toggleRightButton(), Qt::LeftButton);
        QTRY_VERIFY(files->isHidden());
        QTRY_VERIFY(main->width() >= mainWidth + 300);
        QTest::mouseClick(left()->toggleRightButton(), Qt::LeftButton);
        QTRY_VERIFY(files->isVisible());
        QTRY_COMPARE(files->width(), 300);
        QTRY_COMPARE(main->width(), mainWidth);
    }

    // Too narrow for the main area's controls beside the rule-files pane, the pane folds by itself
    // and comes back with room; one the user folded stays folded. The panel stands alone here, so
    // a toggle while narrow has no window to widen and leaves the pane folded.
    void theRuleFilesPaneFoldsWhenThePanelIsNarrowAndUnfoldsWithRoom() {
        // Copies the size so it can be restored at the end. neededWidth(true) is the width needed
        // with the pane open, and the minimum width equals the width needed with it folded.
        const QSize before = left()->size();
        const int wide = left()->neededWidth(true);
        const int least = left()->minimumWidth();
        QCOMPARE(least, left()->neededWidth(false));
        // The 40-pixel margin makes "wide - 40" too narrow for the pane yet still above the
        // minimum.
        QVERIFY(least < wide - 40);
        RuleFilesPane* files = left()->ruleFilesPane();
        QWidget* main = left()->mainArea();
        struct Step {
            int width;
            bool toggle;
            bool folded;
        };
        // Trace: at wide+20 open; at wide−40 it folds; at least it stays folded. A toggle at
        // wide−40 stays folded. At wide it reopens by itself. A toggle at wide folds it by the
        // user. At wide−40 and then wide+60 it stays folded, because the user folded it. Only a
        // toggle at wide+60 reopens it.
        const Step steps[] = {{wide + 20, false, false}, {wide - 40, false, true}, {least, false, true},
                              {wide - 40, true, true},   {wide, false, false},     {wide, true, true},
                              {wide - 40, false, true},  {wide + 60, false, true}, {wide + 60, true, false}};
        for (const Step& step : steps) {
            const QString at = QStringLiteral("at %1 of %2%3").arg(step.width).arg(wide).arg(step.toggle ? ", toggled" : "");
            // Resizing is applied and then awaited, so the fold decision sees the new width before
            // any toggle.
            left()->resize(step.width, left()->height());
            QTRY_COMPARE(left()->width(), step.width);
            if (step.toggle) left()->toggleFilesPane();
            // Waits out the fold animation, then flushes pending layout requests, so the widths
            // read below are final.
            QTRY_VERIFY(!left()->isAnimating());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QVERIFY2(left()->filesPaneFolded() == step.folded, qPrintable(at));
            QVERIFY2(files->isHidden() == step.folded, qPrintable(at));
            // When open, the pane must have the panel's stated pane width, not whatever was left
            // over.
            if (!step.folded) QVERIFY2(files->width() == left()->filesPaneWidth(), qPrintable(at));
            // The main area is never squeezed below what its controls need: the scans' columns fit
            // without scrolling sideways, the matches' Export button is whole.
            QVERIFY2(main->width() >= least, qPrintable(at + QStringLiteral(": main area %1").arg(main->width())));
            // A header no longer than the viewport means the scans' columns need no horizontal
            // scrolling.
            QVERIFY2(scansView()->horizontalHeader()->length() <= scansView()->viewport()->width(), qPrintable(at));
            FlatButton* exportButton = bottom()->exportButton();
            // Maps the Export button's right edge into the main area's coordinates. That edge must
            // not pass the area's width.
            QVERIFY2(exportButton->mapTo(main, QPoint(exportButton->width(), 0)).x() <= main->width(), qPrintable(at));
        }

        // In a narrow pane the hint shown without a match wraps rather than scroll sideways.
        MatchDetail detail;
        // A standalone MatchDetail at 160 pixels wide. A horizontal scroll maximum of 0 together
        // with more than one line shows the text wrapped.
        detail.resize(160, 120);
        detail.show();
        QVERIFY(QTest::qWaitForWindowExposed(&detail));
        QCOMPARE(detail.horizontalScrollBar()->maximum(), 0);
        QVERIFY(detail.document()->lineCount() > 1);
        // The last step toggled the pane open at a wide size, so after restoring the size it must
        // be unfolded.
        left()->resize(before);
        QTRY_COMPARE(left()->size(), before);
        QVERIFY(!left()->filesPaneFolded());
    }

    void aTargetThatCannotBeScannedIsRefusedWhereItWasTyped_data() {
        // Each row pairs a typed target with the exact reason the panel must show.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        const std::filesystem::path pipe = files_->path() / "pipe";
        ::mkfifo(pipe.c_str(), 0600);
        // "below a file" reaches through clean.txt, a regular file made by an earlier test, so no
        // path can exist under it. The FIFO is created above so the "pipe" row points at a real
        // named pipe.
        QTest::newRow("missing") << qpath(files_->path() / "not-there") << "There is no file or folder at this path";
        QTest::newRow("below a file") << qpath(files_->path() / "clean.txt" / "x")
                                      << "There is no file or folder at this path";
        QTest::newRow("pipe") << qpath(pipe) << "This is neither a file nor a folder (a device, pipe or socket)";
    }

    void aTargetThatCannotBeScannedIsRefusedWhereItWasTyped() {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        // Return in the field submits the target. The refusal must appear under the field in the
        // error colour, and accessibleDescription must carry the same reason so assistive tools
        // read it.
        QLineEdit* field = left()->scanTargetTextField();
        QLabel* error = left()->scanTargetErrorTextField();
        const size_t before = sharedModel()._scanHistory.scans().size();
        const int64_t active = sharedModel()._scanHistory.activeScanCount();
        field->setText(target);
        QVERIFY(!error->isVisible());
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), reason);
        QCOMPARE(error->palette().color(QPalette::WindowText), themeColor(&Theme::errorTextColor));
        QCOMPARE(field->accessibleDescription(), reason);
        // Under the field, in the controls.
        QVERIFY(error->mapTo(panel_, QPoint(0, 0)).y() > field->mapTo(panel_, QPoint(0, 0)).y());
        // No scan started, none runs.
        QTest::qWait(200);
        // After 200 ms neither the history size nor the active count may have changed, so the
        // refusal stopped the scan before it began.
        QCOMPARE(sharedModel()._scanHistory.scans().size(), before);
        QCOMPARE(sharedModel()._scanHistory.activeScanCount(), active);
        // Changing the target takes the reason away.
        QTest::keyClick(field, Qt::Key_Backspace);
        // Any edit, here a Backspace, hides the reason and clears the accessible description.
        QVERIFY(!error->isVisible());
        QCOMPARE(field->accessibleDescription(), QString());
    }

    // A folder matched by three rule files' rules, one of them on its condition alone.
    void aNewScanIsSelectedWhenItStartsAndItsMatchesShow() {
        // Adds three rules beside the fixture rule. b.txt matches both alpha and Zulu, a.txt
        // alpha, c.txt the fixture rule, and m.exe Header on its condition alone. That makes the
        // five rows checked below.
        const std::filesystem::path rules = files_->write("rules/sorting.yar",
                                                          "rule alpha { strings: $a = \"alpha\" condition: $a }\n"
                                                          "rule Zulu { strings: $z = \"zulu\" condition: $z }\n"
                                                          "rule Header { condition: uint16(0) == 0x5A4D }\n");
        sharedModel()._yara.queueAddRuleFile(rules.string(), false);
        QTRY_COMPARE_WITH_TIMEOUT(sharedModel()._yara.pendingRuleFileOperations(), 0, 20000);
        files_->write("sorting/b.txt", "zulu and alpha");
        files_->write("sorting/a.txt", "alpha");
        files_->write("sorting/c.txt", "fixture");
        files_->write("sorting/m.exe", "MZ header");
        // Another scan selected first: the new one takes the selection.
        clickScanRow(matchingUid_);
        // Another scan is selected before this one starts. The new scan must then hold the
        // selection in the table, the panel and the matches pane.
        std::optional<YaraScan> scanned;
        scanThroughTheField(files_->path() / "sorting", scanned);
        // The rule file is removed before any check, for the same reason as in the error-dot test:
        // later tests see only the fixture rule.
        sharedModel()._yara.queueRemoveRuleFile(rules.string());
        QTRY_COMPARE_WITH_TIMEOUT(sharedModel()._yara.pendingRuleFileOperations(), 0, 20000);
        QVERIFY(scanned);
        sortingUid_ = scanned->uid;
        QCOMPARE(scansView()->selectedScan()->uid, sortingUid_);
        QCOMPARE(left()->selectedScan()->uid, sortingUid_);
        QTRY_VERIFY(bottom()->selectedScan() && bottom()->selectedScan()->uid == sortingUid_ &&
                    bottom()->selectedScan()->scanStatus == ScanStatusValues::complete);
        QCOMPARE(bottom()->matchesTable()->model()->rowCount(), 5);
    }

    void theMatchesSortByRuleOrFileAndFilterAsYouType() {
        clickScanRow(sortingUid_);
        MatchesTable* table = bottom()->matchesTable();
        QAbstractItemModel* shown = table->model();
        // column(c) reads every shown row's text in column c. names() reduces the paths to file
        // names so checks do not depend on the temp folder.
        const auto column = [&](int c) {
            QStringList texts;
            for (int row = 0; row < shown->rowCount(); ++row) texts << shown->index(row, c).data().toString();
            return texts;
        };
        const auto names = [&] {
            QStringList texts;
            for (const QString& path : column(1)) texts << QFileInfo(path).fileName();
            return texts;
        };
        const auto clickHeader = [&](int section) {
            QHeaderView* header = table->horizontalHeader();
            // Clicks 20 pixels into the section, vertically centred, so the click lands on that
            // header and not on a boundary.
            const QPoint at(header->sectionViewportPosition(section) + 20, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        };
        clickHeader(0);
        // The first click sorts ascending and ignores case, so lowercase "alpha" comes before
        // "Fixture_Rule". The second click reverses the order. Sorting by file then lists b.txt
        // twice, once for each rule.
        QCOMPARE(column(0), (QStringList{"alpha", "alpha", "Fixture_Rule", "Header", "Zulu"}));
        clickHeader(0);
        QCOMPARE(column(0), (QStringList{"Zulu", "Header", "Fixture_Rule", "alpha", "alpha"}));
        clickHeader(1);
        QCOMPARE(names(), (QStringList{"a.txt", "b.txt", "b.txt", "c.txt", "m.exe"}));

        // Typing narrows by rule or file, letter case ignored; the summary counts what is shown.
        QLineEdit* filter = bottom()->matchFilterField();
        QCOMPARE(filter->accessibleName(), QStringLiteral("Filter matches"));
        // "ALPHA" matches the rule alpha regardless of case, leaving the alpha rows of a.txt and
        // b.txt. The summary then reads 2 of 5.
        QTest::keyClicks(filter, QStringLiteral("ALPHA"));
        QCOMPARE(names(), (QStringList{"a.txt", "b.txt"}));
        QVERIFY2(bottom()->matchesSummaryTextField()->text().startsWith(QStringLiteral("2 of 5 matches")),
                 qPrintable(bottom()->matchesSummaryTextField()->text()));
        filter->clear();
        // A file-name filter works too: "m.exe" leaves only its Header row. Clearing the filter
        // brings back all five rows.
        QTest::keyClicks(filter, QStringLiteral("m.exe"));
        QCOMPARE(column(0), QStringList{"Header"});
        filter->clear();
        QCOMPARE(shown->rowCount(), 5);

        // Ctrl+C copies the selected rows as shown, tab-separated.
        table->sortByColumn(MatchesTableModel::ruleNameColumn, Qt::AscendingOrder);
        // Focus and a two-row selection come first because Copy acts on the focused table's
        // selected rows. Sorted by rule, rows 0 and 1 are the two alpha matches.
        table->setFocus();
        table->selectionModel()->clearSelection();
        for (int row : {0, 1})
            table->selectionModel()->select(shown->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keySequence(table, QKeySequence::Copy);
        const QString copied = QGuiApplication::clipboard()->text();
        // Each copied row is rule, tab and path, ending in a newline, in the order the rows are
        // shown.
        QCOMPARE(copied, QStringLiteral("alpha\t%1\nalpha\t%2\n")
                             .arg(qpath(files_->path() / "sorting" / "a.txt"), qpath(files_->path() / "sorting" / "b.txt")));
    }

    void theContextMenuShowsCopiesThePathAndTheSha256() {
        clickScanRow(sortingUid_);
        MatchesTable* table = bottom()->matchesTable();
        // The menu is built from the table's own actions, so the list of actions is exactly what
        // the menu shows.
        QCOMPARE(table->contextMenuPolicy(), Qt::ActionsContextMenu);
        QStringList menu;
        for (QAction* action : table->actions()) menu << action->text();
        QCOMPARE(menu, (QStringList{"Copy", "Show in Folder", "Copy Path", "Copy SHA-256"}));
        // a.txt, whatever the order shown.
        QAbstractItemModel* shown = table->model();
        // Scans the shown rows for a.txt, because the sort state left by the previous test is not
        // assumed.
        int row = 0;
        while (row < shown->rowCount() && !shown->index(row, 1).data().toString().endsWith(QStringLiteral("a.txt"))) ++row;
        QVERIFY(row < shown->rowCount());
        table->selectionModel()->setCurrentIndex(shown->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QString path = qpath(files_->path() / "sorting" / "a.txt");

        table->copyPathAction()->trigger();
        // Copy Path puts the plain path on the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), path);

        QList<QByteArray> revealed;
        setRevealHandler([&](const QByteArray& at) { revealed << at; });
        table->showInFolderAction()->trigger();
        setRevealHandler({});
        // Show in Folder hands the reveal handler the path in the file system's encoding, as
        // QFile::encodeName gives it.
        QCOMPARE(revealed, QList<QByteArray>{QFile::encodeName(path)});

        // The hash comes later, from off the GUI thread; the GUI goes on meanwhile.
        QGuiApplication::clipboard()->clear();
        // The clipboard is cleared first, so QTRY waits for the new value rather than passing on
        // an old one. The expected text is the SHA-256 of a.txt's content.
        table->copySha256Action()->trigger();
        QTRY_COMPARE(QGuiApplication::clipboard()->text(),
                     QStringLiteral("8ed3f6ad685b959ead7022518e1af76cd816f8e8ec7ccdda1ed4018e8f2223f8"));
        QVERIFY(bottom()->exportMessageTextField()->text().contains(QStringLiteral("SHA-256 of a.txt")));
        // A file gone since the scan says so in the error colour.
        std::filesystem::remove(files_->path() / "sorting" / "a.txt");
        // a.txt was deleted above, so the same action must now report "Could not read a.txt" in
        // the error colour instead.
        table->copySha256Action()->trigger();
        QTRY_VERIFY(bottom()->exportMessageTextField()->text().startsWith(QStringLiteral("Could not read a.txt")));
        QCOMPARE(bottom()->exportMessageTextField()->palette().color(QPalette::WindowText),
                 themeColor(&Theme::errorTextColor));
    }

    void theSelectedMatchSaysWhyItMatched() {
        clickScanRow(sortingUid_);
        MatchesTable* table = bottom()->matchesTable();
        QAbstractItemModel* shown = table->model();
        // Clicks the first shown row whose rule and file suffix match and returns the detail text.
        // It returns an empty string when no row matches, which then fails the contains checks.
        const auto detailOf = [&](const QString& rule, const QString& file) {
            for (int row = 0; row < shown->rowCount(); ++row) {
                if (shown->index(row, 0).data().toString() != rule ||
                    !shown->index(row, 1).data().toString().endsWith(file))
                    continue;
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(shown->index(row, 0)).center());
                return bottom()->matchDetail()->toPlainText();
            }
            return QString();
        };
        QCOMPARE(bottom()->matchDetail()->accessibleName(), QStringLiteral("Why it matched"));
        const QString zulu = detailOf(QStringLiteral("Zulu"), QStringLiteral("b.txt"));
        QVERIFY2(zulu.contains(QStringLiteral("$z: 1 match")), qPrintable(zulu));
        // In "zulu and alpha", "zulu" starts at offset 0. "alpha" starts at offset 9, after the
        // nine characters of "zulu and ".
        QVERIFY2(zulu.contains(QRegularExpression(QStringLiteral("0x0 +7A 75 6C 75 +zulu"))), qPrintable(zulu));
        const QString alpha = detailOf(QStringLiteral("alpha"), QStringLiteral("b.txt"));
        QVERIFY2(alpha.contains(QRegularExpression(QStringLiteral("0x9 +61 6C 70 68 61 +alpha"))), qPrintable(alpha));
        const QString header = detailOf(QStringLiteral("Header"), QStringLiteral("m.exe"));
        // Header has no strings, so its detail says it matched on its condition alone.
        QVERIFY2(header.contains(QStringLiteral("On its condition alone")), qPrintable(header));

        // The export carries them as yara -s gives them.
        const nlohmann::json record = nlohmann::json(*storedScan(sortingUid_));
        // The serialised record marks Header as condition-only. Zulu must carry one "$z" string
        // with a single hit at offset 0, length 4, with its hex and text.
        bool sawZulu = false;
        for (const nlohmann::json& match : record["matches"]) {
            if (match["identifier"] == "Header") QVERIFY(match["conditionOnly"] == true);
            if (match["identifier"] != "Zulu") continue;
            sawZulu = true;
            QVERIFY(match["conditionOnly"] == false);
            const nlohmann::json expected = {
                {{"identifier", "$z"},
                 {"count", 1},
                 {"matches", {{{"offset", 0}, {"length", 4}, {"hex", "7A 75 6C 75"}, {"text", "zulu"}}}}}};
            QVERIFY2(match["strings"] == expected, match.dump().c_str());
        }
        QVERIFY(sawZulu);
    }

    // A large tree with matches all through it: the first rows show while the scan runs, under
    // the order, filter and selection the user chose, and are never reset; at the end the table
    // holds exactly the record's matches.
    void aRunningScansMatchesShowAsTheyCome() {
        // Writes 4000 files in ten folders. Files with i % 40 == 3 contain "fixture", 100 of them.
        // Those with i % 80 == 3 are named keep-, so i = 3, 83, … gives 50. The rest, i = 43, 123,
        // …, are named drop-.
        constexpr int fileCount = 4000;
        for (int i = 0; i < fileCount; ++i) {
            const std::string folder = "live/d" + std::to_string(i % 10) + "/";
            if (i % 40 == 3)
                files_->write(folder + (i % 80 == 3 ? "keep-" : "drop-") + std::to_string(i) + ".txt", "fixture " + std::to_string(i));
            else
                files_->write(folder + "f" + std::to_string(i) + ".txt", "plain " + std::to_string(i));
        }
        MatchesTable* table = bottom()->matchesTable();
        QAbstractItemModel* shown = table->model();
        // The sort and the filter are set before the scan. The table must keep both while rows
        // stream in.
        table->sortByColumn(MatchesTableModel::filePathColumn, Qt::DescendingOrder);
        bottom()->matchFilterField()->setText(QStringLiteral("keep"));

        int resets = 0;
        std::optional<bool> runningAtFirstRows;
        std::optional<int> hitsAtFirstRows;
        QString chosen;  // the file of the row the user selected then
        QObject hearing;  // the handlers below stop with it
        // Resets are counted on the source model. The counter is zeroed at the first inserted
        // rows, so only resets after streaming starts count against the zero checked later.
        connect(table->matchesModel(), &QAbstractItemModel::modelReset, &hearing, [&] { ++resets; });
        // Runs only for the first insertion. It records whether the selected scan was still
        // running then, and what hit count the scans table showed at that moment.
        connect(table->matchesModel(), &QAbstractItemModel::rowsInserted, &hearing, [&] {
            if (runningAtFirstRows) return;
            const std::optional<YaraScan>& scan = bottom()->selectedScan();
            runningAtFirstRows = scan && scan->scanStatus == ScanStatusValues::running;
            resets = 0;
            if (const std::optional<int> row = scan ? scansModel()->rowOfUid(scan->uid) : std::nullopt)
                hitsAtFirstRows = scansModel()->index(*row, ScansTableModel::hitCountColumn).data().toInt();
        });
        // The user picks the first row shown, while more may come.
        connect(shown, &QAbstractItemModel::rowsInserted, &hearing, [&] {
            // Selects the first filtered, sorted row once, while the scan may still be adding
            // rows. The filter guarantees it is a keep- file.
            if (!chosen.isEmpty()) return;
            const QModelIndex first = shown->index(0, MatchesTableModel::filePathColumn);
            chosen = first.data().toString();
            table->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        });

        const size_t before = sharedModel()._scanHistory.scans().size();
        left()->scanTargetTextField()->setText(qpath(files_->path() / "live"));
        QTest::mouseClick(left()->scanButton(), Qt::LeftButton);
        // Waits up to 60 s for the first rows. They must have appeared while the scan was running,
        // not after it ended.
        QTRY_VERIFY_WITH_TIMEOUT(runningAtFirstRows.has_value(), 60000);
        QVERIFY2(*runningAtFirstRows, "the first matches showed only once the scan had ended");
        // The scans table counted them too.
        QVERIFY(hitsAtFirstRows && *hitsAtFirstRows > 0);
        std::optional<YaraScan> scanned;
        waitForNewScan(before, scanned);
        QVERIFY(scanned);
        QVERIFY(chosen.contains(QStringLiteral("keep-")));
        QTRY_VERIFY(bottom()->selectedScan()->scanStatus == ScanStatusValues::complete);

        // Exactly the record's matches, in its order, none reset away.
        const YaraScan record = *storedScan(scanned->uid);
        // 4000 / 40 gives the 100 fixture matches, and the pane's copy must equal the record in
        // content and order.
        QCOMPARE(record.matches.size(), size_t(fileCount / 40));
        QVERIFY(bottom()->selectedScan()->matches == record.matches);
        QCOMPARE(resets, 0);
        // Shown as the user asked: the "keep" files alone, by file, last first, and the row chosen
        // while the scan ran still selected.
        QStringList expected;
        for (const RuleMatch& match : record.matches)
            if (match.filepath.find("keep") != std::string::npos) expected << QString::fromStdString(match.filepath);
        // Mirrors the table's descending, case-insensitive file sort over the keep- paths, giving
        // the 50 rows expected.
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
        QStringList files;
        for (int row = 0; row < shown->rowCount(); ++row) files << shown->index(row, MatchesTableModel::filePathColumn).data().toString();
        QCOMPARE(files, expected);
        // Exactly one row stays selected, and it is the one chosen while the scan ran. The sort
        // column, the filter text and the "50 of 100 matches" summary also persist.
        const QModelIndexList selected = table->selectionModel()->selectedRows(MatchesTableModel::filePathColumn);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().data().toString(), chosen);
        QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), MatchesTableModel::filePathColumn);
        QCOMPARE(bottom()->matchFilterField()->text(), QStringLiteral("keep"));
        QVERIFY2(bottom()->matchesSummaryTextField()->text().startsWith(QStringLiteral("%1 of %2 matches").arg(expected.size()).arg(record.matches.size())),
                 qPrintable(bottom()->matchesSummaryTextField()->text()));

        // Clears the filter and sorts by column −1, leaving the matches table unsorted and
        // unfiltered as it was before this test.
        bottom()->matchFilterField()->clear();
        table->sortByColumn(-1, Qt::AscendingOrder);
    }

    void everyDotSaysWhatItMeans() {
        // Each row's tooltip must begin with the colour word for its image. Any image other than
        // the three named ones counts as Grey.
        for (int row = 0; row < scansModel()->rowCount(); ++row) {
            const QString tip = scansModel()->index(row, ScansTableModel::resultImageColumn).data(Qt::ToolTipRole).toString();
            const QString image = scansModel()->index(row, ScansTableModel::resultImageColumn)
                                      .data(ScansTableModel::ImageNameRole)
                                      .toString();
            const QString colour = image == QLatin1String("red_dot")     ? QStringLiteral("Red: ")
                                   : image == QLatin1String("green_dot") ? QStringLiteral("Green: ")
                                   : image == QLatin1String("error_dot") ? QStringLiteral("Orange: ")
                                                                         : QStringLiteral("Grey: ");
            QVERIFY2(tip.startsWith(colour), qPrintable(image + " " + tip));
        }
        // The result column's header must also carry a tooltip explaining the dots.
        QVERIFY(!scansModel()->headerData(ScansTableModel::resultImageColumn, Qt::Horizontal, Qt::ToolTipRole)
                     .toString()
                     .isEmpty());
    }
};

TARNWICK_WINDOW_TEST_MAIN(ScannerPanelTest, 2103)

#include "ScannerPanelTest.moc"
