// tarnwick-scan: scans a file or a directory tree the way the scanner panel does and prints the
// finished scan record as one JSON object. The central model is built as the program builds it
// (the Mac under TARNWICK_ROOT); the scan uses XProtect's own rule file, or, when rule files are
// given with -r, those files instead. Progress goes to stderr: one live line when it is a terminal,
// else a line every 100 files, none with --quiet. The reasons a scan did not run whole go there
// too, and make the exit status 2; so does a record that could not be written.
#include "app/TarnwickModel.h"
#include "mac/MacFileSystem.h"
#include "mac/MacPaths.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/StandardOutput.h"
#include "scan/ScanJson.h"
#include "scan/ScanProgressText.h"
#include "scan/YaraScans.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using namespace tarnwick;

constexpr const char* usageLine = "Usage: tarnwick-scan [--quiet] [-r RULEFILE]... [--] TARGET\n";

void help() {
    std::printf("%s"
                "Scans the file or directory TARGET with YARA rules and prints the scan record as JSON.\n"
                "  -r, --rules RULEFILE   scans with this rule file (repeatable) in place of XProtect's own,\n"
                "                         which is read from the Mac under TARNWICK_ROOT (default /)\n"
                "  -q, --quiet            prints no progress\n"
                "  -h, --help             prints this help and ends\n"
                "      --version          prints the version and ends\n"
                "  --                     ends the options: what follows is the target\n",
                usageLine);
}

// A command line the tool cannot run: the reason, the usage line, status 2.
int usageError(const std::string& reason) {
    std::fprintf(stderr, "tarnwick-scan: %s\n%s", reason.c_str(), usageLine);
    return 2;
}

// The terminal's width on stderr, 80 when it does not say.
size_t terminalWidth() {
    struct winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
    return 80;
}

// Waits on the main queue, however long it takes, for the condition.
void waitFor(const std::function<bool()>& done) {
    while (!MainQueue::runUntil(done, std::chrono::hours(1))) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> ruleFiles;
    std::optional<std::string> target;
    bool quiet = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!option) {
            if (target) return usageError("one target only, given " + *target + " and " + arg);
            target = arg;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-r" || arg == "--rules") {
            if (i + 1 == argc) return usageError(arg + " wants a rule file");
            ruleFiles.push_back(argv[++i]);
        } else if (arg == "-q" || arg == "--quiet") {
            quiet = true;
        } else if (arg == "-h" || arg == "--help") {
            help();
            return standardOutputWritten("tarnwick-scan") ? 0 : 2;
        } else if (arg == "--version") {
            std::printf("tarnwick-scan %s\n", TARNWICK_VERSION);
            return standardOutputWritten("tarnwick-scan") ? 0 : 2;
        } else {
            return usageError("unknown option " + arg);
        }
    }
    if (!target) return usageError("no target given");
    // Only what is not there is missing; what cannot be reached (a folder on its way closed to
    // this user) is scanned, and its record tells why it could not be read.
    std::error_code ec;
    const bool exists = std::filesystem::exists(*target, ec);
    if (!exists && (!ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)) {
        std::fprintf(stderr, "tarnwick-scan: %s: does not exist\n", target->c_str());
        return 1;
    }

    // One answer per rule-file operation, in the order queued: XProtect's own file, or the given ones.
    std::vector<std::string> loadErrors;
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(name(TarnwickNotificationNames::yaraFilesUpdateNotification),
                       [&](const Notification& n) { loadErrors.push_back(n.info<std::string>("error").value_or("")); });
    // Progress: one live line when stderr is a terminal, a plain line every 100 files otherwise.
    const bool live = !quiet && ::isatty(STDERR_FILENO) == 1;
    bool lineShown = false;
    const auto started = std::chrono::steady_clock::now();
    if (live) {
        center.addObserver(name(TarnwickNotificationNames::scanProgressNotification), [&](const Notification& n) {
            const std::string file = n.info<std::string>("filepath").value_or("");
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const std::string line = scanProgressText(
                n.info<int64_t>("fileCount").value_or(0), n.info<int64_t>("bytes").value_or(0), seconds,
                std::filesystem::path(file).parent_path().string(), terminalWidth() - 1);
            std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
            std::fflush(stderr);
            lineShown = true;
        });
    } else if (!quiet) {
        center.addObserver(name(TarnwickNotificationNames::scanUpdateFileCountNotification), [](const Notification& n) {
            std::fprintf(stderr, "tarnwick-scan: %lld files scanned\n",
                         static_cast<long long>(n.info<int64_t>("fileCount").value_or(0)));
        });
    }

    // A scan uses the rule files alone: XProtect's is loaded only when no file is given, and
    // nothing is enriched.
    static TarnwickModel* const central =
        new TarnwickModel(ModelStart{.xprotectRules = ruleFiles.empty(), .enrichment = false});
    TarnwickModel& model = *central;
    const std::string systemRules = macfs::readablePath(macpaths::xprotectResource("XProtect.yara")).string();
    for (const std::string& file : ruleFiles) model._yara.queueAddRuleFile(file, false);
    waitFor([&] { return model._yara.pendingRuleFileOperations() == 0; });

    int failed = 0;
    for (size_t i = 0; i < ruleFiles.size(); ++i) {
        if (!loadErrors[i].empty()) {
            std::fprintf(stderr, "tarnwick-scan: %s: %s\n", ruleFiles[i].c_str(), loadErrors[i].c_str());
            ++failed;
        }
    }
    if (failed > 0) return 2;
    if (ruleFiles.empty() && !loadErrors[0].empty())
        std::fprintf(stderr, "tarnwick-scan: XProtect's rule file %s: %s\n", systemRules.c_str(), loadErrors[0].c_str());

    std::optional<YaraScan> finished;
    center.addObserver(name(TarnwickNotificationNames::yaraScanUpdateNotification), [&](const Notification&) {
        for (const YaraScan& scan : model._scanHistory.scans())
            if (scan.scanStatus == ScanStatusValues::complete) finished = scan;
    });
    // The user waits for this scan: it runs at this program's priority, not the window's
    // background one.
    model._yaraScans.setBackgroundPriority(false);
    model._yaraScans.doScan(*target);
    waitFor([&] { return finished.has_value(); });
    // The live line goes before anything else is said.
    if (lineShown) std::fputs("\r\x1b[K", stderr);

    std::cout << nlohmann::json(*finished).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    const bool written = standardOutputWritten("tarnwick-scan");
    if (finished->skippedCount > 0)
        std::fprintf(stderr, "tarnwick-scan: %lld entries could not be read and were passed by (\"skipped\")\n",
                     static_cast<long long>(finished->skippedCount));
    // A scan that did not run whole (no rules, rules that did not compile, an unreadable target,
    // a failing engine) is not a clean result, whatever its matches.
    for (const std::string& error : finished->errors) std::fprintf(stderr, "tarnwick-scan: %s\n", error.c_str());
    return finished->errors.empty() && written ? 0 : 2;
}
