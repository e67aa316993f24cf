// End-to-end: the built `tarnwick` program against a loopback software-update catalog, packages
// and a Mac folder of our own.
#include "support/ProgramRun.h"
#include "support/TestSupport.h"
#include "support/Unprivileged.h"
#include "support/UpdateFixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "models/XProtectMeta.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <map>

namespace tarnwick {
namespace {

using test::CatalogServer;
using test::FixtureMac;
using test::ProgramRun;
using test::ScopedEnv;
using Json = nlohmann::json;

// The help text byte for byte, with its leading newline and the blank line at the end; 567, 716
// and 727 compare output against it whole.
const std::string usage = "\nUsage: tarnwick [options]\n"
                          "Options:\n"
                          "-g, --getVersions    Get the currently installed and available XProtect Versions\n"
                          "-f, --forceUpdate    Force an update to the latest available version\n"
                          "-h, --help           Show this help message and exit\n\n";
class TarnwickCommandLine : public ::testing::Test {
protected:
    // The fixture Mac has version 2158 installed. The catalog offers two packages, but only
    // xprotect-a (2166) is read, as 499 shows; xprotect-b's 2170 is never the available version.
    TarnwickCommandLine() : mac(2158) {
        server.setCatalog(test::typicalCatalog(server));
        server.setPackage("xprotect-a.pkm", test::packageInfoDocument("2166"));
        server.setPackage("xprotect-b.pkm", test::packageInfoDocument("2170"));
    }

    // Runs the program with its roots, enrichment, catalog and XDG folders set for this run only.
    // The data and cache homes lie under `homes`, which is where kept releases and downloads land.
    // An empty catalogURL or enrichURL falls back to the server's catalog or a refused address.
    ProgramRun tarnwick(const std::vector<std::string>& arguments) {
        ScopedEnv root("TARNWICK_ROOT", mac.root().string());
        ScopedEnv home("TARNWICK_HOME", (mac.root() / "Users/u").string());
        ScopedEnv enrich("TARNWICK_ENRICH_URL", enrichURL.empty() ? test::refusedURL() : enrichURL);
        ScopedEnv catalog("TARNWICK_CATALOG_URL", catalogURL.empty() ? server.catalogURL() : catalogURL);
        ScopedEnv data("XDG_DATA_HOME", (homes / "data").string());
        ScopedEnv cache("XDG_CACHE_HOME", (homes / "cache").string());
        // With a wrapper set, the wrapper is run instead, and its own arguments, which already
        // name tarnwick, come first.
        return test::runProgram(program.empty() ? test::builtProgram("tarnwick") : std::filesystem::path(program),
                                program.empty() ? arguments : prefix(arguments));
    }

    // The program's arguments after those of `program` (a wrapper such as setpriv).
    std::vector<std::string> prefix(const std::vector<std::string>& arguments) const {
        std::vector<std::string> all = wrapperArguments;
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }

    // Parses without throwing: bad output fails the expectation and gives a discarded value, so
    // later comparisons fail instead of ending the test with an exception.
    static Json parse(const ProgramRun& run) {
        auto value = Json::parse(run.out, nullptr, false);
        EXPECT_FALSE(value.is_discarded()) << run.out;
        return value;
    }

    CatalogServer server;
    FixtureMac mac;
    std::string catalogURL;                // empty: the server's
    std::string enrichURL;                 // empty: one that refuses
    test::TempDir homes;
    std::string program;                       // empty: the built tarnwick itself
    std::vector<std::string> wrapperArguments;  // before tarnwick's own
};

TEST_F(TarnwickCommandLine, GetVersionsPrintsTheInstalledAndTheOfferedVersion) {
    for (const char* option : {"-g", "--getVersions"}) {
        SCOPED_TRACE(option);
        const auto run = tarnwick({option});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(parse(run), (Json{{"current", 2158}, {"available", 2166}}));
        // dump(2) style output: "{", one line per key, and "}", each ending in a newline, make 4
        // newlines.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4) << "pretty-printed, one key per line:\n" << run.out;
    }
    // Each of the two runs fetches the package-info document once, and both fetch the same first
    // product's package.
    EXPECT_EQ(server.packageRequests(), (std::vector<std::string>{"/pkg/xprotect-a.pkm", "/pkg/xprotect-a.pkm"}))
        << "the first XProtect product of the catalog";
}

// The options need the versions only: no enrichment request goes out.
TEST_F(TarnwickCommandLine, OptionsSendNoEnrichmentRequests) {
    test::LoopbackServer enrichment;
    enrichment.server().Get(R"(/vantor/.*)", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("{}", "application/json");
    });
    enrichment.start();
    enrichURL = enrichment.url();
    // Up to date: -f fetches no package either.
    mac.dir().writeXmlPlist("Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Resources/XProtect.meta.plist",
                            PlistValue::Dictionary{{"Version", 2166.0}});
    for (const char* option : {"-g", "-h", "-f"}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(tarnwick({option}).status, 0);
    }
    // As at 352, front() is evaluated only when the list is not empty.
    EXPECT_TRUE(enrichment.requests().empty()) << enrichment.requests().front().path;
}

// An offered version that is not a whole number, or a package-info document that is no pkg-info,
// is said on stderr with status 1; a pkg-info document without a version offers 0.
TEST_F(TarnwickCommandLine, OfferedVersionsThatAreNoNumber) {
    const std::string notANumber = "tarnwick: the offered XProtect version ";
    const struct {
        const char* what;
        std::string document;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"document without a version: available 0", test::packageInfoDocument(std::nullopt), 0,
         Json{{"current", 2158}, {"available", 0}}.dump(2) + "\n", ""},
        {"letters in the version", test::packageInfoDocument("22a0"), 1, "", notANumber + "\"22a0\" is not a whole number\n"},
        {"an overflowing version", test::packageInfoDocument("99999999999999999999"), 1, "",
         notANumber + "\"99999999999999999999\" is not a whole number\n"},
        {"a blank version", test::packageInfoDocument(" "), 1, "", notANumber + "\" \" is not a whole number\n"},
        {"not pkg-info", "<installer-gui-script/>", 1, "",
         "tarnwick: XProtect version check failed: the package-info document at " + server.packageURL("xprotect-a.pkm") +
             " is not a pkg-info document\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces the one package-info document that -g reads.
        server.setPackage("xprotect-a.pkm", c.document);
        const auto run = tarnwick({"-g"});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// A meta property list that is there but refused is named with its reason; the versions are no
// answer then.
TEST_F(TarnwickCommandLine, RefusedMetaPlistIsNamedAndEndsWithStatusOne) {
    // The path is taken before its content is replaced with an array, which is valid XML but not
    // the dictionary expected.
    const auto meta = mac.metaPlist();
    mac.dir().write("Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Resources/XProtect.meta.plist",
                    plist::toXml(PlistValue::Array{1, 2}));
    const auto run = tarnwick({"-g"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tarnwick: installed XProtect: " + meta.string() + ": refused: its top level is not a dictionary\n");
    // The versions are still printed, with 0 for the refused install, even though the status is 1.
    EXPECT_EQ(parse(run), (Json{{"current", 0}, {"available", 2166}}));
}

TEST_F(TarnwickCommandLine, HelpPrintsTheUsageAfterTheVersionCheck) {
    const auto run = tarnwick({"--help"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, usage);
    // One catalog and one package request show the version check ran before the usage was printed.
    EXPECT_EQ(server.catalogRequests(), 1u);
    EXPECT_EQ(server.packageRequests().size(), 1u);
}

// The forced update fetches the offered package, installs it, and says so with its status: 0
// installed or kept, 1 a failed download, 2 a refused package.
TEST_F(TarnwickCommandLine, ForceUpdateReportsTheOutcomeAndItsStatus) {
    const std::string good = test::buildPackage({test::xprotectPayload(2166), test::PayloadFormat::gzipCpio, true});
    auto hostile = test::xprotectPayload(2166);
    // A payload entry whose ".." parts climb out of the install folder; 597 expects it to be
    // refused with status 2.
    hostile.push_back({"./Library/x/../../../../escape", "x"});
    const std::string refused = test::buildPackage({hostile, test::PayloadFormat::gzipCpio, false});
    // Where the release is kept: under the data home set by tarnwick().
    const std::string kept = (homes / "data/tarnwick/releases/2166/XProtect.bundle").string();
    const struct {
        const char* what;
        std::string package;
        std::optional<std::string> digest;
        int status;
        Json result;
        std::string err;
    } cases[] = {
        {"installs the offered version", good, {}, 0,
         Json{{"pre", 2158}, {"post", 2166}, {"msg", "Successfully updated"}, {"offered", "2166"}, {"installed", true},
              {"keptAt", kept}, {"errors", Json::array()}}, ""},
        {"a digest that does not match", good, std::string(40, '0'), 1,
         Json{{"pre", 2158}, {"post", 2158}, {"msg", "Failed to update properly"}, {"offered", "2166"}, {"installed", false},
              {"keptAt", ""}, {"errors", {"the package's SHA-1 is " + test::sha1Hex(good) + ", the catalog says " + std::string(40, '0')}}},
         "tarnwick: the package's SHA-1 is "},
        {"a package that would write outside", refused, {}, 2,
         Json{{"pre", 2158}, {"post", 2158}, {"msg", "Failed to update properly"}, {"offered", "2166"}, {"installed", false},
              {"keptAt", ""}, {"errors", {"package refused: the payload's entry \"./Library/x/../../../../escape\" leads up with \"..\""}}},
         "tarnwick: package refused: "},
    };
    // Numbers the package names, so each case serves and offers its own p1.pkg, p2.pkg, ….
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureMac fresh(2158);
        // Resets the installed version to 2158, since the first case installs 2166 and would
        // otherwise make later cases already up to date.
        mac.dir().writeXmlPlist("Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Resources/XProtect.meta.plist",
                                PlistValue::Dictionary{{"Version", 2158.0}});
        const std::string name = "p" + std::to_string(++n) + ".pkg";
        test::servePackage(server, name, c.package);
        // Without a digest in the case, the catalog states the package's true SHA-1; otherwise the
        // wrong one given.
        test::offerPackage(server, name, "2166", static_cast<int64_t>(c.package.size()), c.digest.value_or(test::sha1Hex(c.package)));
        // Clears any release kept by an earlier case, so keptAt and the install start fresh.
        std::filesystem::remove_all(homes / "data");
        const auto run = tarnwick({"-f"});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(parse(run), c.result);
        // Every case downloads in full first, the refused ones too: the digest and the payload are
        // judged after the download.
        EXPECT_NE(run.err.find("tarnwick: downloaded " + std::to_string(c.package.size()) + " of " +
                               std::to_string(c.package.size()) + " bytes\n"), std::string::npos) << run.err;
        if (!c.err.empty()) {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        }
    }
}

// A Mac whose XProtect folder the user cannot write keeps its bundle; the release is kept in the
// data folder, which is a success.
TEST_F(TarnwickCommandLine, ForceUpdateOnARootThatCannotBeWrittenKeepsTheRelease) {
    const std::string good = test::buildPackage({test::xprotectPayload(2166), test::PayloadFormat::pbzx, false});
    test::servePackage(server, "ro.pkg", good);
    test::offerPackage(server, "ro.pkg", "2166", static_cast<int64_t>(good.size()), test::sha1Hex(good));
    const auto coreServices = mac.root() / "Library/Apple/System/Library/CoreServices";
    std::filesystem::create_directories(homes / "data");
    std::filesystem::create_directories(homes / "cache");
    // The data, cache and their parent are opened to everyone, so a wrapped, unprivileged run can
    // still keep the release there.
    for (const auto& p : {homes.path(), homes / "data", homes / "cache"}) chmod(p.c_str(), 0777);
    test::openUp(homes.path().string());
    test::openUp(mac.root().string());
    // Without write permission on CoreServices, the bundle inside cannot be replaced.
    chmod(coreServices.c_str(), 0555);
    // Root ignores permission bits, so as root the program runs under setpriv as user and group
    // 65534 with no extra groups.
    if (geteuid() == 0) {
        program = "/usr/bin/setpriv";
        wrapperArguments = {"--reuid=65534", "--regid=65534", "--clear-groups", test::builtProgram("tarnwick").string()};
    }
    const auto run = tarnwick({"-f"});
    // Permissions are restored right after the run, before any check, so the folder can be removed
    // afterwards.
    chmod(coreServices.c_str(), 0755);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto result = parse(run);
    EXPECT_EQ(result["installed"], false);
    EXPECT_EQ(result["post"], 2158);
    EXPECT_EQ(result["msg"], "Release kept, not installed: " + coreServices.string() + " cannot be written");
    EXPECT_EQ(result["keptAt"], (homes / "data/tarnwick/releases/2166/XProtect.bundle").string());
    // The installed meta plist still says 2158: the bundle was left as it was.
    EXPECT_EQ(loadMeta(mac.metaPlist()).version, 2158);
}

TEST_F(TarnwickCommandLine, ForceUpdateWhenUpToDateFetchesNothing) {
    // Both equal (2166) and newer (2200) installed versions count as up to date.
    for (const int64_t installed : {2166, 2200}) {
        SCOPED_TRACE(installed);
        mac.dir().writeXmlPlist("Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Resources/XProtect.meta.plist",
                                PlistValue::Dictionary{{"Version", static_cast<double>(installed)}});
        const auto run = tarnwick({"--forceUpdate"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(parse(run), (Json{{"pre", installed}, {"post", installed}, {"msg", "Already up to date"}}));
        // No cache folder shows that nothing was downloaded.
        EXPECT_FALSE(std::filesystem::exists(homes / "cache/tarnwick"));
    }
}

// Any other argument list opens the window (offscreen here); SIGTERM ends it cleanly, with no
// leak report under the address sanitizer.
TEST_F(TarnwickCommandLine, OtherArgumentListsOpenTheWindowAndSigtermQuitsIt) {
    // None of these is one of the recognized options alone: two options, an unknown one, a wrong
    // case, and a -psn_ argument all open the window.
    const std::vector<std::vector<std::string>> cases = {{}, {"-g", "-h"}, {"-x"}, {"--getversions"}, {"-psn_0_4711"}};
    test::TempDir config;
    ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    ScopedEnv logs("TARNWICK_LOG", "info");
    // LeakSanitizer reads its suppressions from the project's file, so only leaks not listed there
    // make a report.
    ScopedEnv leaks("LSAN_OPTIONS", "suppressions=" + std::string(TARNWICK_SOURCE_DIR) + "/tests/lsan.supp");
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        ScopedEnv root("TARNWICK_ROOT", mac.root().string());
        ScopedEnv home("TARNWICK_HOME", (mac.root() / "Users/u").string());
        ScopedEnv enrich("TARNWICK_ENRICH_URL", test::refusedURL());
        ScopedEnv catalog("TARNWICK_CATALOG_URL", server.catalogURL());
        // The strip's update check is the window's first visible act.
        const auto run = test::runProgram(test::builtProgram("tarnwick"), arguments,
                                          test::SignalWhen{"Latest xProtect Bundle Version", SIGTERM},
                                          std::chrono::seconds(60));
        EXPECT_FALSE(run.timedOut) << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("windowWillLoad"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("LeakSanitizer"), std::string::npos) << run.err;
    }
}

TEST_F(TarnwickCommandLine, FailedVersionCheckSaysWhichStepFailedAndEndsWithStatusOne) {
    using Dict = PlistValue::Dictionary;
    // Refused addresses for the catalog and for a package-info document; both give "Couldn't
    // connect to server".
    const std::string refusedCatalog = test::refusedURL("/catalog.sucatalog.gz");
    const std::string refusedInfo = test::refusedURL("/x.pkm");
    const struct {
        const char* what;
        std::string catalogURL;
        std::optional<PlistValue> catalog;
        std::string line;
    } cases[] = {
        {"unreachable catalog", refusedCatalog, std::nullopt,
         "the catalog at " + refusedCatalog + " cannot be reached: Couldn't connect to server"},
        {"no XProtect product", "", test::catalog(Dict{{"041-1", test::catalogProduct("https://x/Safari.smd", PlistValue::Array{})}}),
         "the catalog offers no XProtect product"},
        {"package info missing", "",
         test::catalog(Dict{{"061-1", test::catalogProduct("https://x/XProtectPlistConfigData.smd",
                                                            PlistValue::Array{test::catalogPackage(refusedInfo)})}}),
         "the package-info document at " + refusedInfo + " cannot be reached: Couldn't connect to server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the first case sets a URL; the later cases set it back to empty, which means the
        // server's catalog.
        catalogURL = c.catalogURL;
        // The first case leaves the catalog as it is: its URL is unreachable anyway.
        if (c.catalog) server.setCatalog(*c.catalog);
        for (const char* option : {"-g", "-f", "-h"}) {
            SCOPED_TRACE(option);
            const auto run = tarnwick({option});
            const bool help = std::string(option) == "-h";
            // -h still ends with 0 and the usage, but it reports the same failure on stderr: the
            // check always runs first.
            EXPECT_EQ(run.status, help ? 0 : 1);
            EXPECT_EQ(run.out, help ? usage : "") << "the usage needs no version";
            EXPECT_EQ(run.err, "tarnwick: XProtect version check failed: " + c.line + "\n");
            EXPECT_LT(run.elapsed, std::chrono::seconds(60)) << "inside the bound";
        }
    }
}

TEST_F(TarnwickCommandLine, HelpPrintsTheUsageWhenTheOfferedVersionIsNoNumber) {
    // An offered version that is not a number fails -g (see 524), but not -h.
    server.setPackage("xprotect-a.pkm", test::packageInfoDocument("2166b"));
    const auto run = tarnwick({"-h"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, usage);
}

// Each Mac is checked against the catalog Apple serves its macOS version: a mirror answers each
// catalog's path with an XProtect product of its own.
TEST(TarnwickCatalogChoice, EachMacVersionReadsItsOwnCatalog) {
    const std::string others = "/content/catalogs/others/index-";
    const std::string legacy = "10.13-10.12-10.11-10.10-10.9-mountainlion-lion-snowleopard-leopard.merged-1.sucatalog.gz";
    test::LoopbackServer mirror;
    // Three macOS catalog paths, each with an XProtect product of its own version: 2100 for the
    // legacy catalog, 2166 for 10.15-10.14 and 5310 for 26-15-….
    const std::map<std::string, std::string> offered = {
        {others + legacy, "2100"},
        {others + "10.15-10.14-" + legacy, "2166"},
        {others + "26-15-14-13-12-10.16-10.15-10.14-" + legacy, "5310"},
    };
    // The catalog for the 14-… list is served with a Safari product only.
    const std::string withoutXProtect = others + "14-13-12-10.16-10.15-10.14-" + legacy;
    for (const auto& [path, version] : offered) {
        const std::string package = "/pkg/" + version + ".pkm";
        const std::string catalog = test::gzip(plist::toXml(test::catalog(PlistValue::Dictionary{
            {"061-" + version, test::catalogProduct("https://swdist.example/" + version + "/XProtectPlistConfigData.smd",
                                                    PlistValue::Array{test::catalogPackage(mirror.url(package))})}})));
        // The handlers capture the catalog and version by value, so they keep them after the loop
        // ends.
        mirror.server().Get(path, [catalog](const httplib::Request&, httplib::Response& r) {
            r.set_content(catalog, "application/x-gzip");
        });
        mirror.server().Get(package, [version](const httplib::Request&, httplib::Response& r) {
            r.set_content(test::packageInfoDocument(version), "text/xml");
        });
    }
    const std::string noProduct = test::gzip(plist::toXml(test::catalog(PlistValue::Dictionary{
        {"041-1", test::catalogProduct("https://swdist.example/Safari.smd", PlistValue::Array{})}})));
    mirror.server().Get(withoutXProtect, [noProduct](const httplib::Request&, httplib::Response& r) {
        r.set_content(noProduct, "application/x-gzip");
    });
    mirror.start();

    const struct {
        const char* productVersion;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"10.13.6", 0, Json{{"current", 2158}, {"available", 2100}}.dump(2) + "\n", ""},
        {"10.15.7", 0, Json{{"current", 2158}, {"available", 2166}}.dump(2) + "\n", ""},
        {"26.0.1", 0, Json{{"current", 2158}, {"available", 5310}}.dump(2) + "\n", ""},
        {"14.7", 1, "", "tarnwick: XProtect version check failed: the catalog offers no XProtect product\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.productVersion);
        FixtureMac mac(2158);
        // The SystemVersion plist gives the macOS version the catalog is chosen by.
        mac.dir().writeXmlPlist("System/Library/CoreServices/SystemVersion.plist",
                                PlistValue::Dictionary{{"ProductName", "macOS"}, {"ProductVersion", c.productVersion}});
        ScopedEnv root("TARNWICK_ROOT", mac.root().string());
        ScopedEnv home("TARNWICK_HOME", (mac.root() / "Users/u").string());
        ScopedEnv enrich("TARNWICK_ENRICH_URL", test::refusedURL());
        // An empty catalog URL makes the program pick the catalog path itself, on the mirror given
        // as TARNWICK_CATALOG_SERVER.
        ScopedEnv catalog("TARNWICK_CATALOG_URL", "");
        ScopedEnv server("TARNWICK_CATALOG_SERVER", mirror.url());
        const auto run = test::runProgram(test::builtProgram("tarnwick"), {"-g"});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
}  // namespace tarnwick
