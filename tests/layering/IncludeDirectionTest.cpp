// The core is read bottom-up: every folder of src/ includes only its own files and those of the
// folders below it, and only the engine sees libyara. This is the one place the layers are
// written down (README's layout section shows the same table).
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Holds app itself plus every folder app may include; the ui entry below copies it and adds diff,
// so neither ui nor tools may reach yago, and ui may not include tools.
const std::set<std::string> appAndBelow = {"platform", "mac", "engine", "models", "yara", "scan", "update", "app"};
// The tools stand on the window, app and below, and on the comparison of releases.
const std::set<std::string> toolsMayInclude = {"platform", "mac", "engine", "models", "yara", "scan",
                                               "update",   "app", "ui",     "diff"};

// Folder to the folders it may include besides itself.
const std::map<std::string, std::set<std::string>> mayInclude = {
    {"platform", {}},
    {"mac", {"platform"}},
    {"engine", {"platform", "mac", "yago"}},  // the converter's parser reads rule conditions
    {"models", {"platform", "mac"}},
    {"yara", {"platform", "mac", "engine", "models"}},
    {"scan", {"platform", "mac", "engine", "models", "yara"}},
    {"update", {"platform", "mac", "models"}},
    {"diff", {"platform", "mac", "engine", "models", "yara"}},
    {"app", {"platform", "mac", "engine", "models", "yara", "scan", "update"}},
    {"ui", [] {  // the compare window reads releases through the comparison
         // The lambda runs at once so the const table can hold a computed set; it works on a copy,
         // leaving appAndBelow as it is.
         std::set<std::string> folders = appAndBelow;
         folders.insert("diff");
         return folders;
     }()},
    {"tools", toolsMayInclude},
    {"yago", {}},  // a program of its own
};

// Qt belongs to the window: the core below it, and the converter, never see it.
bool mayIncludeQt(const fs::path& relative) {
    // The first path component is the top folder under src: "ui/rules/RulesPanel.cpp" gives "ui".
    // Callers reach this only after includeViolations has confirmed the path has a folder.
    const std::string folder = relative.begin()->string();
    return folder == "ui" || folder == "tools";
}

// Only the engine's sources see libyara; its headers keep it to themselves.
bool mayIncludeLibyara(const fs::path& relative) {
    // Headers fail even inside engine: "engine/Engine.h" is refused and "engine/Engine.cpp"
    // allowed, as the test below expects.
    return relative.begin()->string() == "engine" && relative.extension() == ".cpp";
}

// "file:line: what is wrong" for every include under `src` the layers do not allow.
std::vector<std::string> includeViolations(const fs::path& src) {
    // Each pattern allows whitespace before and after '#', so "  #  include" still matches, while
    // a commented-out "// #include" does not. Group 1 of quoted is the included path. Qt is any
    // header starting with Q and letters, with an optional subpath, such as <QLabel> or
    // <QtWidgets/QWidget>. They are static so they are compiled once.
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    static const std::regex libyara(R"(^\s*#\s*include\s*<yara(\.h|/[^>]*)>)");
    static const std::regex qt(R"(^\s*#\s*include\s*<Q[A-Za-z]+(/[^>]*)?>)");
    std::vector<std::string> violations;
    std::vector<fs::path> files;
    // Only .h and .cpp files are read; any other extension is never checked.
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file() && (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    // Directory iteration order is unspecified; sorting by path fixes the order of the violations,
    // which the expected vector in the test depends on. Within a file they follow line order.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const fs::path relative = fs::relative(file, src);
        const std::string folder = relative.begin()->string();
        const std::string where = relative.string();
        // A file lying directly in src, or in a folder missing from the table, gets a single
        // violation and its lines are never read, so gui/Window.cpp reports nothing about its
        // include.
        const auto rules = mayInclude.find(folder);
        if (rules == mayInclude.end() || std::next(relative.begin()) == relative.end()) {
            violations.push_back(where + ": in no layer; add its folder to the table");
            continue;
        }
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string at = where + ":" + std::to_string(number) + ": ";
            std::smatch match;
            if (std::regex_search(line, match, libyara) && !mayIncludeLibyara(relative))
                violations.push_back(at + "includes libyara, which only the engine's sources may");
            if (std::regex_search(line, match, qt) && !mayIncludeQt(relative))
                violations.push_back(at + "includes Qt, which only the window may");
            // Only quoted includes are checked against the layers; angle-bracket includes other
            // than libyara and Qt always pass.
            if (!std::regex_search(line, match, quoted)) continue;
            const fs::path target = match[1].str();
            // A one-component path such as "List2.h" counts as a file beside the includer and is
            // allowed, whatever folder it might really resolve to.
            if (std::next(target.begin()) == target.end()) continue;  // beside the file itself
            const std::string targetFolder = target.begin()->string();
            // A file's own folder is always allowed; yago's empty set therefore refuses
            // platform/Log.h but lets yago/Lexer.h through.
            if (targetFolder != folder && !rules->second.count(targetFolder))
                violations.push_back(at + folder + "/ may not include " + target.string());
        }
    }
    return violations;
}

// The window hears the core through one adapter and reaches the central model only where the
// application starts: "file:line: what is wrong" for every other ui/ file that names the
// notification centre, its `std::any` payloads, or `sharedModel()`.
std::vector<std::string> windowViolations(const fs::path& src) {
    // These are compared with the generic relative path, so each name carries its "ui/" prefix.
    // The adapter is exempt only from the first two checks, the application start only from the
    // third.
    static const std::set<std::string> adapter = {"ui/CoreEvents.h", "ui/CoreEvents.cpp"};
    static const std::set<std::string> applicationStart = {"ui/AppDelegate.h", "ui/AppDelegate.cpp"};
    static const std::regex notificationCentre(R"re(^\s*#\s*include\s*"platform/NotificationCenter\.h")re");
    // Neither anyPayload nor centralModel is anchored, so a match anywhere on a line counts,
    // comments included. The \b before sharedModel keeps "sharedModelLike()" out, and \s* lets
    // "sharedModel ()" in.
    static const std::regex anyPayload(R"(\bstd::any(_cast)?\b|#\s*include\s*<any>)");
    static const std::regex centralModel(R"(\bsharedModel\s*\()");
    std::vector<std::string> violations;
    // recursive_directory_iterator throws on a missing directory; a tree without ui/ yields no
    // violations instead.
    if (!fs::exists(src / "ui")) return violations;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src / "ui"))
        if (entry.is_regular_file() && (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string where = fs::relative(file, src).generic_string();
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string at = where + ":" + std::to_string(number) + ": ";
            // One line can produce up to three violations, one per check.
            if (!adapter.count(where) && std::regex_search(line, notificationCentre))
                violations.push_back(at + "includes the notification centre, which only ui/CoreEvents may");
            if (!adapter.count(where) && std::regex_search(line, anyPayload))
                violations.push_back(at + "unpacks std::any, which only ui/CoreEvents may");
            if (!applicationStart.count(where) && std::regex_search(line, centralModel))
                violations.push_back(at + "calls sharedModel(), which only the application start may");
        }
    }
    return violations;
}

// Each violation becomes its own failure so that all of them are listed; the final expectation
// adds one summary failure.
TEST(Layering, EveryIncludeUnderSrcGoesDownTheLayers) {
    const auto violations = includeViolations(fs::path(TARNWICK_SOURCE_DIR) / "src");
    for (const std::string& violation : violations) ADD_FAILURE() << violation;
    EXPECT_TRUE(violations.empty());
}

TEST(Layering, UpwardIncludesAreNamedWithFileAndLine) {
    test::TempDir src;
    src.write("platform/Queue.h", "#pragma once\n#include <string>\n");
    src.write("models/List.h", "#pragma once\n#include \"platform/Queue.h\"\n#include \"List2.h\"\n");
    src.write("models/Lists.cpp", "#include \"models/List.h\"\n\n  #  include \"app/TarnwickModel.h\"\n");
    src.write("engine/Engine.h", "#pragma once\n#include <yara.h>\n");
    src.write("engine/Engine.cpp", "#include <yara.h>\n#include \"engine/Engine.h\"\n");
    src.write("scan/Driver.cpp", "#include \"yara/YaraModel.h\"\n#include \"update/XProtectUpdate.h\"\n");
    src.write("yago/Lexer.cpp", "#include \"yago/Lexer.h\"\n#include \"platform/Log.h\"\n");
    src.write("gui/Window.cpp", "#include \"app/TarnwickModel.h\"\n");
    src.write("app/Model.cpp", "#include <QString>\n");
    src.write("ui/Window.cpp", "#include <QtWidgets/QWidget>\n#include <QLabel>\n#include \"app/TarnwickModel.h\"\n");
    EXPECT_EQ(includeViolations(src.path()), (std::vector<std::string>{
                                                 "app/Model.cpp:1: includes Qt, which only the window may",
                                                 "engine/Engine.h:2: includes libyara, which only the engine's sources may",
                                                 "gui/Window.cpp: in no layer; add its folder to the table",
                                                 "models/Lists.cpp:3: models/ may not include app/TarnwickModel.h",
                                                 "scan/Driver.cpp:2: scan/ may not include update/XProtectUpdate.h",
                                                 "yago/Lexer.cpp:2: yago/ may not include platform/Log.h",
                                             }));
}

// Same reporting as the include test, over the real ui/ folder.
TEST(Layering, TheWindowHearsTheCoreThroughItsAdapterAlone) {
    const auto violations = windowViolations(fs::path(TARNWICK_SOURCE_DIR) / "src");
    for (const std::string& violation : violations) ADD_FAILURE() << violation;
    EXPECT_TRUE(violations.empty());
}

TEST(Layering, WindowFilesThatReachPastTheAdapterAreNamedWithFileAndLine) {
    test::TempDir src;
    src.write("ui/CoreEvents.cpp", "#include \"platform/NotificationCenter.h\"\n#include <any>\nstd::any_cast<int>(x);\n");
    src.write("ui/AppDelegate.cpp", "MainWindow window(sharedModel());\n");
    src.write("ui/rules/RulesPanel.cpp",
              "#include \"ui/CoreEvents.h\"\n"
              "  # include \"platform/NotificationCenter.h\"\n"
              "const auto* p = std::any_cast<int>(&n.object);\n"
              "TarnwickModel& m = sharedModel ();\n"
              "// no sharedModelLike() call here\n");
    src.write("ui/theme/Theme.h", "#include <any>\n");
    src.write("app/TarnwickModel.cpp", "TarnwickModel& sharedModel() { static TarnwickModel m; return m; }\n");
    EXPECT_EQ(windowViolations(src.path()),
              (std::vector<std::string>{
                  "ui/rules/RulesPanel.cpp:2: includes the notification centre, which only ui/CoreEvents may",
                  "ui/rules/RulesPanel.cpp:3: unpacks std::any, which only ui/CoreEvents may",
                  "ui/rules/RulesPanel.cpp:4: calls sharedModel(), which only the application start may",
                  "ui/theme/Theme.h:1: unpacks std::any, which only ui/CoreEvents may",
              }));
}

}  // namespace
}  // namespace tarnwick
