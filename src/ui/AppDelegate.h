#pragma once
// The windowed application's start and end: logging, the application object, the main queue on
// Qt's event loop, the main window raised and activated, and a clean quit on closing the window
// or on SIGINT and SIGTERM. Rule files named on the command line are added once the window stands.
#include <string>
#include <vector>

namespace tarnwick::ui {

class AppDelegate {
public:
    // Logging is off from here on, except the channels TARNWICK_LOG names.
    AppDelegate();

    // Runs the window until the program quits; answers the exit status. `ruleFiles` are added
    // after XProtect's own, each as the rules panel's + button adds one, so a file that fails to
    // load says why in the rule-files pane.
    int run(int argc, char** argv, const std::vector<std::string>& ruleFiles = {});
};

}  // namespace tarnwick::ui
