/*
 * Keeps boolean settings in a JSON object file under the user's config directory. Each read or
 * write takes the mutex and reloads the whole file, so what is on disk at that moment decides the
 * answer. A write replaces the file atomically with the object indented by two spaces.
 */
#include "platform/UserDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/LenientJson.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tarnwick {
namespace {

nlohmann::json readObject(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing file, unparsable text and a non-object top level all read as an empty object, so
    // the next setBool writes a fresh object over such a file.
    if (!in) return nlohmann::json::object();
    std::ostringstream text;
    text << in.rdbuf();
    auto value = json::parse(text.str());
    return value && value->is_object() ? *value : nlohmann::json::object();
}

std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    // Never deleted, so the instance stays usable during static destruction.
    static UserDefaults* defaults = new UserDefaults(defaultFile());
    return *defaults;
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path UserDefaults::defaultFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored: "cfg" falls back to
    // $HOME/.config/tarnwick/defaults.json.
    std::filesystem::path base = (xdg && *xdg == '/') ? std::filesystem::path(xdg) : homeDirectory() / ".config";
    return base / "tarnwick" / "defaults.json";
}

bool UserDefaults::boolForKey(const std::string& key) {
    std::lock_guard guard(mutex_);
    const auto object = readObject(file_);
    auto it = object.find(key);
    // A missing key or a non-boolean value such as the string "true" answers false.
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

bool UserDefaults::setBool(const std::string& key, bool value) {
    std::lock_guard guard(mutex_);
    auto object = readObject(file_);
    object[key] = value;
    return writeFileAtomically(file_, object.dump(2) + "\n");
}

}  // namespace tarnwick
