// End-to-end: the built `tarnwick-scan` on trees and rule files of our own, and with the rules of
// the sample Mac's XProtect.
#include "support/ProgramRun.h"
#include "support/TestSupport.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>

namespace tarnwick {
namespace {

using test::ProgramRun;
using test::ScopedEnv;
using test::TempDir;
using Json = nlohmann::json;

// The root given as TARNWICK_ROOT in most tests below: the sample Mac folder, whose XProtect rules
// are the ones used when no -r is given.
const std::string sampleMac = std::string(TARNWICK_SOURCE_DIR) + "/samples/mac";
// The standard antivirus test text; the tests below expect XProtect's sample rules to report it
// under the identifier "EICAR".
const std::string eicar = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";

// The three guards hold the variables only for this run. The home lies under the given root, and
// enrichment points at an address that refuses connections, so the scan reaches nothing outside
// the test.
ProgramRun scanTool(const std::string& root, const std::vector<std::string>& arguments) {
    ScopedEnv rootEnv("TARNWICK_ROOT", root);
    ScopedEnv home("TARNWICK_HOME", root + "/Users/nobody");
    ScopedEnv enrich("TARNWICK_ENRICH_URL", test::refusedURL());
    return test::runProgram(test::builtProgram("tarnwick-scan"), arguments);
}

// Reduces a record's matches to (rule identifier, file path) pairs. The set drops order and
// duplicates: two rule files that both hold a rule Marker matching one file give one pair, as the
// test at 304 relies on.
std::set<std::pair<std::string, std::string>> matchPairs(const Json& record) {
    std::set<std::pair<std::string, std::string>> out;
    for (const Json& m : record.at("matches")) out.emplace(m.at("identifier"), m.at("filepath"));
    return out;
}

// Decodes standard base64 with no checks: each character adds 6 bits, and a byte is taken out
// whenever 8 or more are waiting. For "/w==", '/' (63) gives 6 bits, then 'w' (48) makes bits 4080
// and count 12. The byte is 4080 >> 4 & 0xff = 0xff, then '=' stops the loop.
std::string fromBase64(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=') break;
        bits = bits << 6 | static_cast<unsigned>(alphabet.find(c));
        // The unsigned left shift may push old bits off the top, but only the low `count` bits are
        // still needed, and the mask keeps just the byte being taken out.
        if ((count += 6) >= 8) out += static_cast<char>(bits >> (count -= 8) & 0xff);
    }
    return out;
}

// Two names that are not UTF-8 stay two: each match carries its exact bytes.
TEST(ScanTool, NamesThatAreNotUtf8AreKeptExactly) {
    TempDir dir;
    const auto rules = dir.write("r.yar", "rule Marker { strings: $a = \"TARNWICK-MARKER\" condition: $a }\n");
    // 0xff and 0xfe alone are not valid UTF-8, so these two names need their exact bytes in the
    // record. The "plain ä" name below is valid UTF-8 and serves as the control.
    const auto ff = dir.write("tree/\xff", "TARNWICK-MARKER");
    const auto fe = dir.write("tree/\xfe", "TARNWICK-MARKER");
    dir.write("tree/plain \xc3\xa4", "TARNWICK-MARKER");
    const ProgramRun run = scanTool(sampleMac, {"-r", rules.string(), (dir / "tree").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json record = Json::parse(run.out);
    std::set<std::string> exact;
    for (const Json& m : record.at("matches")) {
        const std::string shown = m.at("filepath");
        // Only the UTF-8 name contains "plain", so this branch tells the control apart from the
        // two byte names.
        if (shown.find("plain") != std::string::npos) {
            EXPECT_FALSE(m.contains("filepathBytes")) << "a UTF-8 name needs no bytes";
            exact.insert(shown);
        } else {
            ASSERT_TRUE(m.contains("filepathBytes")) << shown;
            exact.insert(fromBase64(m.at("filepathBytes")));
        }
    }
    // All three names must come back distinct and byte for byte. If the two byte names had been
    // shown lossily, the set would hold fewer entries or different ones.
    EXPECT_EQ(exact, (std::set<std::string>{ff.string(), fe.string(), (dir / "tree/plain \xc3\xa4").string()}));
}

// Depth is no limit: a file 3,000 folders down, its path far past PATH_MAX, is scanned, and so
// are the files beside the folders the walk closed on the way down and came back to.
TEST(ScanTool, AFileThreeThousandFoldersDownIsScanned) {
    TempDir dir;
    const auto rules = dir.write("r.yar", "rule Marker { strings: $a = \"TARNWICK-MARKER\" condition: $a }\n");
    dir.write("tree/top.txt", "plain");
    // Writes a small file relative to a folder descriptor. The ASSERTs inside only end this
    // lambda, not the test, so a failed write shows up as a failure and the test goes on.
    const auto writeAt = [](int folder, const char* name, const char* text) {
        const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
        ::close(fd);
    };
    // Made by descriptors: no name this long can be given whole.
    int fd = ::open((dir / "tree").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const int depth = 3000;
    // Every 100th level gets ten "beside" files before the walk goes deeper: 30 groups of 10 are
    // 300 files. Each level then adds a folder "d" and moves the descriptor into it, closing the
    // one above.
    for (int i = 0; i < depth; ++i) {
        if (i % 100 == 0)
            for (int j = 0; j < 10; ++j) writeAt(fd, ("beside" + std::to_string(j)).c_str(), "plain");
        ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ASSERT_GE(next, 0);
        ::close(fd);
        fd = next;
    }
    writeAt(fd, "deep.txt", "TARNWICK-MARKER");
    ::close(fd);

    const ProgramRun run = scanTool(sampleMac, {"-r", rules.string(), (dir / "tree").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    const Json record = Json::parse(run.out);
    // 1 top.txt + 3000 / 100 * 10 = 300 beside files + 1 deep.txt = 302 files.
    EXPECT_EQ(record.at("fileCount"), 1 + depth / 100 * 10 + 1);
    ASSERT_EQ(record.at("matches").size(), 1u);
    const std::string deep = record.at("matches")[0].at("filepath");
    // 3,000 levels of "/d" add 6,000 characters to the path, beyond PATH_MAX.
    EXPECT_GT(deep.size(), size_t{PATH_MAX});
    EXPECT_EQ(deep.substr(deep.size() - 9), "/deep.txt");
    EXPECT_EQ(record.at("errors"), Json::array());
    EXPECT_EQ(record.at("skippedCount"), 0);

    // Taken down by descriptors too: each time the top folder's child takes the place of the top.
    const int top = ::open((dir / "tree").c_str(), O_RDONLY | O_DIRECTORY);
    // Each pass empties top/d, moves its child d up as top/next, removes top/d, and renames next
    // to d. Every name used stays one level below top. At the deepest folder there is no child, so
    // the rename fails and the loop ends after that folder is removed.
    for (int i = 0; i < depth; ++i) {
        const int d = ::openat(top, "d", O_RDONLY | O_DIRECTORY);
        ASSERT_GE(d, 0);
        for (int j = 0; j < 10; ++j) ::unlinkat(d, ("beside" + std::to_string(j)).c_str(), 0);
        ::unlinkat(d, "deep.txt", 0);
        const bool more = ::renameat(d, "d", top, "next") == 0;
        ::close(d);
        ASSERT_EQ(::unlinkat(top, "d", AT_REMOVEDIR), 0);
        if (!more) break;
        ASSERT_EQ(::renameat(top, "next", top, "d"), 0);
    }
    ::close(top);
}

// A file that is there but cannot be reached (its folder closed to this user) is no missing
// file: its record says why it could not be read, and the status is 2.
TEST(ScanTool, AnUnreadableTargetGivesItsRecordAndStatus2) {
    TempDir dir;
    const auto rules = dir.write("r.yar", "rule Marker { strings: $a = \"TARNWICK-MARKER\" condition: $a }\n");
    const auto target = dir.write("closed/inside.txt", "TARNWICK-MARKER");
    // Takes every permission from the folder, so inside.txt exists but cannot be reached by a user
    // without privileges.
    std::filesystem::permissions(dir / "closed", std::filesystem::perms::none);
    test::openUp(dir.path().string());
    // Permission bits do not stop root, so the scan runs as an unprivileged user. The lambda can
    // return only one string, so the status and the record are joined with a newline.
    const auto answer = test::runUnprivileged([&] {
        const ProgramRun run = scanTool(sampleMac, {"-r", rules.string(), target.string()});
        return std::to_string(run.status) + "\n" + run.out;
    });
    ASSERT_TRUE(answer);
    // The status is a plain number with no newline, so the first newline separates it from the
    // JSON record.
    const size_t newline = answer->find('\n');
    EXPECT_EQ(answer->substr(0, newline), "2") << *answer;
    const Json record = Json::parse(answer->substr(newline + 1));
    EXPECT_EQ(record.at("scanTarget"), target.string());
    ASSERT_EQ(record.at("errors").size(), 1u);
    EXPECT_NE(record.at("errors")[0].get<std::string>().find("Permission denied"), std::string::npos) << record;
}

TEST(ScanTool, ScansATreeWithTheGivenRuleFilesAndPrintsTheRecord) {
    TempDir dir;
    const auto first = dir.write("first.yar", "rule Marker { strings: $a = \"TARNWICK-MARKER\" condition: $a }\n");
    const auto second = dir.write("second.yar", "rule Marker { strings: $a = \"SECOND\" condition: $a }\n");
    // 250 plain files spread over four folders plus hit.bin make the 251 counted at 298.
    for (int i = 0; i < 250; ++i) dir.write("tree/d" + std::to_string(i % 4) + "/f" + std::to_string(i), "plain");
    const auto hit = dir.write("tree/d1/hit.bin", "TARNWICK-MARKER and SECOND");

    const ProgramRun run = scanTool(sampleMac, {"-r", first.string(), "-r", second.string(), (dir / "tree").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json record = Json::parse(run.out);
    EXPECT_EQ(record.at("uid"), 1) << "the first scan of the run";
    EXPECT_EQ(record.at("scanTarget"), (dir / "tree").string());
    EXPECT_EQ(record.at("fileCount"), 251);
    EXPECT_EQ(record.at("scanStatus"), "complete");
    EXPECT_EQ(record.at("ruleFiles"), Json::array({first.string(), second.string()}))
        << "the given files in place of XProtect's";
    EXPECT_TRUE(record.at("scanStartTime").is_string());
    EXPECT_TRUE(record.at("scanEndTime").is_string());
    EXPECT_EQ(matchPairs(record), (std::set<std::pair<std::string, std::string>>{{"Marker", hit.string()}}));
    // Both rule files name their rule Marker, so the two matches differ only in ruleFile.
    // matchPairs had merged them into one pair.
    EXPECT_EQ(record.at("matches").size(), 2u) << "one match per rule file";
    std::set<std::string> ruleFiles;
    for (const Json& m : record.at("matches")) ruleFiles.insert(m.at("ruleFile"));
    EXPECT_EQ(ruleFiles, (std::set<std::string>{first.string(), second.string()})) << "each match names its rule file";
    EXPECT_EQ(record.at("errors"), Json::array());
    // Progress lines come at each full hundred files: 251 files give the lines for 100 and 200
    // only.
    EXPECT_EQ(run.err, "tarnwick-scan: 100 files scanned\ntarnwick-scan: 200 files scanned\n");
}

TEST(ScanTool, WithoutRuleFilesItScansWithXProtectsOwn) {
    TempDir dir;
    const auto infected = dir.write("eicar.com", eicar);
    // No -r: the rule files come from the XProtect bundle under the sample root.
    const ProgramRun run = scanTool(sampleMac, {infected.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json record = Json::parse(run.out);
    EXPECT_EQ(record.at("fileCount"), 1);
    EXPECT_EQ(matchPairs(record), (std::set<std::pair<std::string, std::string>>{{"EICAR", infected.string()}}));
}

// The files given with -r are exactly the files scanned, XProtect's own among them when named.
TEST(ScanTool, RuleFilesGivenAreTheOnesScannedXProtectsOwnIncluded) {
    TempDir dir;
    const auto infected = dir.write("tree/eicar.com", eicar);
    const std::string xprotect = sampleMac + "/System/Library/CoreServices/XProtect.bundle/Contents/Resources/XProtect.yara";
    const ProgramRun run = scanTool(sampleMac, {"-r", xprotect, (dir / "tree").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json record = Json::parse(run.out);
    EXPECT_EQ(record.at("ruleFiles"), Json::array({xprotect}));
    EXPECT_EQ(record.at("scanStatus"), "complete");
    EXPECT_EQ(matchPairs(record), (std::set<std::pair<std::string, std::string>>{{"EICAR", infected.string()}}));
}

// A scan uses no enrichment: the tool sends none of its requests.
TEST(ScanTool, SendsNoEnrichmentRequests) {
    TempDir dir;
    const auto rules = dir.write("rules.yar", "rule Any { condition: true }\n");
    const auto target = dir.write("target.txt", "x");
    test::LoopbackServer server;
    // Answers any enrichment path with an empty JSON object. Any request the tool sent would
    // succeed and be recorded, so an empty request list means none was sent.
    server.server().Get(R"(/vantor/.*)", [](const httplib::Request&, httplib::Response& r) { r.set_content("{}", "application/json"); });
    server.start();
    ScopedEnv enrich("TARNWICK_ENRICH_URL", server.url());
    // Both with given rule files and with XProtect's own, since either path could enrich.
    for (const auto& arguments : {std::vector<std::string>{"-r", rules.string(), target.string()},
                                  std::vector<std::string>{target.string()}}) {
        ScopedEnv root("TARNWICK_ROOT", sampleMac);
        ScopedEnv home("TARNWICK_HOME", sampleMac + "/Users/nobody");
        const ProgramRun run = test::runProgram(test::builtProgram("tarnwick-scan"), arguments);
        EXPECT_EQ(run.status, 0) << run.err;
    }
    // The streamed message is evaluated only when the expectation fails, so front() is reached
    // only when at least one request was recorded.
    EXPECT_TRUE(server.requests().empty()) << server.requests().front().path;
}

TEST(ScanTool, RefusesBadRuleFilesAndMissingTargets) {
    TempDir dir;
    const auto good = dir.write("good.yar", "rule Good { condition: true }\n");
    const auto bad = dir.write("bad.yar", "rule Bad { condition: $nothing }\n");
    const auto target = dir.write("target.txt", "x");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string inError;
    } cases[] = {
        {{"-r", good.string(), "-r", bad.string(), target.string()}, 2, bad.string() + ": Error loading file"},
        {{"-r", (dir / "none.yar").string(), target.string()}, 2, "none.yar: File does not exist"},
        {{(dir / "missing").string()}, 1, "missing: does not exist"},
        {{}, 2, "Usage"},
        {{"-r"}, 2, "Usage"},
        {{target.string(), target.string()}, 2, "Usage"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = scanTool(sampleMac, c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.inError), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// A scan that could not run whole still prints its record, with the reasons in "errors", says
// them on stderr and ends with 2: scripts must not take it for a clean result.
TEST(ScanTool, AScanThatCannotRunWholeEndsWithStatusTwo) {
    TempDir dir;
    const auto good = dir.write("good.yar", "rule Good { condition: true }\n");
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const auto commentsOnly = dir.write("comments.yar", "// rule Good { condition: true }\n");
    const auto target = dir.write("target.txt", "x");
    // An empty root has no XProtect bundle, so a run without -r finds no rule file.
    TempDir emptyMac;  // no XProtect: no rule file at all
    struct Case {
        const char* what;
        std::string root;
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {"no rule file", emptyMac.path().string(), {good.string()}, "No rule files to scan with"},
        {"a target that cannot be read", sampleMac, {"-r", good.string(), fifo.string()}, fifo.string()},
        {"a rule file without rules", sampleMac, {"-r", commentsOnly.string(), target.string()},
         commentsOnly.string() + ": holds no rules"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = scanTool(c.root, c.arguments);
        EXPECT_EQ(run.status, 2) << run.err;
        const Json record = Json::parse(run.out);
        EXPECT_EQ(record.at("scanStatus"), "complete");
        ASSERT_FALSE(record.at("errors").empty());
        EXPECT_NE(record.at("errors")[0].get<std::string>().find(c.error), std::string::npos) << record.at("errors");
        EXPECT_NE(run.err.find("tarnwick-scan: " + record.at("errors")[0].get<std::string>()), std::string::npos)
            << run.err;
        EXPECT_TRUE(record.at("matches").empty());
    }
}

}  // namespace
}  // namespace tarnwick
