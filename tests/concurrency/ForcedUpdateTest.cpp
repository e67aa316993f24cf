// The forced update: the offered release's package is fetched from a loopback catalog on the
// shared background queue, checked, unpacked, kept and installed into a fixture Mac; its
// notifications reach observers on the main thread, started before finished, the finished one
// carrying the result.
#include "models/XProtectMeta.h"
#include "platform/BackgroundQueue.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "support/TestSupport.h"
#include "support/Unprivileged.h"
#include "support/UpdateFixtures.h"
#include "update/XProtectUpdate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using test::CatalogServer;
using test::Delivery;
using test::FixtureMac;
using test::PackageSpec;
using test::PayloadEntry;
using test::PayloadFormat;
using test::ScopedEnv;
using Outcome = UpdateResult::Outcome;
using Kind = PayloadEntry::Kind;

// The folder, relative to the fixture root, that holds XProtect.bundle. It is also where the
// replaced bundle is left under a versioned name.
const std::string bundleParent = "Library/Apple/System/Library/CoreServices";

// The error_code overload makes a folder that does not exist list as empty instead of throwing;
// expectUntouched relies on that for release and cache folders never made. Sorting makes
// comparisons independent of directory order.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A Mac at 2158, a catalog offering 2166, and data and cache folders of their own.
class ForcedUpdate : public ::testing::Test {
protected:
    // Serves the package as the offered one; the catalog gives its size and digest unless told.
    void offer(const std::string& bytes, Delivery delivery = Delivery::whole, std::optional<int64_t> size = {},
               std::optional<std::string> digest = {}) {
        // Each offer gets a new name, p1.pkg, p2.pkg and so on, so cases in one loop never fetch a
        // package served for an earlier case.
        const std::string name = "p" + std::to_string(++served) + ".pkg";
        test::servePackage(server, name, bytes, delivery);
        // Without overrides, the catalog states the true size and SHA-1 of the bytes. Passing
        // either one makes the catalog disagree with what is served.
        test::offerPackage(server, name, "2166", size.value_or(static_cast<int64_t>(bytes.size())),
                           digest.value_or(test::sha1Hex(bytes)));
    }

    // Runs the check, then the forced update on the background queue; records what was announced.
    UpdateResult force(const UpdateControl& control = {}) {
        XProtectUpdate update;
        // The update request is read only after the check has ended. The main queue is then
        // emptied, so the check's own queued work cannot land among the update's notifications.
        update.getXProtectCatalog();
        EXPECT_TRUE(test::runMainUntil([&] { return update.checkProgress().ended; }));
        test::drainMainQueue();
        std::mutex mutex;
        std::vector<std::string> announced;
        std::optional<UpdateResult> carried;
        // Starts true and is ANDed on each delivery, so a single notification delivered off the
        // main thread leaves it false.
        bool onMain = true;
        auto& center = NotificationCenter::defaultCenter();
        std::vector<NotificationCenter::Token> tokens;
        // Observers are added before the update is queued, so the started notification cannot go
        // out before anyone listens.
        for (const char* name : {"xProtectUpdateStartedNotification", "xProtectUpdateFinishedNotification"})
            tokens.push_back(center.addObserver(name, [&](const Notification& n) {
                std::lock_guard guard(mutex);
                announced.push_back(n.name);
                onMain = onMain && MainQueue::isMainThread();
                // The pointer form of any_cast gives null for an object that is not an
                // UpdateResult. Such a notification leaves carried unchanged.
                if (const auto* r = std::any_cast<UpdateResult>(&n.object)) carried = *r;
            }));
        // The request and control are captured by value, so the background job uses its own copies
        // and not this frame's variables.
        BackgroundQueue::async([request = update.updateRequest(), control] { XProtectUpdate::forceUpdates(request, control); });
        // Up to 60 s for both notifications. The lock pairs with the one the observers take when
        // they record.
        EXPECT_TRUE(test::runMainUntil([&] {
            std::lock_guard guard(mutex);
            return announced.size() == 2;
        }, std::chrono::seconds(60)));
        // The observers capture this call's locals by reference, so they are removed before those
        // locals go. Otherwise a later force() in the same loop would call into a dead frame.
        for (auto token : tokens) center.removeObserver(token);
        EXPECT_EQ(announced, (std::vector<std::string>{"xProtectUpdateStartedNotification",
                                                       "xProtectUpdateFinishedNotification"}));
        EXPECT_TRUE(onMain);
        EXPECT_TRUE(carried) << "the finished notification carries the result";
        // A missing result, already reported above, becomes a default UpdateResult rather than an
        // exception.
        return carried.value_or(UpdateResult{});
    }

    // Nothing of a failed update is left: the Mac's bundle as it was, no kept release, no package.
    void expectUntouched() {
        // 2158 is the version the fixture Mac was built with; after a failure it must still be in
        // place.
        EXPECT_EQ(loadMeta(mac.metaPlist()).version, 2158);
        EXPECT_EQ(listing(mac.root() / bundleParent), std::vector<std::string>{"XProtect.bundle"});
        EXPECT_EQ(listing(data / "tarnwick/releases"), std::vector<std::string>{});
        EXPECT_EQ(listing(cache / "tarnwick"), std::vector<std::string>{});
    }

    CatalogServer server;
    FixtureMac mac{2158};
    test::TempDir homes;
    // data and cache are built from homes, which must be declared above them because members are
    // initialised in declaration order.
    fs::path data = homes / "data";
    fs::path cache = homes / "cache";
    // Each test points the update at the loopback catalog, the fixture root, and data and cache
    // folders inside its own temporary directory.
    ScopedEnv catalogURL{"TARNWICK_CATALOG_URL", server.catalogURL()};
    ScopedEnv root{"TARNWICK_ROOT", mac.root().string()};
    ScopedEnv dataHome{"XDG_DATA_HOME", data.string()};
    ScopedEnv cacheHome{"XDG_CACHE_HOME", cache.string()};
    // Counts offers, to give each served package a distinct name.
    int served = 0;
};

TEST_F(ForcedUpdate, InstallsIntoAWritableRootAndKeepsTheOldBundle) {
    const struct {
        const char* what;
        PackageSpec spec;
    } cases[] = {
        {"flat package, gzip cpio", {test::xprotectPayload(2166), PayloadFormat::gzipCpio, false}},
        {"product archive, pbzx", {test::xprotectPayload(2166), PayloadFormat::pbzx, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case moves the fixture's bundle aside, so each case installs into a fresh Mac
        // at 2158 with TARNWICK_ROOT pointed at it for that case only.
        FixtureMac fresh(2158);
        ScopedEnv freshRoot("TARNWICK_ROOT", fresh.root().string());
        offer(test::buildPackage(c.spec));
        const UpdateResult result = force();
        EXPECT_EQ(result.outcome, Outcome::installed) << testing::PrintToString(result.errors);
        EXPECT_TRUE(result.installed);
        EXPECT_TRUE(result.errors.empty()) << result.errors.front();
        EXPECT_EQ(result.versionBefore, 2158);
        EXPECT_EQ(result.versionAfter, 2166);
        EXPECT_EQ(result.offeredVersion, "2166");
        EXPECT_EQ(result.keptAt, (data / "tarnwick/releases/2166/XProtect.bundle").string());
        EXPECT_EQ(loadMeta(fs::path(result.keptAt) / "Contents/Resources/XProtect.meta.plist").version, 2166);
        EXPECT_EQ(loadMeta(fresh.metaPlist()).version, 2166) << "the new version is read at the bundle's place";
        // The old bundle stays beside the new one, renamed with its version as a suffix.
        EXPECT_EQ(listing(fresh.root() / bundleParent), (std::vector<std::string>{"XProtect.bundle", "XProtect.bundle.2158"}));
        EXPECT_EQ(result.replacedAt, (fresh.root() / bundleParent / "XProtect.bundle.2158").string());
        EXPECT_EQ(loadMeta(fresh.root() / bundleParent / "XProtect.bundle.2158/Contents/Resources/XProtect.meta.plist").version,
                  2158);
        EXPECT_TRUE(fs::is_regular_file(fresh.root() / bundleParent / "XProtect.bundle/Contents/Resources/XProtect.yara"));
        // The downloaded package is removed from the cache once it is installed.
        EXPECT_EQ(listing(cache / "tarnwick"), std::vector<std::string>{}) << "the package is not kept";
    }
}

// Where the Mac's volume cannot be written (here: by a user without the right to), the release is
// kept in the data folder and the Mac is not touched.
TEST_F(ForcedUpdate, ReadOnlyRootKeepsTheReleaseOnly) {
    offer(test::buildPackage({test::xprotectPayload(2166), PayloadFormat::pbzx, false}));
    XProtectUpdate update;
    update.getXProtectCatalog();
    ASSERT_TRUE(test::runMainUntil([&] { return update.checkProgress().ended; }));
    const UpdateRequest request = update.updateRequest();
    // The folders are made now so that their modes can be opened up before the update runs as
    // another user.
    fs::create_directories(data);
    fs::create_directories(cache);
    chmod(homes.path().c_str(), 0777);
    chmod(data.c_str(), 0777);
    chmod(cache.c_str(), 0777);
    test::openUp(homes.path().string());
    test::openUp(mac.root().string());
    // The bundle's parent is made read-only (0555), so the unprivileged run cannot install there.
    chmod((mac.root() / bundleParent).c_str(), 0555);
    // The fields of the result are packed into one string separated by "|", and that string is
    // what the unprivileged run hands back.
    const auto answer = test::runUnprivileged([&request] {
        const UpdateResult r = runForcedUpdate(request);
        return std::to_string(static_cast<int>(r.outcome)) + "|" + std::to_string(r.installed) + "|" +
               std::to_string(r.versionAfter) + "|" + r.keptAt + "|" + r.keptBecause;
    });
    // Write access is restored before any assertion, so the temporary folders can still be removed
    // when an assertion below fails.
    chmod((mac.root() / bundleParent).c_str(), 0755);
    ASSERT_TRUE(answer);
    const std::string kept = (data / "tarnwick/releases/2166/XProtect.bundle").string();
    // Expected: outcome kept, installed 0, versionAfter still 2158, the release kept in the data
    // folder, and a reason naming the folder that cannot be written.
    EXPECT_EQ(*answer, std::to_string(static_cast<int>(Outcome::kept)) + "|0|2158|" + kept + "|" +
                           (mac.root() / bundleParent).string() + " cannot be written");
    EXPECT_EQ(loadMeta(fs::path(kept) / "Contents/Resources/XProtect.meta.plist").version, 2166);
    EXPECT_EQ(loadMeta(mac.metaPlist()).version, 2158);
    EXPECT_EQ(listing(mac.root() / bundleParent), std::vector<std::string>{"XProtect.bundle"});
}

TEST_F(ForcedUpdate, ARootWithoutABundleIsNeverWritten) {
    // The fixture's Library folder is removed so that the root holds only Users. The listing below
    // proves nothing was added there.
    FixtureMac linux(std::nullopt);
    fs::remove_all(linux.root() / "Library");
    ScopedEnv bare("TARNWICK_ROOT", linux.root().string());
    offer(test::buildPackage({test::xprotectPayload(2166), PayloadFormat::gzipCpio, false}));
    const UpdateResult result = force();
    EXPECT_EQ(result.outcome, Outcome::kept);
    EXPECT_EQ(result.keptBecause, "the root holds no XProtect bundle");
    EXPECT_EQ(listing(linux.root()), std::vector<std::string>{"Users"});
}

TEST_F(ForcedUpdate, DownloadsThatFailLeaveNothingBehind) {
    // One valid package is built once; each case changes only how it is delivered or what the
    // catalog claims about it.
    const std::string good = test::buildPackage({test::xprotectPayload(2166), PayloadFormat::gzipCpio, false});
    const struct {
        const char* what;
        Delivery delivery;
        std::optional<int64_t> size;
        std::optional<std::string> digest;
        std::string error;
    } cases[] = {
        {"bad digest", Delivery::whole, {}, std::string(40, 'a'), "the package's SHA-1 is " + test::sha1Hex(good)},
        {"wrong size", Delivery::whole, static_cast<int64_t>(good.size()) + 1, {},
         "the package has " + std::to_string(good.size()) + " bytes, the catalog says " + std::to_string(good.size() + 1)},
        {"connection dropped mid-body", Delivery::droppedHalfway, {}, {}, "download of "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        offer(good, c.delivery, c.size, c.digest);
        const UpdateResult result = force();
        EXPECT_EQ(result.outcome, Outcome::downloadFailed);
        EXPECT_FALSE(result.installed);
        ASSERT_EQ(result.errors.size(), 1u);
        // find(...) == 0 checks that the message begins with the expected text; it may go on after
        // that.
        EXPECT_EQ(result.errors[0].find(c.error), 0u) << result.errors[0];
        // The Mac and folders are shared by all cases, so each failure must leave them untouched
        // before the next case runs.
        expectUntouched();
    }
}

TEST_F(ForcedUpdate, AStoppedDownloadLeavesNothingBehind) {
    // A larger payload delivered slowly gives the progress callback a chance to stop the download
    // part way.
    offer(test::buildPackage({test::xprotectPayload(2166, 512 * 1024), PayloadFormat::gzipCpio, false}), Delivery::slow);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::atomic<uint64_t> seen{0};
    UpdateControl control;
    control.stop = stop;
    control.progress = [stop, &seen](uint64_t done, uint64_t total) {
        seen = done;
        // The stop is asked for at the first report that has a known total and some bytes done,
        // not on a report whose total is 0.
        if (total > 0 && done > 0) *stop = true;
    };
    const UpdateResult result = force(control);
    EXPECT_GT(seen.load(), 0u) << "progress came";
    EXPECT_EQ(result.outcome, Outcome::downloadFailed);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("stopped"), std::string::npos) << result.errors[0];
    expectUntouched();
}

TEST_F(ForcedUpdate, PackagesThatWouldWriteOutsideAreRefusedNamingTheEntry) {
    test::TempDir outside;
    const std::string bundle = test::payloadBundlePath;
    const struct {
        const char* what;
        PayloadEntry entry;
        std::string named;
    } cases[] = {
        {"absolute path", {(outside / "evil").string(), "x", Kind::file, 0644}, "has an absolute path"},
        {"..", {bundle + "/Contents/../../../../../../../../evil", "x", Kind::file, 0644}, "leads up with \"..\""},
        {"symbolic link", {bundle + "/Contents/Resources/escape", outside.path().string(), Kind::symlink, 0777},
         "is a symbolic link"},
        {"hard link", {bundle + "/Contents/Resources/again", bundle + "/Contents/Info.plist", Kind::hardlink, 0644},
         "is a hard link"},
        {"device", {bundle + "/Contents/Resources/null", "", Kind::device, 0666}, "is a device"},
        {"set-id bits", {bundle + "/Contents/Resources/tool", "#!/bin/sh\n", Kind::file, 04755}, "has set-id bits"},
        {"outside the bundle", {"./etc/passwd-link", "/etc/passwd", Kind::symlink, 0777}, "is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a valid 2166 payload and appends exactly one offending entry, so
        // that entry is the only reason for the refusal.
        auto entries = test::xprotectPayload(2166);
        entries.push_back(c.entry);
        offer(test::buildPackage({entries, PayloadFormat::pbzx, false}));
        const UpdateResult result = force();
        EXPECT_EQ(result.outcome, Outcome::refused);
        ASSERT_EQ(result.errors.size(), 1u);
        // The message is compared whole: it quotes the entry's path as written in the payload,
        // then gives the reason. The outside-the-bundle case is refused for being a symbolic link.
        EXPECT_EQ(result.errors[0], "package refused: the payload's entry \"" + c.entry.path + "\" " + c.named);
        // Nothing may appear in the outside folder, including the links some entries point at it.
        EXPECT_EQ(listing(outside.path()), std::vector<std::string>{});
        expectUntouched();
    }
}

// A payload in neither gzip cpio nor pbzx form, bytes that are no xar archive, and a payload with
// nothing at the bundle's path are each refused before anything is written.
TEST_F(ForcedUpdate, PayloadsThatCannotBeReadAreRefused) {
    const struct {
        const char* what;
        std::string package;
        std::string error;
    } cases[] = {
        {"plain cpio: neither gzip nor pbzx", test::buildPackage({test::xprotectPayload(2166), PayloadFormat::plainCpio}),
         "package refused: its payload is neither gzip-compressed cpio nor pbzx"},
        {"not a xar archive", "<html>Not here</html>", "package refused: not a xar archive"},
        {"no bundle at the path", test::buildPackage({{{"./Library", "", Kind::folder, 0755}}}),
         "package refused: its payload holds nothing at the bundle's path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        offer(c.package);
        const UpdateResult result = force();
        EXPECT_EQ(result.outcome, Outcome::refused);
        ASSERT_EQ(result.errors.size(), 1u);
        // Only the start of the message is compared, since it may go on with details.
        EXPECT_EQ(result.errors[0].substr(0, c.error.size()), c.error) << result.errors[0];
        expectUntouched();
    }
}

}  // namespace
}  // namespace tarnwick
