/*
 * Finds the user folders under the Mac's Users folder and picks the home folder whose plug-ins and
 * extensions are read. Under a given root, that is the only user folder there, if there is exactly
 * one. Otherwise it is the user database entry, with HOME as the last resort.
 */
#include "mac/MacUsers.h"

#include "mac/MacFileSystem.h"
#include "platform/UnicodeText.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace tarnwick {

std::vector<std::string> macUserFolders() {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // The listing goes through std::filesystem on the resolved name. An error stops it and keeps
    // the names gathered so far.
    for (fs::directory_iterator it(macfs::resolve("/Users"), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.' || name == "Shared" || name == "Guest") continue;
        std::error_code typeError;
        // symlink_status does not follow the entry, so a link to a folder is not counted as a
        // user.
        if (it->symlink_status(typeError).type() == fs::file_type::directory) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::filesystem::path> realHomeDirectoryForCurrentUser() {
    if (auto home = macfs::homeOverride()) return *home;
    if (macfs::rootGiven()) {
        const auto users = macUserFolders();
        // With zero users or several, nothing is returned rather than a guess.
        if (users.size() != 1) return std::nullopt;
        return macfs::resolve("/Users") / users.front();
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup, including a 16384-byte buffer that is too small, falls through to HOME.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return unicode::repairUtf8(found->pw_dir);
    const char* home = std::getenv("HOME");
    // With HOME unset, "/" is used.
    return home ? std::filesystem::path(home) : std::filesystem::path("/");
}

}  // namespace tarnwick
