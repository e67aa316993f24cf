// tarnwick: with exactly one of -g/--getVersions, -f/--forceUpdate or -h/--help it runs the
// command-line face and ends; --version alone prints the version. Any other argument list starts
// the window, with the rule files it names (FILE… and --add FILE) added as the rules panel's +
// button adds them; options it does not know are passed by. Without a display the window cannot
// start: one line says why, naming what was given, then the usage, and the status is 2.
#include "app/CommandLineRunner.h"
#include "platform/HttpClient.h"
#include "platform/StandardOutput.h"
#include "ui/AppDelegate.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tarnwick;

// What the window is asked to open: the rule files, and the options it passes by.
struct WindowArguments {
    std::vector<std::string> ruleFiles;
    std::vector<std::string> unknown;
};

// Qt's own options that take a value: the value is not a rule file.
bool qtOptionWithValue(const std::string& arg) {
    static const std::set<std::string> options = {
        "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-style", "-stylesheet", "-session",
        "-display", "-geometry", "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-name", "-title"};
    return options.contains(arg);
}

WindowArguments windowArguments(const std::vector<std::string>& arguments) {
    WindowArguments parsed;
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.ruleFiles.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--add" && i + 1 < arguments.size()) {
            parsed.ruleFiles.push_back(arguments[++i]);
        } else {
            parsed.unknown.push_back(arg);
            if (qtOptionWithValue(arg) && i + 1 < arguments.size()) parsed.unknown.push_back(arguments[++i]);
        }
    }
    return parsed;
}

bool set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Whether Qt can show a window: an X11 or Wayland display, or a platform chosen that needs none
// (offscreen, vnc, a frame buffer).
bool displayAvailable() {
    if (set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform) return false;
    const std::string chosen = platform;
    return !chosen.starts_with("xcb") && !chosen.starts_with("wayland");
}

std::string joined(const std::vector<std::string>& words, size_t from = 0) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
    return text;
}

int noDisplay(const std::vector<std::string>& arguments, const WindowArguments& window) {
    const std::string why = "no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    if (arguments.size() == 1)
        std::fprintf(stderr, "tarnwick: %s, and no option given\n", why.c_str());
    else if (window.unknown.empty())
        std::fprintf(stderr, "tarnwick: %s to open %s in\n", why.c_str(), joined(window.ruleFiles).c_str());
    else
        std::fprintf(stderr, "tarnwick: %s, and \"%s\" is not one of the options\n", why.c_str(),
                     joined(arguments, 1).c_str());
    std::fputs(usageText(arguments[0]).c_str(), stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    if (CommandLineRunner::handles(arguments)) {
        int status = CommandLineRunner().run(arguments);
        // A check still waiting for an answer must not be inside the transfer library while the
        // process ends.
        http::stopTransfers();
        if (!standardOutputWritten("tarnwick") && status == 0) status = 1;
        return status;
    }
    if (arguments.size() == 2 && arguments[1] == "--version") {
        std::printf("tarnwick %s\n", TARNWICK_VERSION);
        return standardOutputWritten("tarnwick") ? 0 : 1;
    }
    const WindowArguments window = windowArguments(arguments);
    if (!displayAvailable()) return noDisplay(arguments, window);

    ui::AppDelegate delegate;
    const int status = delegate.run(argc, argv, window.ruleFiles);
    // The window's requests (the update check, the lists' enrichment) may still be waiting.
    http::stopTransfers();
    return status;
}
