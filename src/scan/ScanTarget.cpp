/*
 * Decides whether a path can be scanned by asking stat, which follows links, and then access,
 * answering with a sentence for the first obstacle found or none.
 */
#include "scan/ScanTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarnwick {

std::optional<std::string> scanTargetRefusal(const std::string& path) {
    if (path.empty()) return "No file or folder given";
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // errno is kept before the string building below can change it.
        const int error = errno;
        // ENOTDIR means a part of the path before its end is a file, so nothing is there.
        if (error == ENOENT || error == ENOTDIR) return "There is no file or folder at this path";
        return std::string("This path cannot be examined: ") + std::strerror(error);
    }
    if (S_ISDIR(status.st_mode)) {
        // A folder is read and entered.
        if (::access(path.c_str(), R_OK | X_OK) != 0)
            return std::string("This folder cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) return "This is neither a file nor a folder (a device, pipe or socket)";
    if (::access(path.c_str(), R_OK) != 0) return std::string("This file cannot be read: ") + std::strerror(errno);
    return std::nullopt;
}

}  // namespace tarnwick
