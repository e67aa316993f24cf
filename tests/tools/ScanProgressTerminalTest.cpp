// End-to-end: tarnwick-scan's progress with standard error on a pseudo-terminal of the test's own
// (one live line, cleared at the end) and without one (plain lines), and --quiet silencing both.
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace tarnwick {
namespace {

using test::ScopedEnv;
using test::TempDir;

const std::string sampleMac = std::string(TARNWICK_SOURCE_DIR) + "/samples/mac";

struct TerminalRun {
    int status = -1;
    std::string out;       // standard output, a file
    std::string terminal;  // what standard error showed on the terminal
};

// Runs tarnwick-scan with standard error on a 100-column pseudo-terminal.
TerminalRun scanOnTerminal(const std::vector<std::string>& arguments) {
    TerminalRun run;
    int master = -1;
    int slave = -1;
    struct winsize size {};
    size.ws_row = 24;
    size.ws_col = 100;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return run;
    TempDir capture;
    const auto outFile = capture / "out";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, slave, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&files, master);
    posix_spawn_file_actions_addclose(&files, slave);
    const std::string path = test::builtProgram("tarnwick-scan").string();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ::close(slave);
    if (spawned != 0) {
        ::close(master);
        return run;
    }
    // Read until the program's end closes the terminal's other side (EIO), for at most a minute.
    char buffer[4096];
    for (int waited = 0; waited < 600;) {
        struct pollfd ready {master, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 100);
        if (polled == 0) {
            ++waited;
            continue;
        }
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        run.terminal.append(buffer, static_cast<size_t>(got));
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    std::ifstream in(outFile);
    std::ostringstream text;
    text << in.rdbuf();
    run.out = text.str();
    return run;
}

class ScanProgress : public ::testing::Test {
protected:
    ScanProgress() {
        rules = dir.write("rules.yar", "rule Never { strings: $a = \"NO-SUCH-TEXT\" condition: $a }\n");
        for (int i = 0; i < 250; ++i) dir.write("tree/d" + std::to_string(i % 4) + "/f" + std::to_string(i), "plain");
    }
    TempDir dir;
    std::filesystem::path rules;
    ScopedEnv root{"TARNWICK_ROOT", sampleMac};
    ScopedEnv home{"TARNWICK_HOME", sampleMac + "/Users/sample"};
    ScopedEnv enrich{"TARNWICK_ENRICH_URL", test::refusedURL()};
};

TEST_F(ScanProgress, OnATerminalOneLiveLineClearedAtTheEnd) {
    const TerminalRun run = scanOnTerminal({"-r", rules.string(), (dir / "tree").string()});
    ASSERT_EQ(run.status, 0) << run.terminal;
    EXPECT_EQ(nlohmann::json::parse(run.out).at("fileCount"), 250);
    // Redrawn in place: a carriage return, the figures and the folder, the rest of the row cleared.
    EXPECT_NE(run.terminal.find("\r1 files, 5 B, "), std::string::npos) << testing::PrintToString(run.terminal);
    EXPECT_NE(run.terminal.find(" files/s, " + (dir / "tree/d").string()), std::string::npos)
        << testing::PrintToString(run.terminal);
    EXPECT_EQ(run.terminal.find('\n'), std::string::npos) << "one line, never a new one";
    EXPECT_EQ(run.terminal.find("files scanned"), std::string::npos);
    EXPECT_TRUE(run.terminal.ends_with("\r\x1b[K")) << testing::PrintToString(run.terminal);
}

TEST_F(ScanProgress, QuietSilencesItOnATerminalAndOff) {
    const TerminalRun onTerminal = scanOnTerminal({"--quiet", "-r", rules.string(), (dir / "tree").string()});
    EXPECT_EQ(onTerminal.status, 0);
    EXPECT_EQ(onTerminal.terminal, "");
    const auto plain = test::runProgram(test::builtProgram("tarnwick-scan"),
                                        {"-q", "-r", rules.string(), (dir / "tree").string()});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    // Without a terminal and without --quiet, the plain lines (ScanToolTest checks their text).
    const auto lines = test::runProgram(test::builtProgram("tarnwick-scan"), {"-r", rules.string(), (dir / "tree").string()});
    EXPECT_EQ(lines.err, "tarnwick-scan: 100 files scanned\ntarnwick-scan: 200 files scanned\n");
}

}  // namespace
}  // namespace tarnwick
