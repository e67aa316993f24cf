/*
 * Starts a built program with posix_spawn, with /dev/null as its input and its standard error, and
 * by default its standard output, going to files in a temporary folder. spawnAndWait polls the
 * child every 5 ms without blocking. It sends the requested signal once standard error holds the
 * wanted text, and kills the child with SIGKILL when the limit passes. The runProgram overloads
 * only pick the signal and output handling before calling it.
 */
#include "support/ProgramRun.h"

#include "platform/Resources.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

extern char** environ;

namespace tarnwick::test {
namespace {

// Reading in binary returns the bytes unchanged, and a file that cannot be opened gives an empty
// string.
std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ProgramRun spawnAndWait(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                        const SignalWhen& signalWhen, std::optional<LostOutput> lost, std::chrono::milliseconds limit) {
    // Output goes to files, so a chatty program never blocks on a full pipe while we wait.
    TempDir capture;
    const auto outFile = capture / "out";
    const auto errFile = capture / "err";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // With output lost, /dev/full makes every write fail for lack of space, and closing descriptor
    // 1 leaves the child with no standard output at all.
    if (!lost)
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    else if (*lost == LostOutput::fullDevice)
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addclose(&files, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    const std::string path = executable.string();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    ProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // environ passes on this process's environment, so variables set with ScopedEnv reach the
    // child. The argv pointers stay valid because path and arguments outlive the call.
    const int rc = posix_spawn(&pid, path.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // If the spawn fails, the default run is returned: status -1, not timed out, and empty output.
    if (rc != 0) return run;

    int status = 0;
    // Signal 0 means no signal is wanted, so it counts as already sent. An empty text with a
    // signal set matches on the first poll, because finding an empty string returns 0.
    bool signalled = signalWhen.signal == 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (!signalled && readWhole(errFile).find(signalWhen.text) != std::string::npos) {
            kill(pid, signalWhen.signal);
            signalled = true;
        }
        if (std::chrono::steady_clock::now() - start > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Only a normal exit sets status, so a child ended by a signal or killed at the limit keeps
    // -1.
    if (!run.timedOut && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    // The files are read after the child has been reaped, so they hold everything it wrote.
    run.out = readWhole(outFile);
    run.err = readWhole(errFile);
    return run;
}

}  // namespace

ProgramRun runProgram(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                      std::chrono::milliseconds limit) {
    return spawnAndWait(executable, arguments, SignalWhen{}, std::nullopt, limit);
}

ProgramRun runProgram(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                      const SignalWhen& signalWhen, std::chrono::milliseconds limit) {
    return spawnAndWait(executable, arguments, signalWhen, std::nullopt, limit);
}

ProgramRun runProgram(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                      LostOutput output, std::chrono::milliseconds limit) {
    return spawnAndWait(executable, arguments, SignalWhen{}, output, limit);
}

std::filesystem::path builtProgram(const std::string& name) { return resources::executablePath().parent_path() / name; }

}  // namespace tarnwick::test
