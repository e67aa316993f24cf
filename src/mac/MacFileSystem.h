#pragma once
// Where the Mac's files are read from. On Linux there is no XProtect: every absolute macOS path is
// read under a root directory the user names in TARNWICK_ROOT (a mounted Mac volume, a copied
// bundle), "/" by default. TARNWICK_HOME, when set, stands for the user's home directory.
//
// The Mac's links are the Mac's: a link on its volume to /Library/x means the root's Library/x,
// and ".." never climbs above the root. Every file under a given root is opened, examined and
// listed through the functions below, which resolve each path that way (the kernel's openat2 with
// RESOLVE_IN_ROOT), so a hostile volume cannot lead a read to the machine doing it. Paths outside
// the root (a home or rule file named by the user) are opened as they are.
#include "platform/UniqueFd.h"

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {
class PlistValue;
}

namespace tarnwick::macfs {

std::filesystem::path root();

// Whether TARNWICK_ROOT names a root (set and not empty): the Mac is then not this machine.
bool rootGiven();

// The absolute macOS path `macPath` under the root. Only a name: read it with the functions below.
std::filesystem::path resolve(const std::string& macPath);

// TARNWICK_HOME when it is set and not empty.
std::optional<std::filesystem::path> homeOverride();

// Opens `path` (`flags` as for open(2); O_CLOEXEC is added). Under a given root, its links are
// resolved inside the root. Empty, with errno set, when it cannot be opened.
UniqueFd open(const std::filesystem::path& path, int flags);

// The status of what `path` names (a last link followed, inside the root). Absent when nothing is
// there or it cannot be reached.
std::optional<struct stat> status(const std::filesystem::path& path);
bool isRegularFile(const std::filesystem::path& path);
bool isDirectory(const std::filesystem::path& path);

// Where `path` leads on this machine once its links are resolved inside the root: a path with no
// links in it, for readers that open by name. Absent when nothing is there.
std::optional<std::filesystem::path> resolvedPath(const std::filesystem::path& path);

// The name to hand to a reader that opens by name: `resolvedPath` when it leads somewhere; when a
// link at `path` leads nowhere inside the root, a name in a folder that does not exist, so the
// reader fails as on a missing file rather than following the link off the Mac; else `path`.
std::filesystem::path readablePath(const std::filesystem::path& path);

struct DirectoryEntry {
    std::string name;
    bool directory = false;  // a folder itself, not a link to one
    bool link = false;
};
// The entries of the folder `path` (without "." and ".."), in the file system's order. Absent
// when it is no folder or cannot be read.
std::optional<std::vector<DirectoryEntry>> list(const std::filesystem::path& path);

// The bytes of the regular file `path`; absent when it cannot be read or is larger than `limit`.
std::optional<std::string> readFile(const std::filesystem::path& path, size_t limit);

// A property-list file (see plist::readDictionaryFile) read as above.
std::optional<PlistValue> readDictionaryFile(const std::filesystem::path& path);

}  // namespace tarnwick::macfs
