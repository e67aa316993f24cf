#include "app/CommandLineRunner.h"

#include "app/TarnwickModel.h"
#include "models/NotificationNames.h"
#include "platform/BackgroundQueue.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <iostream>

namespace tarnwick {
namespace {

using CheckStep = XProtectUpdate::CheckStep;
using Outcome = UpdateResult::Outcome;

void print(std::ostream& out, const nlohmann::json& result) { out << result.dump(2) << '\n'; }

// Runs the main queue until a notification of that name has been posted (or `stopEarly` says the
// wait is pointless, or the bound passes). Answers whether the notification came.
bool waitFor(TarnwickNotificationNames notification, const std::function<bool()>& stopEarly,
             std::chrono::milliseconds bound) {
    bool posted = false;  // posts reach handlers on the main thread, this one
    auto& center = NotificationCenter::defaultCenter();
    const auto token = center.addObserver(name(notification), [&posted](const Notification&) { posted = true; });
    MainQueue::runUntil([&] { return posted || stopEarly(); }, bound);
    center.removeObserver(token);
    return posted;
}

// Forces the update on the shared background queue and waits for its finished notification,
// which always follows. No bound here: a large package may rightly take long; the transfer's own
// idle limit ends a download that stalls. Progress goes to `err` as the bytes come.
UpdateResult forceUpdateAndWait(const UpdateRequest& request, std::ostream& err, const std::string& program) {
    std::optional<UpdateResult> finished;
    auto& center = NotificationCenter::defaultCenter();
    const auto token = center.addObserver(name(TarnwickNotificationNames::xProtectUpdateFinishedNotification),
                                          [&finished](const Notification& n) {
                                              if (const auto* r = std::any_cast<UpdateResult>(&n.object)) finished = *r;
                                          });
    UpdateControl control;
    control.progress = [&err, program, shown = -1](uint64_t done, uint64_t total) mutable {
        // One line at every tenth of the total (every MiB when the total is unknown).
        const int step = total > 0 ? static_cast<int>(done * 10 / total) : static_cast<int>(done >> 20);
        if (step == shown) return;
        shown = step;
        err << program << ": downloaded " << done << (total > 0 ? " of " + std::to_string(total) : std::string())
            << " bytes\n" << std::flush;
    };
    BackgroundQueue::async([request, control] { XProtectUpdate::forceUpdates(request, control); });
    while (!MainQueue::runUntil([&] { return finished.has_value(); }, std::chrono::hours(1))) {
    }
    center.removeObserver(token);
    return *finished;
}

// The options read versions only: their central models load neither XProtect's rules nor the
// enrichment.
constexpr ModelStart versionsOnly{.xprotectRules = false, .enrichment = false};

// The printed message of a forced update that ran.
std::string updateMessage(const UpdateResult& result, int64_t offered) {
    if (result.installed) return result.versionAfter == offered ? "Successfully updated" : "Failed to update properly";
    if (result.outcome == Outcome::kept) return "Release kept, not installed: " + result.keptBecause;
    return "Failed to update properly";
}

// The exit status of a forced update that ran: 0 installed or kept, 2 a refused package, 1 the rest.
int updateStatus(const UpdateResult& result) {
    if (result.succeeded()) return 0;
    return result.outcome == Outcome::refused ? 2 : 1;
}

}  // namespace

std::string_view text(OptionType option) {
    switch (option) {
    case OptionType::versions: return "v";
    case OptionType::update: return "u";
    case OptionType::help: return "h";
    case OptionType::unknown: return "unknown";
    }
    return "unknown";
}

OptionType optionType(std::string_view argument) {
    if (argument == "--getVersions" || argument == "-g") return OptionType::versions;
    if (argument == "--forceUpdate" || argument == "-f") return OptionType::update;
    if (argument == "--help" || argument == "-h") return OptionType::help;
    return OptionType::unknown;
}

std::optional<int64_t> parseDecimalInteger(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    if (path == "/") return "/";
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string usageText(std::string_view programPath) {
    return "\nUsage: " + lastPathComponent(programPath) +
           " [options]\n"
           "Options:\n"
           "-g, --getVersions    Get the currently installed and available XProtect Versions\n"
           "-f, --forceUpdate    Force an update to the latest available version\n"
           "-h, --help           Show this help message and exit\n\n";
}

bool CommandLineRunner::handles(const std::vector<std::string>& arguments) {
    return arguments.size() == 2 && optionType(arguments[1]) != OptionType::unknown;
}

int CommandLineRunner::run(const std::vector<std::string>& arguments) {
    static auto* model = new TarnwickModel(versionsOnly);
    return run(arguments, *model, std::cout, std::cerr);
}

int CommandLineRunner::run(const std::vector<std::string>& arguments, TarnwickModel& model, std::ostream& out,
                           std::ostream& err, std::chrono::milliseconds bound) {
    XProtectUpdate& checker = model._update;

    // The check comes first, whatever the option, help included.
    checker.getXProtectCatalog();
    const auto endedWithoutVersion = [&checker] {
        const auto progress = checker.checkProgress();
        return progress.ended && progress.step != CheckStep::version;
    };
    const bool announced = waitFor(TarnwickNotificationNames::xProtectVersionNotification, endedWithoutVersion, bound);
    const OptionType option = optionType(arguments.size() > 1 ? arguments[1] : "");
    const std::string program = lastPathComponent(arguments.empty() ? "tarnwick" : arguments[0]);
    // The usage needs no version: it is printed whatever the check came to.
    const auto help = [&] {
        out << usageText(arguments.empty() ? "" : arguments[0]);
        out.flush();
        return 0;
    };
    // A document read just as the bound passed has its notification still queued: a result all the same.
    if (!announced && checker.checkProgress().step != CheckStep::version) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(bound.count()) / 1000.0);
        const std::string reason = checker.checkError.value_or(std::string("no answer within ") + seconds + " s");
        err << program << ": XProtect version check failed: " << reason << std::endl;
        return option == OptionType::help ? help() : 1;
    }
    if (option == OptionType::help) return help();

    const XProtectMeta& meta = model._xprotectMeta.meta;
    if (!meta.error.empty()) err << program << ": installed XProtect: " << meta.error << std::endl;
    const int64_t installed = meta.version;
    const std::string offeredText = checker.xprotectBundleVersion.value_or("0");
    const auto offered = parseDecimalInteger(offeredText);
    if (!offered) {
        err << program << ": the offered XProtect version \"" << offeredText << "\" is not a whole number" << std::endl;
        return 1;
    }

    int status = 0;
    switch (option) {
    case OptionType::versions:
        print(out, {{"current", installed}, {"available", *offered}});
        // A version read from a refused file is no version.
        if (!meta.error.empty()) status = 1;
        break;
    case OptionType::help:
        break;
    case OptionType::update: {
        if (installed >= *offered) {
            print(out, {{"pre", installed}, {"post", installed}, {"msg", "Already up to date"}});
            break;
        }
        const UpdateResult result = forceUpdateAndWait(checker.updateRequest(), err, program);
        for (const std::string& error : result.errors) err << program << ": " << error << '\n';
        print(out, {{"pre", result.versionBefore},
                    {"post", result.versionAfter},
                    {"msg", updateMessage(result, *offered)},
                    {"offered", result.offeredVersion},
                    {"installed", result.installed},
                    {"keptAt", result.keptAt},
                    {"errors", result.errors}});
        status = updateStatus(result);
        break;
    }
    case OptionType::unknown:
        break;
    }
    out.flush();
    err.flush();
    return status;
}

}  // namespace tarnwick
