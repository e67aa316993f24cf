/*
 * Drives XProtectUpdate's version check against a loopback CatalogServer: the check fetches the
 * gzipped catalog named by TARNWICK_CATALOG_URL, picks the product whose ServerMetadataURL ends in
 * the XProtect suffix, fetches its first package's package-info document and announces the bundle
 * version. Each test starts a check and pumps the main queue until checkProgress reports it ended,
 * then drains the queue so the notifications reach the recorder. The tests cover which product is
 * chosen, the step and reason at which each failure stops, error statuses, answers that arrive
 * after the checker is gone or after a later check, and how the catalog address is built from the
 * environment and the Mac's version.
 */
#include "update/XProtectUpdate.h"

#include "support/TestSupport.h"
#include "support/UpdateFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tarnwick {
namespace {

using test::CatalogServer;
using test::NotificationRecorder;
using test::ScopedEnv;
using Dict = PlistValue::Dictionary;
using Array = PlistValue::Array;
using Step = XProtectUpdate::CheckStep;

// A version announcement carries the version as a std::string, or no object at all; a failure
// announcement carries its reason string.
const std::string versionNotification = "xProtectVersionNotification";
const std::string failedNotification = "xProtectVersionCheckFailedNotification";
// Ends in the exact, case-sensitive suffix that marks a product as XProtect's; the cases below
// show that a query, a slash or another letter case breaks the match.
const std::string xprotectSmd = "https://swdist.example/content/downloads/061-26589/XProtectPlistConfigData.smd";

// Each test gets a fresh server, the catalog URL pointed at it for the test's lifetime, and a
// recorder of both notifications.
class UpdateCheck : public ::testing::Test {
protected:
    // Runs one check to its end and delivers what it queued.
    void check(XProtectUpdate& update) {
        // Only starts the check; its answers are handled on the main queue, so nothing advances
        // until that queue is pumped.
        update.getXProtectCatalog();
        ASSERT_TRUE(test::runMainUntil([&] { return update.checkProgress().ended; }));
        // Work queued by the last step may still be pending once ended is true, so draining
        // delivers it before the assertions run.
        test::drainMainQueue();
    }

    CatalogServer server;
    // Declared after server because members are initialized in declaration order, so the catalog
    // URL already exists when it is read here.
    ScopedEnv catalogURL{"TARNWICK_CATALOG_URL", server.catalogURL()};
    NotificationRecorder recorder{{versionNotification, failedNotification}};

    // The reasons the failed checks announced, in order.
    std::vector<std::string> failures() const {
        std::vector<std::string> reasons;
        for (const auto& n : recorder.received())
            if (n.name == failedNotification) reasons.push_back(std::any_cast<std::string>(n.object));
        return reasons;
    }
};

// The first product listed in the catalog decides, not the higher version: 2166 wins over 2170.
TEST_F(UpdateCheck, FirstXProtectProductOfTheCatalogWins) {
    server.setCatalog(test::typicalCatalog(server));
    server.setPackage("xprotect-a.pkm", test::packageInfoDocument("2166"));
    server.setPackage("xprotect-b.pkm", test::packageInfoDocument("2170"));

    XProtectUpdate update;
    // A fresh checker has no version, no check time and no chosen product.
    EXPECT_FALSE(update.xprotectBundleVersion || update.checkTime || update.xprotectCatalog);
    // Taken before the check so that checkTime must fall between the two clock readings.
    const auto before = std::chrono::system_clock::now();
    check(update);

    EXPECT_EQ(update.xprotectBundleVersion, "2166");
    ASSERT_TRUE(update.checkTime);
    EXPECT_GE(*update.checkTime, before);
    EXPECT_LE(*update.checkTime, std::chrono::system_clock::now());
    ASSERT_TRUE(update.xprotectCatalog);
    EXPECT_EQ(update.xprotectCatalog->stringAt("ServerMetadataURL"), xprotectSmd);
    EXPECT_EQ(update.metadataURL(), server.packageURL("xprotect-a.pkm"));
    // Only the chosen product's document is fetched; the second product's is never requested.
    EXPECT_EQ(server.packageRequests(), std::vector<std::string>{"/pkg/xprotect-a.pkm"}) << "one document only";
    // A successful check ends at the version step.
    EXPECT_EQ(update.checkProgress(), (XProtectUpdate::CheckProgress{Step::version, true}));

    const auto received = recorder.received();
    // Exactly one announcement and no failure.
    ASSERT_EQ(received.size(), 1u);
    const auto* object = std::any_cast<std::string>(&received[0].object);
    ASSERT_TRUE(object);
    EXPECT_EQ(*object, "2166");
}

// A check that gets no package-info document changes nothing and says why it failed.
TEST_F(UpdateCheck, ChecksThatGetNoDocumentChangeNothingAndSayWhy) {
    // A product that has one package, with ServerMetadataURL set to the given value, so each case
    // can show a value that does not make it XProtect's.
    const auto product = [](const PlistValue& serverMetadataURL) {
        return Dict{{"ServerMetadataURL", serverMetadataURL}, {"Packages", Array{test::catalogPackage("http://unused/")}}};
    };
    // A catalog whose only product is XProtect's with the given Packages value, so the check fails
    // at the package-info step.
    const auto xprotectWith = [](PlistValue packages) {
        return test::catalog(Dict{{"061-1", Dict{{"ServerMetadataURL", xprotectSmd}, {"Packages", std::move(packages)}}}});
    };
    // XML then gzip, the form a catalog body is served in.
    const auto gz = [](const PlistValue& v) { return test::gzip(plist::toXml(v)); };
    // A well-formed catalog with no products; its first half also serves as a truncated gzip
    // stream.
    const std::string good = gz(test::catalog({}));

    // For each case: the catalog body, the step at which the check must stop, whether a product
    // was chosen by then, and whether a package-info address was read (false unless given).
    const struct {
        const char* what;
        std::string body;
        Step step;
        bool productChosen;
        bool packageAddress = false;
    } cases[] = {
        {"not a property list", "<html><body>Service Unavailable</body></html>", Step::catalog, false},
        {"damaged gzip", good.substr(0, good.size() / 2), Step::catalog, false},
        {"an array at the top", gz(Array{Dict{{"Products", Dict{}}}}), Step::catalog, false},
        {"no Products", gz(Dict{{"CatalogVersion", 2}}), Step::catalog, false},
        {"Products not a dictionary", gz(Dict{{"Products", Array{}}}), Step::catalog, false},
        {"no products at all", good, Step::product, false},
        {"suffix followed by a query", gz(test::catalog(Dict{{"1", product(xprotectSmd + "?x=1")}})), Step::product, false},
        {"suffix followed by a slash", gz(test::catalog(Dict{{"1", product(xprotectSmd + "/")}})), Step::product, false},
        {"suffix in another case",
         gz(test::catalog(Dict{{"1", product("https://x.example/xprotectplistconfigdata.smd")}})), Step::product, false},
        {"ServerMetadataURL not a string",
         gz(test::catalog(Dict{{"1", product(PlistValue::Data{"XProtectPlistConfigData.smd"})}})), Step::product, false},
        {"product entry not a dictionary", gz(test::catalog(Dict{{"1", xprotectSmd}})), Step::product, false},
        {"empty Packages", gz(xprotectWith(Array{})), Step::packageInfo, true},
        {"Packages not an array", gz(xprotectWith(Dict{})), Step::packageInfo, true},
        {"first package not a dictionary", gz(xprotectWith(Array{"http://x/", test::catalogPackage("http://y/")})),
         Step::packageInfo, true},
        {"first package without a string MetadataURL",
         gz(xprotectWith(Array{Dict{{"MetadataURL", 7}}, test::catalogPackage("http://y/")})), Step::packageInfo, true},
        {"package-info address that refuses", gz(xprotectWith(Array{test::catalogPackage(test::refusedURL("/p.pkm"))})),
         Step::packageInfo, true, true},
    };
    // One fresh checker per case on the same server, so failures() keeps growing across the cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.setCatalogBody(c.body);
        XProtectUpdate update;
        // A known earlier version, to show that a failed check leaves it as it was.
        update.xprotectBundleVersion = "2000";
        check(update);
        // Catalog failures share only the prefix "the catalog "; the refused address is named in
        // its reason, and the other package-step failures say that no document is named.
        const std::string reason = c.step == Step::catalog   ? "the catalog "
                                   : c.step == Step::product ? "the catalog offers no XProtect product"
                                   : c.packageAddress        ? "the package-info document at "
                                                             : "the XProtect product names no package-info document";
        ASSERT_TRUE(update.checkError);
        // Only the prefix is compared, because the rest carries addresses and details.
        EXPECT_EQ(update.checkError->substr(0, reason.size()), reason) << *update.checkError;
        ASSERT_FALSE(failures().empty());
        // The announced reason is the same text as checkError.
        EXPECT_EQ(failures().back(), *update.checkError);
        EXPECT_EQ(update.checkProgress(), (XProtectUpdate::CheckProgress{c.step, true}));
        EXPECT_EQ(update.xprotectBundleVersion, "2000");
        EXPECT_FALSE(update.checkTime);
        EXPECT_EQ(update.xprotectCatalog.has_value(), c.productChosen);
        // Only the refused case has an address, read before fetching it failed.
        EXPECT_EQ(update.metadataURL().has_value(), c.packageAddress);
    }
    // None of the cases reaches the server's package endpoint: the only address that was read
    // points at a refused port.
    EXPECT_TRUE(server.packageRequests().empty());
    EXPECT_EQ(recorder.count(versionNotification), 0u);
    // Exactly one failure announcement per case.
    EXPECT_EQ(failures().size(), std::size(cases)) << "each failed check once";
}

TEST_F(UpdateCheck, FailuresNameTheirReason) {
    // Answers only after 2 s, well past the 300 ms timeout set below, so the check ends with the
    // timeout reason.
    server.loopback().server().Get("/slow.sucatalog.gz", [](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        r.set_content("", "application/x-gzip");
    });
    // A document address whose body is HTML, which the check must reject as no pkg-info document.
    server.setPackage("html.pkm", "<html><body>Moved</body></html>");
    const std::string refused = test::refusedURL("/c.gz");
    server.setCatalog(test::catalog(
        Dict{{"061-1", test::catalogProduct(xprotectSmd, Array{test::catalogPackage(server.packageURL("html.pkm"))})}}));
    const struct {
        const char* what;
        std::string catalogURL;
        std::string reason;
    } cases[] = {
        {"no network", refused, "the catalog at " + refused + " cannot be reached: Couldn't connect to server"},
        {"timed out", server.loopback().url("/slow.sucatalog.gz"),
         "the catalog at " + server.loopback().url("/slow.sucatalog.gz") + " cannot be reached: timed out after 0.3 s"},
        {"not pkg-info", server.catalogURL(),
         "the package-info document at " + server.packageURL("html.pkm") + " is not a pkg-info document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Overrides the fixture's catalog URL for this case only.
        ScopedEnv url("TARNWICK_CATALOG_URL", c.catalogURL);
        XProtectUpdate update;
        // 300 ms is the "0.3 s" the expected timeout reason names.
        update.checkTimeout = std::chrono::milliseconds(300);
        check(update);
        ASSERT_TRUE(update.checkError);
        EXPECT_EQ(update.checkError->substr(0, c.reason.size()), c.reason) << *update.checkError;
        EXPECT_EQ(failures().back(), *update.checkError);
        EXPECT_FALSE(update.checkTime);
    }
    EXPECT_EQ(recorder.count(versionNotification), 0u);
}

// The catalog's package entries and the package-info document's bundle path make the update's
// request; a digest of another form is kept as it is (the update logs it and does not check it).
TEST_F(UpdateCheck, KeepsThePackagesAndTheBundlePath) {
    // Three package entries: a complete one, one without Size or MetadataURL, and one without URL;
    // only the first two appear in packages(). The 40-character digest and the "sha256:" digest
    // are both kept unchanged.
    server.setCatalog(test::catalog(Dict{{"061-1", test::catalogProduct(xprotectSmd, Array{
        Dict{{"URL", "http://p/a.pkg"}, {"Size", int64_t{123}}, {"Digest", std::string(40, 'f')},
             {"MetadataURL", server.packageURL("a.pkm")}},
        Dict{{"URL", "http://p/b.pkg"}, {"Digest", "sha256:abc"}},
        Dict{{"Size", int64_t{1}}}})}}));
    server.setPackage("a.pkm", test::packageInfoDocument("2166"));
    XProtectUpdate update;
    check(update);
    EXPECT_EQ(update.packages(), (std::vector<CatalogPackage>{
                                     {"http://p/a.pkg", 123, std::string(40, 'f'), server.packageURL("a.pkm")},
                                     {"http://p/b.pkg", std::nullopt, "sha256:abc", std::nullopt}}));
    // The bundle path keeps its leading "./".
    EXPECT_EQ(update.bundlePath, "./Library/Apple/System/Library/CoreServices/XProtect.bundle");
    const UpdateRequest request = update.updateRequest();
    EXPECT_EQ(request.offeredVersion, "2166");
    // The request is built from the first package.
    EXPECT_EQ(request.package, update.packages().front());
    EXPECT_EQ(request.bundlePath, update.bundlePath);
    EXPECT_FALSE(update.checkError);
}

// A mirror's error page is no catalog and no package-info document, even when its body would read
// as one.
TEST_F(UpdateCheck, AnswersWithAnErrorStatusAreFailedRequests) {
    const std::string goodCatalog = test::gzip(plist::toXml(test::typicalCatalog(server)));
    // The body is a valid catalog, so only the 404 status can make the check fail.
    server.loopback().server().Get("/gone.sucatalog.gz", [&](const httplib::Request&, httplib::Response& r) {
        r.status = 404;
        r.set_content(goodCatalog, "application/x-gzip");
    });
    // In the same way, a valid pkg-info document is served behind a 500.
    server.loopback().server().Get("/failing.pkm", [](const httplib::Request&, httplib::Response& r) {
        r.status = 500;
        r.set_content(test::packageInfoDocument("2166"), "text/xml");
    });
    {
        ScopedEnv gone("TARNWICK_CATALOG_URL", server.loopback().url("/gone.sucatalog.gz"));
        XProtectUpdate update;
        check(update);
        // Fails at the catalog step, before any product is chosen.
        EXPECT_EQ(update.checkProgress(), (XProtectUpdate::CheckProgress{Step::catalog, true}));
        EXPECT_FALSE(update.xprotectCatalog);
    }
    server.setCatalog(test::catalog(
        Dict{{"061-1", test::catalogProduct(xprotectSmd, Array{test::catalogPackage(server.loopback().url("/failing.pkm"))})}}));
    XProtectUpdate update;
    check(update);
    // The catalog is read; the 500 stops the check at the package-info step with no version or
    // time set.
    EXPECT_EQ(update.checkProgress(), (XProtectUpdate::CheckProgress{Step::packageInfo, true}));
    EXPECT_FALSE(update.xprotectBundleVersion || update.checkTime);
    EXPECT_EQ(recorder.count(versionNotification), 0u);
}

TEST_F(UpdateCheck, UnreachableCatalogEndsTheCheckAtTheCatalog) {
    ScopedEnv refused("TARNWICK_CATALOG_URL", test::refusedURL("/catalog.sucatalog.gz"));
    XProtectUpdate update;
    // Before any check: notStarted, not ended.
    EXPECT_EQ(update.checkProgress(), (XProtectUpdate::CheckProgress{Step::notStarted, false}));
    check(update);
    EXPECT_EQ(update.checkProgress(), (XProtectUpdate::CheckProgress{Step::catalog, true}));
    EXPECT_FALSE(update.xprotectCatalog || update.checkTime);
    EXPECT_EQ(recorder.count(versionNotification), 0u);
}

TEST_F(UpdateCheck, DocumentWithoutAVersionClearsTheVersionAndAnnouncesNoObject) {
    XProtectUpdate update;
    // Feeds a package-info body in directly, with no network; the main queue is drained after each
    // call before the results are read.
    update.getXProtectMeta(test::packageInfoDocument("2104"));
    test::drainMainQueue();
    EXPECT_EQ(update.xprotectBundleVersion, "2104");
    const auto first = update.checkTime;
    ASSERT_TRUE(first);

    // A document without a version clears the version but still records a new check time.
    update.getXProtectMeta(test::packageInfoDocument(std::nullopt));
    test::drainMainQueue();
    EXPECT_FALSE(update.xprotectBundleVersion) << "the earlier version is gone";
    ASSERT_TRUE(update.checkTime);
    // GE rather than GT, since the clock may not advance between the two calls.
    EXPECT_GE(*update.checkTime, *first);

    // No body at all: nothing changes, nothing is announced.
    update.xprotectBundleVersion = "1";
    // No body at all: the version stays and nothing is announced, which the count of two below
    // confirms.
    update.getXProtectMeta(std::nullopt);
    test::drainMainQueue();
    EXPECT_EQ(update.xprotectBundleVersion, "1");

    const auto received = recorder.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(received[0].object), "2104");
    // The second announcement is an empty std::any, not an empty string.
    EXPECT_FALSE(received[1].object.has_value());
}

TEST_F(UpdateCheck, AnswerThatArrivesAfterTheCheckerIsGoneIsDropped) {
    // A catalog that a live checker would act on: it would choose the product, ask for its
    // package-info document and announce the version.
    server.setPackage("xprotect-a.pkm", test::packageInfoDocument("2166"));
    const std::string catalog = test::gzip(plist::toXml(test::typicalCatalog(server)));
    std::atomic<bool> release{false};
    // Holds its answer for up to 5 s (500 × 10 ms) until release is set, so the checker can be
    // destroyed while the request is still open.
    server.loopback().server().Get("/slow", [&release, catalog](const httplib::Request&, httplib::Response& r) {
        for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        r.set_content(catalog, "application/x-gzip");
    });
    ScopedEnv slow("TARNWICK_CATALOG_URL", server.loopback().url("/slow"));
    auto update = std::make_unique<XProtectUpdate>();
    update->getXProtectCatalog();
    // The checker is destroyed before its catalog arrives.
    update.reset();
    release = true;
    // Wait until the server has logged the request, so the held answer is really sent back.
    ASSERT_TRUE(test::runMainUntil([&] {
        for (const auto& r : server.loopback().requests())
            if (r.path == "/slow") return true;
        return false;
    }));
    test::runMainUntil([] { return false; }, std::chrono::milliseconds(300));  // the completion runs here
    test::drainMainQueue();
    // A live checker would have asked for xprotect-a.pkm; the absence of that request shows the
    // answer was ignored.
    EXPECT_TRUE(server.packageRequests().empty()) << "the dropped answer was acted on";
    EXPECT_EQ(recorder.count(versionNotification), 0u);
}

TEST_F(UpdateCheck, AnEarlierCheckAnsweringLastDoesNotOverwriteTheLaterOne) {
    // The first check's catalog comes slowly and offers an older release than the second's.
    server.setPackage("xprotect-old.pkm", test::packageInfoDocument("2104"));
    server.setPackage("xprotect-a.pkm", test::packageInfoDocument("2166"));
    const std::string older = test::gzip(plist::toXml(test::catalog(
        Dict{{"041-00001", test::catalogProduct(xprotectSmd, Array{test::catalogPackage(server.packageURL(
                                                                 "xprotect-old.pkm"))})}})));
    std::atomic<bool> release{false};
    std::atomic<bool> asked{false};
    // Marks the request as arrived, then holds the older catalog until release is set.
    server.loopback().server().Get("/slow", [&](const httplib::Request&, httplib::Response& r) {
        asked = true;
        for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        r.set_content(older, "application/x-gzip");
    });
    // The catalog the second check reads, offering 2166.
    server.setCatalog(test::typicalCatalog(server));

    XProtectUpdate update;
    {
        // The slow URL is set only while the first check starts; the second check reads the
        // fixture's own catalog URL.
        ScopedEnv slow("TARNWICK_CATALOG_URL", server.loopback().url("/slow"));
        update.getXProtectCatalog();
        // The first request must be in flight before the second check begins.
        ASSERT_TRUE(test::runMainUntil([&] { return asked.load(); }));
    }
    // The second check runs to its end while the first is still held.
    check(update);
    EXPECT_EQ(update.xprotectBundleVersion, "2166");

    // The older answer is released only now; it must not replace the newer version, address or
    // requests.
    release = true;
    test::runMainUntil([] { return false; }, std::chrono::milliseconds(300));  // the slow answer lands here
    test::drainMainQueue();
    EXPECT_EQ(update.xprotectBundleVersion, "2166");
    EXPECT_EQ(update.metadataURL(), server.packageURL("xprotect-a.pkm"));
    // The older catalog's document is never fetched.
    for (const auto& r : server.packageRequests()) EXPECT_NE(r, "/pkg/xprotect-old.pkm");
    // Only the second check announced a version.
    ASSERT_EQ(recorder.count(versionNotification), 1u);
    EXPECT_EQ(std::any_cast<std::string>(recorder.received()[0].object), "2166");
}

TEST(UpdateCatalog, AddressFollowsTarnwickCatalogUrl) {
    {
        ScopedEnv catalog("TARNWICK_CATALOG_URL", "http://127.0.0.1:9000/catalog.sucatalog.gz");
        EXPECT_EQ(XProtectUpdate::softwareUpdateCatalogURL(), "http://127.0.0.1:9000/catalog.sucatalog.gz");
    }
    // An empty value counts as unset and falls back to Apple's server.
    ScopedEnv unset("TARNWICK_CATALOG_URL", "");
    const std::string url = XProtectUpdate::softwareUpdateCatalogURL();
    // rfind at position 0 tests for a prefix.
    EXPECT_EQ(url.rfind("https://swscan.apple.com/", 0), 0u) << url;
    EXPECT_TRUE(url.ends_with(".sucatalog.gz")) << url;
}

// Apple serves each macOS version a catalog of its own, named after the versions it covers.
TEST(UpdateCatalog, AddressFollowsTheMacsVersion) {
    // The catalog name for 10.13 and earlier; every newer name adds its versions in front of it.
    const std::string legacy = "10.13-10.12-10.11-10.10-10.9-mountainlion-lion-snowleopard-leopard.merged-1.sucatalog.gz";
    const std::string base = "https://swscan.apple.com/content/catalogs/others/index-";
    const struct {
        std::optional<std::string> productVersion;  // absent: no SystemVersion.plist
        std::string catalog;                        // after "index-"
    } cases[] = {
        {"10.9.5", legacy},
        {"10.13.6", legacy},
        {"10.14.6", "10.14-" + legacy},
        {"10.15.7", "10.15-10.14-" + legacy},
        {"10.16", "10.16-10.15-10.14-" + legacy},
        {"11.7.10", "10.16-10.15-10.14-" + legacy},
        {"12.7.6", "12-10.16-10.15-10.14-" + legacy},
        {"13.6.9", "13-12-10.16-10.15-10.14-" + legacy},
        {"14.7", "14-13-12-10.16-10.15-10.14-" + legacy},
        {"15.1", "15-14-13-12-10.16-10.15-10.14-" + legacy},
        {"26.0.1", "26-15-14-13-12-10.16-10.15-10.14-" + legacy},
        {"27.0", "26-15-14-13-12-10.16-10.15-10.14-" + legacy},
        {"not a version", legacy},
        {std::nullopt, legacy},
    };
    // Each case shows that 11.x reuses the 10.16 name, that 12 and later add their major version,
    // that versions past 26 such as 27.0 use 26's name, and that an unreadable or absent version
    // falls back to the legacy name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.productVersion.value_or("(none)"));
        // A fresh root per case, holding a SystemVersion.plist only when the case has a version.
        test::TempDir mac;
        if (c.productVersion)
            mac.writeXmlPlist("System/Library/CoreServices/SystemVersion.plist",
                              Dict{{"ProductName", "macOS"}, {"ProductVersion", *c.productVersion}});
        ScopedEnv root("TARNWICK_ROOT", mac.path().string());
        // Cleared so that the fixture's catalog URL cannot override the built address.
        ScopedEnv unset("TARNWICK_CATALOG_URL", "");
        // Empty: the default Apple server.
        ScopedEnv server("TARNWICK_CATALOG_SERVER", "");
        EXPECT_EQ(XProtectUpdate::softwareUpdateCatalogURL(), base + c.catalog);
        // A mirror replaces only the server; the path after it is the same.
        ScopedEnv mirror("TARNWICK_CATALOG_SERVER", "http://127.0.0.1:9000/");
        EXPECT_EQ(XProtectUpdate::softwareUpdateCatalogURL(), "http://127.0.0.1:9000/content/catalogs/others/index-" + c.catalog)
            << "a mirror keeps Apple's paths";
        // A full catalog URL wins over both the mirror and the version.
        ScopedEnv catalog("TARNWICK_CATALOG_URL", "http://127.0.0.1:9000/mine.sucatalog");
        EXPECT_EQ(XProtectUpdate::softwareUpdateCatalogURL(), "http://127.0.0.1:9000/mine.sucatalog") << "overrides";
    }
}

}  // namespace
}  // namespace tarnwick
