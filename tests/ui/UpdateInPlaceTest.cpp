// "Update Now" in the window, against a loopback catalog offering XProtect 2166 to a fixture Mac at
// 2158: the question first, then the progress in the strip while the window stays usable, then
// XProtect read again in place, with the run's scan and added rule file still there, the result in
// the popover and "What changed" comparing the replaced bundle with the new one. Refused, damaged
// and cancelled updates are told in a user's words and change nothing.
#include "app/TarnwickModel.h"
#include "support/RuleFiles.h"
#include "support/WindowFixture.h"
#include "ui/CoreEvents.h"
#include "ui/MainWindow.h"
#include "ui/compare/CompareWindow.h"
#include "ui/compare/ReleaseChangesModel.h"
#include "ui/lists/ListPanel.h"
#include "ui/status/StatusStrip.h"
#include "ui/status/VersionPopover.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/Popover.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <filesystem>

using namespace tarnwick;
using namespace tarnwick::ui;
namespace fs = std::filesystem;

namespace {

const fs::path bundleInMac = "Library/Apple/System/Library/CoreServices/XProtect.bundle";

// Paths are kept in the model's order, so a comparison also checks that the files stayed in place.
std::vector<std::string> ruleFilePaths() {
    std::vector<std::string> paths;
    for (const YaraFile& file : sharedModel()._yara.ruleFiles()) paths.push_back(file.filepath);
    return paths;
}

// A linear scan of every rule the model holds, matched by name.
bool hasRule(const std::string& name) {
    for (const YaraRule& rule : sharedModel().yaraRules())
        if (rule->name == name) return true;
    return false;
}

}  // namespace

// The slots share one window and the model, and run in declaration order. The refused, damaged,
// cancelled and declined cases leave 2158 installed, so the last slot is the only one that
// installs 2166.
class UpdateInPlaceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window_;
    // Pre-incremented in offer, so packages are named p1.pkg, p2.pkg and so on, and no name is
    // served twice.
    int served_ = 0;

    // Returns the first visible strip, or nullptr if none is visible.
    StatusStrip* strip() const {
        // The strip of the panel on screen.
        for (StatusStrip* strip : window_->findChildren<StatusStrip*>())
            if (strip->isVisible()) return strip;
        return nullptr;
    }

    // Offers a package of XProtect 2166; the catalog gives its size and digest unless told.
    void offer(const std::string& bytes, test::Delivery delivery, std::optional<std::string> digest = {}) {
        const std::string name = "p" + std::to_string(++served_) + ".pkg";
        test::CatalogServer& catalog = test::windowFixture().catalog();
        test::servePackage(catalog, name, bytes, delivery);
        // The size always comes from the bytes. A digest passed in replaces the SHA-1 of the
        // bytes, which lets a row describe a package other than the one served.
        test::offerPackage(catalog, name, "2166", static_cast<int64_t>(bytes.size()),
                           digest.value_or(test::sha1Hex(bytes)));
        // Runs a check and waits until it ends with 2166 read, so the popover offers Update Now.
        sharedModel()._update.getXProtectCatalog();
        QTRY_VERIFY_WITH_TIMEOUT(sharedModel()._update.checkProgress().ended, 10000);
        QCOMPARE(sharedModel()._update.xprotectBundleVersion.value_or(""), std::string("2166"));
    }

    // Clicks Update Now in the strip's popover and answers the question; answers its text.
    QString updateNow(bool accept) {
        StatusStrip* shown = strip();
        shown->versionInfoClick();
        auto* popover = qobject_cast<VersionPopover*>(shown->versionPopover()->content());
        auto* button = popover->findChild<FlatButton*>("forceUpdateButton");
        // Returns empty if the button is missing or hidden. Callers check isEmpty, so that case
        // fails the test.
        if (!button || !button->isVisible()) return {};
        QTest::mouseClick(button, Qt::LeftButton);
        QMessageBox* question = shown->updateConfirmation();
        // Returns empty when no confirmation question is showing.
        if (!question || !question->isVisible()) return {};
        // The main and informative texts are joined, so a single contains() searches both.
        const QString text = question->text() + "\n" + question->informativeText();
        if (accept)
            question->findChild<QPushButton*>("confirmUpdateButton")->click();
        else
            question->reject();
        return text;
    }

    QString resultText() {
        StatusStrip* shown = strip();
        auto* popover = qobject_cast<VersionPopover*>(shown->versionPopover()->content());
        // The status is refreshed first. Empty is returned while the result field is hidden.
        popover->updateXProtectVersionStatus();
        return popover->updateResultTextField()->isHidden() ? QString() : popover->updateResultTextField()->text();
    }

private slots:
    void initTestCase() {
        // The window is built on the shared model, and panel 0 is shown before the wait for the
        // fixture rule, which may take up to 20 s.
        window_ = std::make_unique<MainWindow>(sharedModel());
        window_->show();
        window_->showPanel(0);
        QTRY_VERIFY_WITH_TIMEOUT(hasRule("Fixture_Rule"), 20000);
        QVERIFY(strip());
    }

    void cleanupTestCase() { window_.reset(); }

    void refusedDamagedAndCancelledUpdatesChangeNothing_data() {
        QTest::addColumn<int>("how");  // 0 not a package, 1 wrong digest, 2 cancelled
        QTest::addColumn<QString>("words");
        QTest::newRow("not a package") << 0 << "does not hold a sound XProtect release";
        QTest::newRow("wrong digest") << 1 << "not the one the catalog describes";
        QTest::newRow("cancelled") << 2 << "The update was cancelled";
    }
    void refusedDamagedAndCancelledUpdatesChangeNothing() {
        QFETCH(int, how);
        QFETCH(QString, words);
        // Only the cancelled row passes 400'000 to xprotectPayload, and it is served slowly, so
        // the download is still running when Cancel is clicked.
        const std::string package = test::buildPackage({test::xprotectPayload(2166, how == 2 ? 400'000 : 0)});
        if (how == 0) offer("not a xar archive at all", test::Delivery::whole);
        // The catalog describes a digest other than that of the bytes served.
        if (how == 1) offer(package, test::Delivery::whole, std::string(40, '0'));
        if (how == 2) offer(package, test::Delivery::slow);
        QVERIFY(!updateNow(true).isEmpty());
        if (how == 2) {
            // Waits until Cancel is visible and the label reads "x / y", that is, until the
            // download is under way.
            QTRY_VERIFY_WITH_TIMEOUT(
                strip()->cancelButton()->isVisible() && strip()->downloadedLabel()->text().contains(" / "), 10000);
            QTest::mouseClick(strip()->cancelButton(), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!sharedModel().forcedUpdateRunning(), 30000);
        QTRY_VERIFY2(resultText().contains(words), qPrintable(resultText()));
        QVERIFY(strip()->progressBar()->isHidden());
        // Nothing changed: the version is still 2158, and no release folder for 2166 was made
        // under the data path.
        QCOMPARE(sharedModel()._xprotectMeta.meta.version, int64_t(2158));
        QVERIFY(!fs::exists(test::windowFixture().data().path() / "share/tarnwick/releases/2166"));
        // Closed so that the next row's updateNow opens the popover again through
        // versionInfoClick.
        strip()->versionPopover()->close();
    }

    void aDeclinedQuestionStartsNothing() {
        offer(test::buildPackage({test::xprotectPayload(2166)}), test::Delivery::whole);
        // Declines the question; its text must name 2166. The 200 ms wait gives a wrongly started
        // update time to show up.
        const QString question = updateNow(false);
        QVERIFY2(question.contains("2166"), qPrintable(question));
        QTest::qWait(200);
        QVERIFY(!sharedModel().forcedUpdateRunning());
        QCOMPARE(sharedModel()._xprotectMeta.meta.version, int64_t(2158));
    }

    void updateNowAsksShowsProgressAndReadsXProtectAgainInPlace() {
        // What the user did in this run: a rule file added and a scan.
        const test::TempDir own;
        // The rule matches "needle", which the target file contains, so the scan has something to
        // find.
        const fs::path ownRules = own.write("own.yar", "rule Own_Rule { strings: $a = \"needle\" condition: $a }\n");
        const fs::path target = own.write("target.txt", "a needle in the hay\n");
        // Adding a rule file is queued, hence the wait for the rule to appear.
        sharedModel()._yara.queueAddRuleFile(ownRules.string(), false);
        QTRY_VERIFY_WITH_TIMEOUT(hasRule("Own_Rule"), 20000);
        sharedModel()._yaraScans.doScan(target.string());
        // Done once one scan is recorded and no scan is still active.
        QTRY_VERIFY_WITH_TIMEOUT(sharedModel()._scanHistory.scans().size() == 1 &&
                                     sharedModel()._scanHistory.activeScanCount() == 0,
                                 20000);
        const std::vector<std::string> filesBefore = ruleFilePaths();
        // Two files: the fixture's XProtect rules and the user's own.
        QCOMPARE(filesBefore.size(), size_t(2));

        // Served slowly, so the progress bar can be seen partway through the download.
        offer(test::buildPackage({test::xprotectPayload(2166, 400'000), test::PayloadFormat::pbzx, true}),
              test::Delivery::slow);
        // 2166 is newer than the installed 2158, so the mark shows before the update.
        QVERIFY(strip()->showsUpdateMark());
        const QString question = updateNow(true);
        const fs::path root = test::windowFixture().mac().root();
        QVERIFY2(question.contains("XProtect 2166"), qPrintable(question));
        // The question names both the fixture Mac's root and the release folder under the data
        // path where the new bundle goes.
        QVERIFY2(question.contains(QString::fromStdString(root.string())), qPrintable(question));
        QVERIFY2(question.contains(QString::fromStdString(
                     (test::windowFixture().data().path() / "share/tarnwick/releases/2166/XProtect.bundle").string())),
                 qPrintable(question));

        // The strip shows the download while the window goes on answering.
        QTRY_VERIFY_WITH_TIMEOUT(strip()->progressBar()->isVisible() && strip()->progressBar()->value() > 0, 10000);
        QVERIFY(strip()->downloadedLabel()->text().endsWith(" MB"));
        QVERIFY(strip()->cancelButton()->isVisible());
        // strip() returns whichever strip is visible, so after switching panels this checks the
        // other panel's strip.
        window_->showPanel(1);
        QVERIFY(strip()->progressBar()->isVisible());  // every panel's strip shows it
        window_->showPanel(0);

        QTRY_VERIFY_WITH_TIMEOUT(!sharedModel().forcedUpdateRunning(), 30000);
        // Read again in place: the version, the new rules, and what the run had.
        QCOMPARE(sharedModel()._xprotectMeta.meta.version, int64_t(2166));
        QCOMPARE(strip()->findChild<QLabel*>("xProtectVersionTextField")->accessibleName(),
                 QStringLiteral("XProtect Version 2166"));
        QVERIFY(!strip()->showsUpdateMark());
        QVERIFY(strip()->progressBar()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(hasRule("XProtect_Fixture_2166"), 20000);
        // The old fixture rule is gone, while the user's rule was read again alongside the new
        // one.
        QVERIFY(!hasRule("Fixture_Rule"));
        QVERIFY(hasRule("Own_Rule"));
        QCOMPARE(ruleFilePaths(), filesBefore);  // XProtect's file kept its place, before the user's
        // The scan made earlier in the run is still in the history.
        QCOMPARE(sharedModel()._scanHistory.scans().size(), size_t(1));
        // The replaced bundle is kept beside the new one, with the old version 2158 as its suffix.
        QVERIFY(fs::exists(root / "Library/Apple/System/Library/CoreServices/XProtect.bundle.2158"));

        // The popover opened by itself with the result, and "What changed" compares both bundles.
        QVERIFY(strip()->versionPopover()->isShown());
        QVERIFY2(resultText().contains("XProtect 2166 is installed"), qPrintable(resultText()));
        auto* popover = qobject_cast<VersionPopover*>(strip()->versionPopover()->content());
        QVERIFY(popover->whatChangedButton()->isVisible());
        QTest::mouseClick(popover->whatChangedButton(), Qt::LeftButton);
        CompareWindow* compare = nullptr;
        // The assignment inside the condition is repeated on each poll until a CompareWindow child
        // exists.
        QTRY_VERIFY((compare = window_->findChild<CompareWindow*>()));
        QTRY_VERIFY_WITH_TIMEOUT(!compare->comparing(), 20000);
        QVERIFY2(compare->statusLabel()->text().contains("2158 → 2166"), qPrintable(compare->statusLabel()->text()));
        bool ruleAdded = false;
        // Walks every row looking for the new fixture rule marked as added.
        for (int row = 0; row < compare->changesModel()->rowCount(); ++row) {
            const ReleaseChange* change = compare->changesModel()->change(row);
            ruleAdded = ruleAdded || (change->name == "XProtect_Fixture_2166" && change->change == ReleaseChange::Change::added);
        }
        QVERIFY(ruleAdded);
        compare->close();
    }
};

TARNWICK_WINDOW_TEST_MAIN(UpdateInPlaceTest, 2158)
#include "UpdateInPlaceTest.moc"
