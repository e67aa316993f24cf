// The XProtect status strip and its version popover against a loopback catalog: installed version
// 2103, the latest offered version changed between checks.
#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "support/WindowFixture.h"
#include "ui/CoreEvents.h"
#include "ui/status/StatusStrip.h"
#include "ui/status/VersionComparison.h"
#include "ui/status/VersionPopover.h"
#include "ui/theme/ActivitySpinner.h"
#include "ui/theme/ClickableTextField.h"
#include "ui/theme/FlatButton.h"
#include "ui/theme/Popover.h"

#include <QProgressBar>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <thread>

using namespace tarnwick;
using namespace tarnwick::ui;

// Tests the status strip and its version popover against one shared model, with the installed
// version 2103 given to TARNWICK_WINDOW_TEST_MAIN at the end of the file. Qt Test runs private
// slots in the order they are declared, so the first slot sees the model before any check has
// ended. Later slots must tolerate checks that strips from earlier slots started.
class StatusStripTest : public QObject {
    Q_OBJECT

    CoreEvents events_;
    // Counts every xProtectVersionNotification of the run. Callers compare it with a snapshot, not
    // with a fixed number, because strips left from earlier slots may still post.
    int versionNotes_ = 0;
    // Kept from initTestCase to cleanupTestCase so the observer can be removed. The observer's
    // lambda captures this, so it has to go before the test object does.
    NotificationCenter::Token token_{};

    // Offers `version`, runs a check and waits for its result.
    void checkWith(const std::optional<std::string>& version) {
        // Changes what the loopback catalog answers to the next request. A check already in flight
        // may still have read the previous offer.
        test::windowFixture().offerVersion(version);
        // Snapshot taken before the request, so only notifications that arrive after it count.
        const int before = versionNotes_;
        // Returns before the result is known; the result is seen only through the counter and the
        // model's bundle version in the wait below.
        sharedModel()._update.getXProtectCatalog();
        // A check a shown strip started earlier may end first, with what was offered before: wait
        // for the one that read this offer.
        QTRY_VERIFY_WITH_TIMEOUT(versionNotes_ > before && sharedModel()._update.xprotectBundleVersion == version, 10000);
    }

private slots:
    // Runs once before the first test slot, so the counter sees the notification of every check in
    // the run.
    void initTestCase() {
        token_ = NotificationCenter::defaultCenter().addObserver(
            name(TarnwickNotificationNames::xProtectVersionNotification), [this](const Notification&) { ++versionNotes_; });
    }
    // Removes the observer registered in initTestCase, so the default center never calls the
    // lambda after the test object is destroyed.
    void cleanupTestCase() { NotificationCenter::defaultCenter().removeObserver(token_); }

    // Runs first, before any check has ended.
    void beforeAnyCheckThePopoverShowsNoTimeAndAnUnknownLatestVersion() {
        // Built on its own, without a strip or host, so it only reads the model as it is at this
        // point.
        VersionPopover popover(events_, sharedModel());
        // "Not Available" and "unknown" are the placeholders shown while no check has ended. The
        // local version is the installed 2103.
        QCOMPARE(popover.updateTimeTextField()->text(), QStringLiteral("Not Available"));
        QCOMPARE(popover.latestVersionTextField()->text(), QStringLiteral("unknown"));
        QCOMPARE(popover.localVersionTextField()->text(), QStringLiteral("2103"));
        // Nothing to install while the latest version is not known.
        QVERIFY(popover.updateButtonBox()->isHidden());
        // With the latest version unknown, the update button, the update text and the up-to-date
        // box all stay hidden. Only the check state text is left showing.
        QVERIFY(popover.updateTextBox()->isHidden());
        QVERIFY(popover.upToDateBox()->isHidden());
        QVERIFY(!popover.checkStateTextField()->isHidden());
    }

    // Showing the first host should raise the catalog request count by exactly one. Showing the
    // second host later should add nothing.
    void aShownStripChecksOnceAndAStripShownLaterDoesNot() {
        // Both exist from the start, as the panels' strips do; the second is shown later.
        QWidget host;
        QWidget other;
        // Each strip is parented to a host on the stack, so it is deleted with its host when the
        // slot returns.
        auto* first = new StatusStrip(events_, sharedModel(), &host);
        auto* second = new StatusStrip(events_, sharedModel(), &other);
        // Baseline taken here because earlier slots have already sent requests to the catalog.
        const size_t catalogsBefore = test::windowFixture().catalog().catalogRequests();
        host.show();
        // The spinner and the progress label are checked with no wait, so showing the host must
        // start them synchronously.
        QVERIFY(first->spinner()->isAnimating());
        QVERIFY(first->progressLabel()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(first->doneUpdateCheck(), 10000);
        QVERIFY(!first->spinner()->isAnimating());
        QVERIFY(!first->progressLabel()->isVisible());
        QVERIFY(first->statusButton()->isVisible());
        QCOMPARE(test::windowFixture().catalog().catalogRequests(), catalogsBefore + 1);

        other.show();
        // A fixed 300 ms gives a wrongly started check time to show up. Passing only proves that
        // none began within that window.
        QTest::qWait(300);
        QVERIFY(!second->spinner()->isAnimating());
        QCOMPARE(test::windowFixture().catalog().catalogRequests(), catalogsBefore + 1);
        // The version label says what it is, to people too.
        auto* label = first->findChild<ClickableTextField*>("xProtectVersionTextField");
        // The accessible name is built from the installed version, 2103.
        QCOMPARE(label->accessibleName(), QStringLiteral("XProtect Version 2103"));
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    }

    // Each row gives the offered version, whether the red mark shows, whether an update is
    // offered, and the latest version text. For example, "2104.1" differs from 2103, so the mark
    // shows and the up-to-date box hides. It is not a whole number, so no update is offered.
    void theStripAndPopoverFollowTheLatestVersion_data() {
        QTest::addColumn<QString>("offered");  // "-" offers a document without a version
        QTest::addColumn<bool>("redMark");
        QTest::addColumn<bool>("updateOffered");
        QTest::addColumn<QString>("latestShown");
        QTest::newRow("equal") << "2103" << false << false << "2103";
        QTest::newRow("newer") << "2104" << true << true << "2104";
        // "-" becomes nullopt, which shows "unknown" with no mark. The up-to-date box is also
        // hidden, because "-" is not "2103".
        QTest::newRow("no latest") << "-" << false << false << "unknown";
        QTest::newRow("not a whole number") << "2104.1" << true << false << "2104.1";
    }
    void theStripAndPopoverFollowTheLatestVersion() {
        QFETCH(QString, offered);
        QFETCH(bool, redMark);
        QFETCH(bool, updateOffered);
        QFETCH(QString, latestShown);
        QWidget host;
        auto* strip = new StatusStrip(events_, sharedModel(), &host);
        host.show();
        // Maps the "-" marker to an offer with no version, and any other text to that version
        // string.
        checkWith(offered == "-" ? std::nullopt : std::optional<std::string>(offered.toStdString()));
        QCOMPARE(strip->showsUpdateMark(), redMark);

        // Opens the popover the same way a click on the version label does.
        strip->versionInfoClick();
        QVERIFY(strip->versionPopover()->isShown());
        // content() is a plain widget. qobject_cast returns null if it is not a VersionPopover,
        // and the QVERIFY below stops the test before that null is used.
        auto* popover = qobject_cast<VersionPopover*>(strip->versionPopover()->content());
        QVERIFY(popover);
        QCOMPARE(popover->latestVersionTextField()->text(), latestShown);
        QCOMPARE(popover->updateButtonBox()->isHidden(), !updateOffered);
        QCOMPARE(popover->updateTextBox()->isHidden(), !updateOffered);
        // Only the "equal" row expects the up-to-date box to show.
        QCOMPARE(popover->upToDateBox()->isHidden(), offered != "2103");
        // Once a check has ended, the update time no longer shows the placeholder.
        QVERIFY(popover->updateTimeTextField()->text() != QStringLiteral("Not Available"));

        // A second click shows the same popover, read again.
        Popover* shown = strip->versionPopover();
        shown->close();
        strip->versionInfoClick();
        // The strip keeps one Popover and reopens it, so the pointer returned by versionPopover is
        // the same before and after the second click.
        QCOMPARE(strip->versionPopover(), shown);
        shown->close();
    }

    // A check that fails says so and stops waiting; showing the strip again, or Refresh, tries again.
    void aFailedCheckStopsTheSpinnerAndIsTriedAgain_data() {
        // false points the catalog at a refused address; true points it at the slow loopback route
        // and shortens the timeout.
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<QString>("reasonHas");
        QTest::newRow("unreachable catalog") << false << "cannot be reached";
        QTest::newRow("timed out") << true << "timed out";
    }
    void aFailedCheckStopsTheSpinnerAndIsTriedAgain() {
        QFETCH(bool, timedOut);
        QFETCH(QString, reasonHas);
        test::LoopbackServer slow;
        // The handler sleeps 1500 ms before it sends an empty body. That is longer than the 300 ms
        // timeout set below, so this row fails by timing out, not by a refused connection.
        slow.server().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            response.set_content("", "application/octet-stream");
        });
        slow.start();
        XProtectUpdate& update = sharedModel()._update;
        // The timeout and the catalog address are saved so they can be restored before the retry.
        // The model is shared with the slots that follow.
        const auto timeout = update.checkTimeout;
        if (timedOut) update.checkTimeout = std::chrono::milliseconds(300);
        const std::string catalog = test::windowFixture().catalog().catalogURL();
        const std::string failing = timedOut ? slow.url("/slow") : test::refusedURL("/catalog.gz");
        // The third argument, 1, overwrites any existing value. The saved catalog address is
        // written back further down.
        setenv("TARNWICK_CATALOG_URL", failing.c_str(), 1);

        QWidget host;
        auto* strip = new StatusStrip(events_, sharedModel(), &host);
        host.show();
        // A refresh starts the check this strip shows.
        strip->versionInfoClick();
        auto* popover = qobject_cast<VersionPopover*>(strip->versionPopover()->content());
        popover->findChild<FlatButton*>("refreshButton")->click();
        // Closing the popover does not destroy its content: the same popover pointer is read again
        // after the failure.
        strip->versionPopover()->close();
        QVERIFY(strip->spinner()->isAnimating());
        // QTRY polls with the event loop running, for up to 10 s. The failure text stays visible,
        // and the reason goes into the tool tip.
        QTRY_COMPARE_WITH_TIMEOUT(strip->progressLabel()->text(), QStringLiteral("Update check failed"), 10000);
        QVERIFY(!strip->spinner()->isAnimating());
        QVERIFY(strip->progressLabel()->isVisible());
        QVERIFY2(strip->progressLabel()->toolTip().contains(reasonHas), qPrintable(strip->progressLabel()->toolTip()));
        // The popover is closed, so its status is refreshed by hand before the text is read.
        popover->updateXProtectVersionStatus();
        QVERIFY(popover->checkStateTextField()->text().contains(reasonHas));

        // Showing the strip again tries again, and now the catalog answers.
        setenv("TARNWICK_CATALOG_URL", catalog.c_str(), 1);
        update.checkTimeout = timeout;
        test::windowFixture().offerVersion(std::string("2104"));
        // Hiding and showing the host again starts a new check, because the last check failed.
        host.hide();
        host.show();
        QVERIFY(strip->spinner()->isAnimating());
        // Read straight after show with no wait, so the new check must set this text
        // synchronously.
        QCOMPARE(strip->progressLabel()->text(), QStringLiteral("Checking for updates"));
        QTRY_VERIFY_WITH_TIMEOUT(!strip->progressLabel()->isVisible(), 10000);
        QVERIFY(strip->statusButton()->isVisible());
        // 2104 is newer than the installed 2103, so the mark shows.
        QVERIFY(strip->showsUpdateMark());
        // Shown again after a check that found the version, it asks nothing.
        const size_t catalogs = test::windowFixture().catalog().catalogRequests();
        host.hide();
        host.show();
        // 200 ms is long enough for a wrongly started check to reach the catalog, so an unchanged
        // count shows that none was sent.
        QTest::qWait(200);
        QCOMPARE(test::windowFixture().catalog().catalogRequests(), catalogs);
    }

    void anUpdateInProgressShowsTheRedMarkAndItsProgress() {
        QWidget host;
        auto* strip = new StatusStrip(events_, sharedModel(), &host);
        host.show();
        // Starts from an equal version: no mark and a hidden bar. This way, any mark seen
        // afterwards comes from the posted notification.
        checkWith(std::string("2103"));
        QVERIFY(!strip->showsUpdateMark());
        QVERIFY(strip->progressBar()->isHidden());
        // Only the notification is posted; no update actually runs. The checks that follow do not
        // wait, so the strip reacts synchronously.
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::xProtectUpdateStartedNotification));
        QVERIFY(strip->showsUpdateMark());
        QCOMPARE(strip->progressLabel()->text(), QStringLiteral("Updating XProtect"));
        QVERIFY(strip->progressBar()->isVisible());
        QVERIFY(strip->cancelButton()->isVisible());
        // Bytes and total are sent in bytes. The label shows megabytes with one decimal, so
        // 3,200,000 of 10,000,000 reads "3.2 / 10.0 MB".
        NotificationCenter::defaultCenter().post(name(TarnwickNotificationNames::xProtectUpdateProgressNotification), {},
                                                 {{"bytes", int64_t(3'200'000)}, {"total", int64_t(10'000'000)}});
        QCOMPARE(strip->downloadedLabel()->text(), QStringLiteral("3.2 / 10.0 MB"));
        QCOMPARE(strip->progressBar()->value() * 100 / strip->progressBar()->maximum(), 31);
    }

    void theToggleAsksForItsPaneAndCanBeHidden() {
        QWidget host;
        auto* strip = new StatusStrip(events_, sharedModel(), &host);
        host.show();
        // Looked up by object name. If the name changes, this returns null.
        auto* toggle = strip->findChild<FlatButton*>("toggleRightButton");
        strip->showToggleRightWithDescription("Rule files");
        QVERIFY(toggle->isVisible());
        // The spy records every paneToggleRequested emission from the strip, so the count below
        // shows how many the click produced.
        QSignalSpy toggles(strip, &StatusStrip::paneToggleRequested);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(toggles.size(), 1);
        // Hiding the toggle makes it invisible again, even though the host is still shown.
        strip->hideToggleRight();
        QVERIFY(!toggle->isVisible());
    }
};

TARNWICK_WINDOW_TEST_MAIN(StatusStripTest, 2103)
#include "StatusStripTest.moc"
