// End-to-end: tarnwick-dump on the sample Mac.
#include "platform/Process.h"
#include "platform/Resources.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

namespace tarnwick {
namespace {

using test::ScopedEnv;

// Points tarnwick-dump at the sample Mac in the source tree, with that Mac's sample user as home.
// The ScopedEnv objects hold the variables only until this function returns, after the run. The
// binary is taken from beside the test executable. "--timeout 10" is put first so the caller's
// arguments follow it. An empty stdout is parsed as JSON null, because parsing an empty string
// would throw.
nlohmann::json dumpSample(const std::string& enrichURL, std::vector<std::string> args = {}) {
    const std::string sample = std::string(TARNWICK_SOURCE_DIR) + "/samples/mac";
    ScopedEnv root("TARNWICK_ROOT", sample);
    ScopedEnv home("TARNWICK_HOME", sample + "/Users/sample");
    ScopedEnv enrich("TARNWICK_ENRICH_URL", enrichURL);
    const auto dump = (resources::executablePath().parent_path() / "tarnwick-dump").string();
    args.insert(args.begin(), {"--timeout", "10"});
    auto output = process::runAndReadStdout(dump, args);
    EXPECT_TRUE(output);
    return nlohmann::json::parse(output->empty() ? "null" : *output);
}

// Returns the first element whose `key` equals `value`. If none does, it throws with the value in
// the message, which fails the test and names what was missing. at() also throws when an element
// lacks the key.
const nlohmann::json& byKey(const nlohmann::json& list, const std::string& key, const std::string& value) {
    for (const auto& e : list)
        if (e.at(key) == value) return e;
    throw std::runtime_error("no " + value);
}

// An entry's "Date" and "Version" in one of the shipped data files, the files the dump reads too:
// the expectations follow a refresh of the data.
struct Shipped {
    std::string date;
    int64_t version = 0;
};
// A missing data file is parsed as "{}", and a missing entry becomes an empty object. Either way
// the result is date "" and version 0.
Shipped shipped(const std::string& file, const std::string& key) {
    const auto text = resources::read(file, "json");
    const auto all = nlohmann::json::parse(text.value_or("{}"));
    const auto entry = all.value(key, nlohmann::json::object());
    return {entry.value("Date", ""), entry.value("Version", int64_t{0})};
}

// Each list's order: `field` never rises from one element to the next.
void expectDescending(const nlohmann::json& list, const std::string& field) {
    for (size_t i = 1; i < list.size(); ++i) EXPECT_GE(list[i - 1][field], list[i][field]) << "at " << i;
}

TEST(Dump, SampleMacWithTheShippedDatesWhenTheServerIsUnreachable) {
    // A refused enrichment URL means nothing arrives from the network, so each date and version
    // must come from the shipped data files. The element counts below are fixed by the sample
    // Mac's files.
    const auto doc = dumpSample(test::refusedURL());
    EXPECT_EQ(doc["xprotect"]["version"], 2158);
    EXPECT_EQ(doc["xprotect"]["JavaWebComponentVersionMinimum"], "1.6.0_45-b06");
    EXPECT_EQ(doc["xprotect"]["bundlePath"],
              std::string(TARNWICK_SOURCE_DIR) + "/samples/mac/System/Library/CoreServices/XProtect.bundle");

    const auto& plugins = doc["plugins"];
    ASSERT_EQ(plugins.size(), 4u);
    for (const auto& plugin : plugins) {
        const Shipped data = shipped("Plugins", plugin["plugin_id"]);
        EXPECT_EQ(plugin["version"], data.version) << plugin["plugin_id"];
        EXPECT_EQ(plugin["date"], data.date) << plugin["plugin_id"];
    }
    expectDescending(plugins, "version");
    const auto& flash = byKey(plugins, "plugin_id", "com.macromedia.Flash Player.plugin");
    EXPECT_EQ(flash["MinimumPluginBundleVersion"], "32.0.0.445");
    EXPECT_EQ(flash["PluginUpdateAvailable"], true);
    EXPECT_EQ(byKey(plugins, "plugin_id", "com.microsoft.SilverlightPlugin")["PluginUpdateAvailable"], false);

    const auto& extensions = doc["extensions"];
    ASSERT_EQ(extensions.size(), 3u);
    for (const auto& extension : extensions) {
        // In the shipped data, extensions are keyed by bundle ID and developer joined with a dot,
        // for example "com.example.ext.DEV1".
        const Shipped data = shipped("Extensions", extension["CFBundleIdentifier"].get<std::string>() + "." +
                                                       extension["DeveloperIdentifier"].get<std::string>());
        EXPECT_EQ(extension["version"], data.version) << extension["CFBundleIdentifier"];
        EXPECT_EQ(extension["date"], data.date) << extension["CFBundleIdentifier"];
    }
    expectDescending(extensions, "version");
    // An extension whose entry has no developer is reported with "N/A".
    EXPECT_EQ(byKey(extensions, "CFBundleIdentifier", "com.example.nodeveloper")["DeveloperIdentifier"], "N/A");

    ASSERT_EQ(doc["gkChecks"].size(), 4u);
    EXPECT_EQ(doc["gkChecks"][0]["codeSigID"], "Unknown");

    const auto& installed = doc["installedPlugins"];
    ASSERT_EQ(installed.size(), 3u);
    const auto& java = byKey(installed, "bundleID", "com.oracle.java.JavaAppletPlugin");
    EXPECT_EQ(java["disabled"], true) << "read from a binary Info.plist under Disabled Plug-Ins";
    EXPECT_EQ(java["systemInstall"], true);
    EXPECT_EQ(byKey(installed, "bundleID", "com.microsoft.SilverlightPlugin")["systemInstall"], false);

    const auto& safari = doc["installedExtensions"];
    ASSERT_EQ(safari.size(), 2u);
    EXPECT_EQ(safari[0]["bundleID"], "com.example.translate") << "descending";
    EXPECT_EQ(safari[0]["disabled"], true);
    EXPECT_EQ(safari[1]["signed"], false);
}

TEST(Dump, WaitsForTheEnrichmentAnswers) {
    test::LoopbackServer server;
    // The plug-in index lists one plug-in, and the extension index is empty. The first plug-in
    // must be that one with the served date, and every extension must show version 0. So the
    // served answers are expected to be used over the shipped data, and the dump must wait for
    // them before printing.
    server.server().Get("/vantor/plugins/index.json", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"com.microsoft.SilverlightPlugin": {"Date": "2013-05-01", "Version": 2040}})", "application/json");
    });
    server.server().Get("/vantor/extensions/index.json", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("{}", "application/json");
    });
    server.start();
    const auto doc = dumpSample(server.url());
    EXPECT_EQ(doc["plugins"][0]["plugin_id"], "com.microsoft.SilverlightPlugin");
    EXPECT_EQ(doc["plugins"][0]["date"], "2013-05-01");
    for (const auto& e : doc["extensions"]) EXPECT_EQ(e["version"], 0);
}

TEST(Dump, RulesOfTheSampleWithTheirEnrichmentAndText) {
    const auto doc = dumpSample(test::refusedURL());
    const auto& rules = doc["rules"];
    // Eight rules in the sample's one rule file, counted again in ruleFiles' ruleCount below.
    ASSERT_EQ(rules.size(), 8u);
    const auto& keRanger = byKey(rules, "name", "KeRangerA");
    EXPECT_EQ(keRanger["version"], shipped("MalwareList", "KeRangerA").version);
    EXPECT_EQ(keRanger["date"], shipped("MalwareList", "KeRangerA").date);
    // String values come back in the dump's normalised form, with hex strings written without
    // spaces, as the diff tool reports them too.
    EXPECT_EQ(keRanger["strings"][0]["value"], "{488B05????????488B00483B45F0}");
    EXPECT_EQ(keRanger["strings"][1]["modifiers"], nlohmann::json::array({"nocase"}));
    EXPECT_EQ(keRanger["condition"], "Macho and ($a or $b)");
    EXPECT_EQ(keRanger["text"].get<std::string>().rfind("rule KeRangerA \n{\n    meta:\n", 0), 0u);
    expectDescending(rules, "version");
    // Macho is a private rule: it is listed with isPrivate set and is still referred to by
    // KeRangerA's condition.
    EXPECT_EQ(byKey(rules, "name", "Macho")["isPrivate"], true);
    ASSERT_EQ(doc["ruleFiles"].size(), 1u);
    EXPECT_EQ(doc["ruleFiles"][0]["ruleCount"], 8);
}

TEST(Dump, AddsRuleFilesAfterXProtectsOwnWithoutEnrichment) {
    test::TempDir dir;
    // The extra file reuses the name KeRangerA, which has shipped data. Its version must still be
    // 0, so added files are not enriched even when a name matches.
    const auto extra = dir.write("extra.yar", "rule KeRangerA { condition: true }\nrule Mine : t { condition: false }\n");
    const auto doc = dumpSample(test::refusedURL(), {"--add", extra.string()});
    ASSERT_EQ(doc["ruleFiles"].size(), 2u);
    EXPECT_EQ(doc["ruleFiles"][1]["filepath"], extra.string());
    EXPECT_EQ(doc["ruleFiles"][1]["rules"], nlohmann::json::array({"KeRangerA", "Mine"}));
    // The sample's 8 rules plus the 2 from the added file; the added file comes second in
    // ruleFiles.
    ASSERT_EQ(doc["rules"].size(), 10u);
    for (const auto& rule : doc["rules"])
        if (rule["filepath"] == extra.string()) {
            EXPECT_EQ(rule["version"], 0) << "user files are not enriched";
        }
}

// A mounted Mac without TARNWICK_HOME: the user lists are read from the Mac's only user, and when
// the Mac has none or several the dump says so, naming them, and leaves the user lists empty.
TEST(Dump, SaysWhenTheMacHasNoSingleUser) {
    // Each case builds a fresh Mac with a Safari Extensions.plist for each user, holding one
    // extension, so the count of installed extensions shows whether a user's lists were read.
    const struct {
        const char* what;
        std::vector<std::string> users;
        std::string inError;
        size_t extensions;
    } cases[] = {
        {"one user", {"alice"}, "", 1},
        {"two users", {"alice", "bob"}, "Users/ holds alice, bob", 0},
        {"none", {}, "Users/ holds no user's folder", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir mac;
        // Users/Shared exists in every case, yet the "none" case expects "no user's folder", so
        // Shared is not counted as a user.
        std::filesystem::create_directories(mac / "Users/Shared");
        for (const auto& user : c.users)
            mac.writeXmlPlist("Users/" + user + "/Library/Safari/Extensions/Extensions.plist",
                              PlistValue::Dictionary{{"Installed Extensions",
                                                      PlistValue::Array{PlistValue::Dictionary{{"Bundle Identifier", user}}}}});
        ScopedEnv root("TARNWICK_ROOT", mac.path().string());
        // An empty TARNWICK_HOME is how these cases run "without TARNWICK_HOME".
        ScopedEnv home("TARNWICK_HOME", "");
        ScopedEnv enrich("TARNWICK_ENRICH_URL", test::refusedURL());
        const auto run = test::runProgram(test::builtProgram("tarnwick-dump"), {"--timeout", "5"});
        // Status 0 even when the Mac has no single user: the message on stderr is a notice, and
        // the run still succeeds.
        EXPECT_EQ(run.status, 0) << run.err;
        const auto doc = nlohmann::json::parse(run.out);
        EXPECT_EQ(doc["installedExtensions"].size(), c.extensions);
        if (c.inError.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.inError), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("TARNWICK_HOME"), std::string::npos) << run.err;
        }
    }
}

// An upgraded Mac keeps its old bundle at the classic place: the live one, the newer, is read.
TEST(Dump, ReadsTheNewerOfTwoBundlesAndSaysWhichOne) {
    test::TempDir mac;
    const std::string classic = "System/Library/CoreServices/XProtect.bundle";
    const std::string modern = "Library/Apple/System/Library/CoreServices/XProtect.bundle";
    // Each bundle gets its own version, check ID and rule name, so the output shows which bundle's
    // meta and rules were read. Here the modern bundle is 2158 and the classic one is 2100.
    const auto meta = [](double version, const char* check) {
        return PlistValue::Dictionary{{"Version", version},
                                      {"GKChecks", PlistValue::Dictionary{{"CodeSignatureIDs", PlistValue::Array{check}}}}};
    };
    mac.writeXmlPlist(classic + "/Contents/Resources/XProtect.meta.plist", meta(2100, "stale"));
    mac.write(classic + "/Contents/Resources/XProtect.yara", "rule Stale { condition: false }\n");
    mac.writeXmlPlist(modern + "/Contents/Resources/XProtect.meta.plist", meta(2158, "live"));
    mac.write(modern + "/Contents/Resources/XProtect.yara", "rule Live { condition: false }\n");
    ScopedEnv root("TARNWICK_ROOT", mac.path().string());
    ScopedEnv home("TARNWICK_HOME", (mac / "Users/nobody").string());
    ScopedEnv enrich("TARNWICK_ENRICH_URL", test::refusedURL());
    const auto run = test::runProgram(test::builtProgram("tarnwick-dump"), {"--timeout", "5"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["xprotect"]["version"], 2158);
    EXPECT_EQ(doc["xprotect"]["bundlePath"], (mac / modern).string());
    EXPECT_EQ(doc["gkChecks"], nlohmann::json::parse(R"([{"codeSigID": "live"}])"));
    ASSERT_EQ(doc["rules"].size(), 1u);
    EXPECT_EQ(doc["rules"][0]["name"], "Live");
}

// XProtect's own meta property list that is there but refused is named with its reason; the dump
// still prints what it has, with `errors`, and ends with 2.
TEST(Dump, ARefusedMetaPlistIsNamedWithItsReasonAndStatus2) {
    // Each case corrupts the meta plist of an otherwise valid modern bundle in its own way, with
    // the exact reason it expects to see.
    const std::string resources = "Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Resources";
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> write;
        std::string reason;
    } cases[] = {
        {"wrong top type",
         [](const std::filesystem::path& f) { std::ofstream(f) << plist::toXml(PlistValue::Array{2158}); },
         "refused: its top level is not a dictionary"},
        {"too big", [](const std::filesystem::path& f) {
             std::ofstream(f) << "x";
             // resize_file grows the one-byte file to maxFileSize + 1, one byte over the limit.
             std::filesystem::resize_file(f, plist::maxFileSize + 1);
         }, "too big (" + std::to_string(plist::maxFileSize + 1) + " bytes; at most " + std::to_string(plist::maxFileSize) + ")"},
        {"not a property list", [](const std::filesystem::path& f) { std::ofstream(f) << "<plist><dict><key>"; },
         "refused: not a readable property list (malformed, unreadable, cyclic, nested too deep or too many values for its size)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir mac;
        // Writing an empty file creates the folders and yields the path; the case's writer then
        // replaces the contents.
        const auto meta = mac.write(resources + "/XProtect.meta.plist", "");
        c.write(meta);
        mac.write(resources + "/XProtect.yara", "rule Live { condition: false }\n");
        ScopedEnv root("TARNWICK_ROOT", mac.path().string());
        ScopedEnv home("TARNWICK_HOME", (mac / "Users/nobody").string());
        ScopedEnv enrich("TARNWICK_ENRICH_URL", test::refusedURL());
        const auto run = test::runProgram(test::builtProgram("tarnwick-dump"), {"--timeout", "5"});
        EXPECT_EQ(run.status, 2);
        // The reason appears twice: on stderr after the program name and path, and in the JSON
        // "errors" list without the program-name prefix. The version falls back to 0.
        const std::string line = "tarnwick-dump: " + meta.string() + ": " + c.reason;
        EXPECT_NE(run.err.find(line + "\n"), std::string::npos) << run.err;
        // With allow_exceptions set to false, bad JSON yields a discarded value instead of
        // throwing, so the ASSERT can print the raw output.
        const auto doc = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << run.out;
        EXPECT_EQ(doc["errors"], nlohmann::json::array({meta.string() + ": " + c.reason}));
        EXPECT_EQ(doc["xprotect"]["version"], 0);
    }
}

// An enrichment server that takes the connection and never answers: the dump prints what it has
// when its time-out passes, stops the transfers still waiting, and ends.
TEST(Dump, EndsAtItsTimeOutWhenTheServerNeverAnswers) {
    // The zeroed address leaves the port at 0, so bind takes any free loopback port, and
    // getsockname reads that port back for the URL. No accept is ever made: connections finish in
    // the backlog, and no request is read or answered.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 16), 0);  // connections complete in the backlog; none is ever answered
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    const std::string sample = std::string(TARNWICK_SOURCE_DIR) + "/samples/mac";
    ScopedEnv root("TARNWICK_ROOT", sample);
    ScopedEnv home("TARNWICK_HOME", sample + "/Users/sample");
    ScopedEnv enrich("TARNWICK_ENRICH_URL", "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    const auto run = test::runProgram(test::builtProgram("tarnwick-dump"), {"--timeout", "2"}, std::chrono::seconds(30));
    // Closed only after the run, so the port keeps taking connections for the whole dump.
    close(listener);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // With "--timeout 2", finishing under 3 s shows the dump stopped waiting at its time-out
    // instead of waiting for the server.
    EXPECT_LT(run.elapsed, std::chrono::seconds(3)) << "the time-out plus a second";
    const auto doc = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << run.out;
    EXPECT_EQ(doc["rules"].size(), 8u) << "the rules were loaded all the same";
}

TEST(Dump, ARuleFileThatFailsToLoadIsReportedWithStatus2) {
    test::TempDir dir;
    const auto bad = dir.write("bad.yar", "rule Broken { condition: $nothing }\n");
    const std::string sample = std::string(TARNWICK_SOURCE_DIR) + "/samples/mac";
    ScopedEnv root("TARNWICK_ROOT", sample);
    ScopedEnv enrich("TARNWICK_ENRICH_URL", test::refusedURL());
    const auto dump = (resources::executablePath().parent_path() / "tarnwick-dump").string();
    const auto errors = dir / "stderr";
    // Goes through /bin/sh so stderr lands in a file and the exit status is echoed on stdout. The
    // words after the script become $0 to $3: the dump, the invalid file, a file never created,
    // and the stderr file. Both bad files are expected to be reported.
    auto status = process::runAndReadStdout("/bin/sh", {"-c", "\"$0\" --add \"$1\" --add \"$2\" 2>\"$3\"; echo \"status $?\"",
                                                        dump, bad.string(), (dir / "gone.yar").string(), errors.string()});
    ASSERT_TRUE(status);
    // Anything the dump wrote to stdout would come before "status 2" in this capture.
    EXPECT_EQ(*status, "status 2\n") << "nothing is printed on standard output";
    std::ifstream in(errors);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(bad.string() + ": Error loading file " + bad.string()), std::string::npos) << text;
    EXPECT_NE(text.find("gone.yar: File does not exist"), std::string::npos) << text;
}

// A Mac whose every file the dump reads is a link out of it (absolute, or climbing with ".."):
// the meta property list, the rule file, the bundle folder, the plug-in folder, a plug-in's
// Info.plist and Safari's Extensions.plist. Read as the Mac would read them, none leads off it.
TEST(Dump, NoLinkLeadsOffTheMac) {
    test::TempDir outside;
    // One dictionary serves as meta plist, Info.plist and Extensions.plist alike. Each of its
    // fields carries "OUTSIDE" or 9999, so any value read from outside the Mac shows up in the
    // output.
    const auto marked = [](const char* what) {
        return PlistValue::Dictionary{{"Version", 9999.0},
                                      {"CFBundleIdentifier", std::string("OUTSIDE.") + what},
                                      {"GKChecks", PlistValue::Dictionary{{"CodeSignatureIDs", PlistValue::Array{"OUTSIDE"}}}},
                                      {"Installed Extensions",
                                       PlistValue::Array{PlistValue::Dictionary{{"Archive File Name", "OUTSIDE"}}}}};
    };
    const auto meta = outside.writeXmlPlist("meta.plist", marked("meta"));
    const auto rules = outside.write("XProtect.yara", "rule OUTSIDE_rule { condition: true }\n");
    const auto info = outside.writeXmlPlist("Info.plist", marked("info"));
    const auto extensions = outside.writeXmlPlist("Extensions.plist", marked("extensions"));
    outside.writeXmlPlist("plugins/Outside.plugin/Contents/Info.plist", marked("folder"));
    outside.writeXmlPlist("bundle/Contents/Resources/XProtect.meta.plist", marked("bundle"));
    outside.write("bundle/Contents/Resources/XProtect.yara", "rule OUTSIDE_bundle { condition: true }\n");
    // Forty "../" followed by the absolute path without its root. ".." stops at "/", so on the
    // host this climbs to the root and lands on `to`. For example, /tmp/x/XProtect.yara becomes
    // ../../…/tmp/x/XProtect.yara.
    const auto climb = [](const std::filesystem::path& to) {
        std::string up;
        for (int i = 0; i < 40; ++i) up += "../";
        return up + to.relative_path().string();
    };

    test::TempDir mac;
    const std::string modern = "Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Resources/";
    const std::string home = "Users/alice/";
    std::filesystem::create_directories(mac / modern);
    std::filesystem::create_directories(mac / "System/Library/CoreServices");
    std::filesystem::create_directories(mac / (home + "Library/Internet Plug-Ins/Real.plugin/Contents"));
    std::filesystem::create_directories(mac / (home + "Library/Safari/Extensions"));
    // Absolute links for the meta plist, the classic bundle folder, Info.plist and
    // Extensions.plist; climbing links for the rule file and the Internet Plug-Ins folder.
    // Real.plugin is a real folder holding only a linked Info.plist.
    std::filesystem::create_symlink(meta, mac / (modern + "XProtect.meta.plist"));
    std::filesystem::create_symlink(climb(rules), mac / (modern + "XProtect.yara"));
    std::filesystem::create_directory_symlink(outside / "bundle", mac / "System/Library/CoreServices/XProtect.bundle");
    std::filesystem::create_directory_symlink(climb(outside / "plugins"), mac / "Library/Internet Plug-Ins");
    std::filesystem::create_symlink(info, mac / (home + "Library/Internet Plug-Ins/Real.plugin/Contents/Info.plist"));
    std::filesystem::create_symlink(extensions, mac / (home + "Library/Safari/Extensions/Extensions.plist"));

    ScopedEnv root("TARNWICK_ROOT", mac.path().string());
    ScopedEnv homeEnv("TARNWICK_HOME", (mac / home).string());
    ScopedEnv enrich("TARNWICK_ENRICH_URL", test::refusedURL());
    const auto run = test::runProgram(test::builtProgram("tarnwick-dump"), {"--timeout", "5"});
    // Something must be printed, so the empty-output checks below cannot pass just because the
    // dump produced nothing.
    ASSERT_FALSE(run.out.empty()) << run.err;
    EXPECT_EQ(run.out.find("OUTSIDE"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("9999"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("OUTSIDE"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tarnwick
