// End-to-end: what each program owes a Linux command line: --version and --help, "--" as the end
// of the options, a one-line usage on a wrong option, output that could not be written reported as
// a failure, a manual page that lists the options --help lists, and tarnwick without a display.
#include "app/CommandLineRunner.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"
#include "support/UpdateFixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace tarnwick {
namespace {

using test::ProgramRun;
using test::ScopedEnv;
using test::TempDir;
using Options = std::set<std::string>;

const std::string sampleMac = std::string(TARNWICK_SOURCE_DIR) + "/samples/mac";
const std::vector<std::string> programs = {"tarnwick", "tarnwick-scan", "tarnwick-dump", "tarnwick-diff"};
const std::vector<std::string> tools = {"tarnwick-scan", "tarnwick-dump", "tarnwick-diff"};

// The sample Mac, and no server that answers: nothing waits on the network.
struct OfflineMac {
    ScopedEnv root{"TARNWICK_ROOT", sampleMac};
    ScopedEnv home{"TARNWICK_HOME", sampleMac + "/Users/sample"};
    ScopedEnv enrich{"TARNWICK_ENRICH_URL", test::refusedURL()};
    ScopedEnv catalog{"TARNWICK_CATALOG_URL", test::refusedURL("/catalog.gz")};
};

ProgramRun run(const std::string& program, const std::vector<std::string>& arguments) {
    return test::runProgram(test::builtProgram(program), arguments);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(CommandLineManners, EveryProgramAnswersVersion) {
    OfflineMac mac;
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        const ProgramRun version = run(program, {"--version"});
        EXPECT_EQ(version.status, 0) << version.err;
        EXPECT_EQ(version.out, program + " " + TARNWICK_VERSION + "\n");
        EXPECT_EQ(version.err, "");
    }
}

// A wrong command line: one line saying what is wrong, the usage on one line, status 2.
TEST(CommandLineManners, ToolsRefuseAWrongCommandLineWithAOneLineUsage) {
    OfflineMac mac;
    TempDir dir;
    const auto target = dir.write("target.txt", "x");
    const struct {
        std::string tool;
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {"tarnwick-scan", {"--bogus", target.string()}, "unknown option --bogus"},
        {"tarnwick-scan", {"-x"}, "unknown option -x"},
        {"tarnwick-scan", {}, "no target given"},
        {"tarnwick-scan", {target.string(), "-r"}, "-r wants a rule file"},
        {"tarnwick-dump", {"--bogus"}, "unknown option --bogus"},
        {"tarnwick-dump", {"stray"}, "unexpected argument stray"},
        {"tarnwick-diff", {"-x", sampleMac, sampleMac}, "unknown option -x"},
        {"tarnwick-diff", {sampleMac}, "wants two releases, OLD and NEW; given 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool + " " + testing::PrintToString(c.arguments));
        const ProgramRun wrong = run(c.tool, c.arguments);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.out, "");
        const auto said = lines(wrong.err);
        ASSERT_EQ(said.size(), 2u) << wrong.err;
        EXPECT_EQ(said[0], c.tool + ": " + c.reason);
        EXPECT_TRUE(said[1].starts_with("Usage: " + c.tool + " ")) << said[1];
    }
}

// After "--" a name that starts with '-' is an operand.
TEST(CommandLineManners, DoubleDashEndsTheOptions) {
    OfflineMac mac;
    TempDir dir;
    const auto rules = dir.write("rules.yar", "rule Any { condition: true }\n");
    dir.write("-odd.bin", "x");
    std::filesystem::create_directory_symlink(sampleMac, dir / "-old");
    std::filesystem::create_directory_symlink(sampleMac, dir / "-new");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());

    const ProgramRun scan = run("tarnwick-scan", {"-r", rules.string(), "--", "-odd.bin"});
    const ProgramRun diff = run("tarnwick-diff", {"--text", "--", "-old", "-new"});
    const ProgramRun dump = run("tarnwick-dump", {"--timeout", "0", "--"});
    std::filesystem::current_path(before);

    EXPECT_EQ(scan.status, 0) << scan.err;
    EXPECT_EQ(nlohmann::json::parse(scan.out).at("scanTarget"), "-odd.bin");
    EXPECT_EQ(diff.status, 0) << diff.err;
    EXPECT_NE(diff.out.find("No differences."), std::string::npos) << diff.out;
    EXPECT_EQ(dump.status, 0) << dump.err;
}

// The options a help text or a manual page lists: "-r, --rules RULEFILE" gives -r and --rules.
Options helpOptions(const std::string& help) {
    static const std::regex option(R"(^\s*(-[-A-Za-z]*)(, (-[-A-Za-z]+))?)");
    Options found;
    for (const std::string& line : lines(help)) {
        std::smatch m;
        if (!std::regex_search(line, m, option)) continue;
        found.insert(m[1]);
        if (m[3].matched) found.insert(m[3]);
    }
    return found;
}

Options manualOptions(const std::string& program) {
    std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/docs/man/" + program + ".1.scd");
    static const std::regex option(R"(^\*(-[-A-Za-z]*)\*(, \*(-[-A-Za-z]+)\*)?)");
    Options found;
    bool inOptions = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("# ")) inOptions = line == "# OPTIONS";
        std::smatch m;
        if (!inOptions || !std::regex_search(line, m, option)) continue;
        found.insert(m[1]);
        if (m[3].matched) found.insert(m[3]);
    }
    return found;
}

TEST(CommandLineManners, ManualPagesListTheOptionsHelpLists) {
    OfflineMac mac;
    for (const std::string& tool : tools) {
        SCOPED_TRACE(tool);
        const ProgramRun help = run(tool, {"--help"});
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_GE(helpOptions(help.out).size(), 4u) << help.out;
        EXPECT_EQ(helpOptions(help.out), manualOptions(tool));
    }
    // tarnwick's usage stays as it always was; the page adds what opens the window and --version.
    const ProgramRun help = run("tarnwick", {"--help"});
    EXPECT_EQ(help.out, usageText("tarnwick"));
    Options documented = helpOptions(help.out);
    EXPECT_EQ(documented, (Options{"-g", "--getVersions", "-f", "--forceUpdate", "-h", "--help"}));
    documented.insert({"--version", "--add", "--"});
    EXPECT_EQ(manualOptions("tarnwick"), documented);
}

// Nothing written is no success: every program says so and ends with a failure status, whether
// standard output is a full device or closed.
TEST(CommandLineManners, OutputThatCannotBeWrittenIsAFailure) {
    test::CatalogServer server;
    server.setCatalog(test::typicalCatalog(server));
    server.setPackage("xprotect-a.pkm", test::packageInfoDocument("2166"));
    server.setPackage("xprotect-b.pkm", test::packageInfoDocument("2170"));
    OfflineMac mac;
    ScopedEnv catalog("TARNWICK_CATALOG_URL", server.catalogURL());
    TempDir dir;
    const auto rules = dir.write("rules.yar", "rule Any { condition: true }\n");
    const auto target = dir.write("target.txt", "x");
    const struct {
        std::string program;
        std::vector<std::string> arguments;
    } cases[] = {
        {"tarnwick-scan", {"-r", rules.string(), target.string()}},
        {"tarnwick-dump", {"--timeout", "0"}},
        {"tarnwick-diff", {sampleMac, sampleMac}},
        {"tarnwick-diff", {"--text", sampleMac, sampleMac}},
        {"tarnwick", {"-g"}},
        {"tarnwick", {"-h"}},
        {"tarnwick-scan", {"--help"}},
        {"tarnwick-dump", {"--version"}},
    };
    for (const auto& c : cases) {
        for (const auto output : {test::LostOutput::fullDevice, test::LostOutput::closed}) {
            SCOPED_TRACE(c.program + " " + testing::PrintToString(c.arguments) +
                         (output == test::LostOutput::closed ? " (closed)" : " (/dev/full)"));
            const ProgramRun lost = test::runProgram(test::builtProgram(c.program), c.arguments, output);
            EXPECT_NE(lost.status, 0);
            EXPECT_NE(lost.status, -1) << "ended by itself";
            EXPECT_NE(lost.err.find(c.program + ": cannot write the output: "), std::string::npos) << lost.err;
        }
    }
}

// Without a display the window cannot start: what was given is named on one line, the usage
// follows, the status is 2, and no platform plug-in is ever asked (no abort). The child has no
// terminal either.
TEST(TarnwickWithoutDisplay, NamesWhatWasGivenPrintsTheUsageAndEndsWithTwo) {
    OfflineMac mac;
    ScopedEnv display("DISPLAY", "");
    ScopedEnv wayland("WAYLAND_DISPLAY", "");
    ScopedEnv platform("QT_QPA_PLATFORM", "");
    const std::string why = "tarnwick: no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"-g", "x"}, why + ", and \"-g x\" is not one of the options"},
        {{"-x"}, why + ", and \"-x\" is not one of the options"},
        {{"--getversions"}, why + ", and \"--getversions\" is not one of the options"},
        {{"-g", "-h"}, why + ", and \"-g -h\" is not one of the options"},
        {{}, why + ", and no option given"},
        {{"rules.yar", "more.yara"}, why + " to open rules.yar more.yara in"},
        {{"--add", "rules.yar"}, why + " to open rules.yar in"},
        {{"--", "-x.yar"}, why + " to open -x.yar in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ProgramRun refused = run("tarnwick", c.arguments);
        EXPECT_EQ(refused.status, 2) << refused.err;
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, c.line + "\n" + usageText("tarnwick"));
    }
}

// The rule files named on the command line are added once the window stands, as its + button adds
// them: each failure shows in the rule-files pane (its log line says what the pane shows).
TEST(TarnwickRuleFileArguments, AreAddedToTheWindowWithEachFailureShownInThePane) {
    OfflineMac mac;
    TempDir dir;
    const auto good = dir.write("good.yar", "rule Good { condition: true }\n");
    const auto bad = dir.write("bad.yar", "rule Bad { condition: $nothing }\n");
    const auto missing = dir / "missing.yara";
    ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "config").string());
    ScopedEnv logs("TARNWICK_LOG", "info");
    ScopedEnv leaks("LSAN_OPTIONS", "suppressions=" + std::string(TARNWICK_SOURCE_DIR) + "/tests/lsan.supp");
    const ProgramRun window = test::runProgram(test::builtProgram("tarnwick"),
                                               {good.string(), "--add", bad.string(), "--", missing.string()},
                                               test::SignalWhen{"File does not exist (showError", SIGTERM},
                                               std::chrono::seconds(60));
    EXPECT_FALSE(window.timedOut) << window.err;
    EXPECT_EQ(window.status, 0) << window.err;
    const auto loaded = window.err.find("[info] Error loading file " + bad.string() + ": line 1: ");
    const auto absent = window.err.find("[info] File does not exist (showError");
    EXPECT_NE(loaded, std::string::npos) << window.err;
    EXPECT_NE(absent, std::string::npos) << window.err;
    EXPECT_LT(loaded, absent) << "added in the order given";
    EXPECT_EQ(window.err.find("Error loading file " + good.string()), std::string::npos);
}

}  // namespace
}  // namespace tarnwick
