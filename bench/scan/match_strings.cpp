// The cost of keeping why each match matched (its strings, their first places and bytes): scans
// one tree through the engine with the strings kept and without, turn about, and compares the
// processor time of the two (all threads; on a shared machine the wall time holds others' work).
//
//     match_strings RULEFILE TARGET [ROUNDS]
//
// A first scan compiles the rules and fills the page cache; then ROUNDS scans of each kind
// (default 5), alternating. Prints the median seconds of each and their ratio. Exits 0 when the
// ratio is within the goal (1.05), 1 when not, 2 when the scans failed or differ in their matches.
#include "engine/RulesScanner.h"
#include "engine/YaraEngine.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double processorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Run {
    double cpu = 0;
    double wall = 0;
    size_t matches = 0;
    size_t places = 0;  // kept places of strings
    bool failed = false;
};

Run scan(const std::string& ruleFile, const std::string& target, bool keep) {
    tarnwick::RulesScanner::keepMatchedStrings(keep);
    tarnwick::YaraEngine engine;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    Run run;
    const double cpu = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    const std::vector<tarnwick::RuleMatch> found = engine.simpleScanDirAtPath(
        target, {{ruleFile, ruleFile}}, nullptr, 10000, false, errors, warnings, [](const std::string&) { return true; });
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = processorSeconds() - cpu;
    run.matches = found.size();
    for (const tarnwick::RuleMatch& match : found)
        for (const tarnwick::MatchedString& string : match.strings) run.places += string.hits.size();
    run.failed = !errors.empty();
    for (size_t i = 0; i < errors.size() && i < 5; ++i) std::printf("  error: %s\n", errors[i].c_str());
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "Usage: %s RULEFILE TARGET [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string ruleFile = argv[1];
    const std::string target = argv[2];
    const int rounds = argc == 4 ? std::max(1, std::atoi(argv[3])) : 5;
    constexpr double goal = 1.05;

    const Run warm = scan(ruleFile, target, true);
    if (warm.failed) return 2;
    std::vector<double> kept[2][2];  // [keep][cpu, wall]
    Run last[2];
    for (int round = 0; round < rounds; ++round) {
        for (const bool keep : {round % 2 == 0, round % 2 != 0}) {
            const Run run = scan(ruleFile, target, keep);
            if (run.failed) return 2;
            kept[keep][0].push_back(run.cpu);
            kept[keep][1].push_back(run.wall);
            last[keep] = run;
        }
    }
    if (last[0].matches != last[1].matches || last[0].places != 0) {
        std::printf("the scans differ: %zu matches with strings kept, %zu without\n", last[1].matches, last[0].matches);
        return 2;
    }
    const double with = median(kept[1][0]);
    const double without = median(kept[0][0]);
    const double ratio = with / std::max(without, 1e-6);
    std::printf("%zu matches, %zu places of strings kept; %d scans of each kind\n", last[1].matches, last[1].places,
                rounds);
    std::printf("strings kept:     %.3f cpu s (median), %.3f s wall\n", with, median(kept[1][1]));
    std::printf("strings not kept: %.3f cpu s (median), %.3f s wall\n", without, median(kept[0][1]));
    std::printf("match strings: kept / not kept = %.3f (goal: at most %.2f) %s\n", ratio, goal,
                ratio <= goal ? "PASS" : "FAIL");
    return ratio <= goal ? 0 : 1;
}
