/*
 * Maps absolute macOS paths onto the folder named by TARNWICK_ROOT, or "/" by default, and opens,
 * examines, lists and reads files there. `inRoot` decides whether a path lies under a given root,
 * either by name or under the root's canonical path. Such a path is opened with openat2 relative
 * to a descriptor on the root, so its links and ".." resolve inside the root; any other path goes
 * to plain open(2). Every other function goes through `open`, so they all follow that one rule.
 * The environment is read again on each call and nothing is cached.
 */
#include "mac/MacFileSystem.h"

#include "platform/PropertyList.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tarnwick::macfs {
namespace fs = std::filesystem;

fs::path root() {
    const char* value = std::getenv("TARNWICK_ROOT");
    // A set but empty TARNWICK_ROOT counts as unset: the root is then "/" and `rootGiven` is
    // false.
    return (value && *value) ? fs::path(value) : fs::path("/");
}

bool rootGiven() {
    const char* value = std::getenv("TARNWICK_ROOT");
    return value && *value;
}

fs::path resolve(const std::string& macPath) {
    std::string relative = macPath;
    while (!relative.empty() && relative.front() == '/') relative.erase(relative.begin());
    return root() / relative;
}

std::optional<fs::path> homeOverride() {
    const char* value = std::getenv("TARNWICK_HOME");
    if (value && *value) return fs::path(value);
    return std::nullopt;
}

namespace {

// `path` relative to `base` when it lies under it (by name), "." for the base itself.
std::optional<fs::path> under(const fs::path& path, const fs::path& base) {
    // Both sides are normalized so that "a/./b" and "a/c/../b" compare equal. No link is followed,
    // so the match is by name only.
    const fs::path normalBase = base.lexically_normal();
    const fs::path normal = path.lexically_normal();
    auto b = normalBase.begin();
    auto p = normal.begin();
    for (; b != normalBase.end(); ++b) {
        if (b->empty()) continue;  // the trailing "" of "/mnt/mac/"
        // The match is by whole components. With base "/mnt/mac", the path "/mnt/macx/a" fails at
        // "macx" != "mac", so a mere string prefix does not count.
        if (p == normal.end() || *p != *b) return std::nullopt;
        ++p;
    }
    fs::path relative;
    for (; p != normal.end(); ++p)
        if (!p->empty()) relative /= *p;
    return relative.empty() ? fs::path(".") : relative;
}

// The root folder and `path` relative to it, when `path` lies under a given root: by name, or
// under the root's own resolved path (which the readers hand back from `resolvedPath`).
struct InRoot {
    UniqueFd root;
    fs::path relative;
};
std::optional<InRoot> inRoot(const fs::path& path) {
    if (!rootGiven()) return std::nullopt;
    const fs::path base = root();
    auto relative = under(path, base);
    if (!relative) {
        std::error_code ec;
        // Names returned by `resolvedPath` are kernel-resolved real paths, so they would not match
        // a root that is named through a link. They match against the canonical root instead.
        const fs::path real = fs::canonical(base, ec);
        if (!ec) relative = under(path, real);
    }
    if (!relative) return std::nullopt;
    // An O_PATH descriptor only anchors the resolution, so the root needs no read permission.
    const int fd = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A root that cannot be opened still counts as matched. `open` then fails rather than falling
    // back to a plain open that ignores the root.
    if (fd < 0) return InRoot{UniqueFd(), *relative};
    return InRoot{UniqueFd(fd), *relative};
}

// Opens `relative` beneath `directory` as though `directory` were "/": absolute links and ".."
// stay inside it, and /proc-style magic links are refused.
UniqueFd openAt2(int directory, const fs::path& relative, int flags) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
    long fd;
    do fd = ::syscall(SYS_openat2, directory, relative.c_str(), &how, sizeof how);
    while (fd < 0 && errno == EAGAIN);
    // Any negative result becomes -1, an empty UniqueFd, and errno is left as the syscall set it.
    return UniqueFd(fd < 0 ? -1 : static_cast<int>(fd));
}

}  // namespace

UniqueFd open(const fs::path& path, int flags) {
    auto within = inRoot(path);
    // With no given root, or for a path outside it, links are followed as this machine sees them.
    if (!within) return UniqueFd(::open(path.c_str(), flags | O_CLOEXEC));
    if (!within->root) return UniqueFd();
    return openAt2(within->root.get(), within->relative, flags);
}

std::optional<struct stat> status(const fs::path& path) {
    // O_PATH gives a descriptor fstat can use without read permission. Since there is no
    // O_NOFOLLOW, a last link is followed, inside the root.
    const UniqueFd fd = open(path, O_PATH);
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0) return std::nullopt;
    return info;
}

bool isRegularFile(const fs::path& path) {
    const auto info = macfs::status(path);
    return info && S_ISREG(info->st_mode);
}

bool isDirectory(const fs::path& path) {
    const auto info = macfs::status(path);
    return info && S_ISDIR(info->st_mode);
}

std::optional<fs::path> resolvedPath(const fs::path& path) {
    if (!rootGiven()) {
        std::error_code ec;
        // Without a root, paths are this machine's own paths. An existing one is returned
        // unchanged, and `exists` follows its links.
        if (!fs::exists(path, ec)) return std::nullopt;
        return path;
    }
    const UniqueFd fd = open(path, O_PATH);
    if (!fd) return std::nullopt;
    std::error_code ec;
    // The /proc link of the open descriptor names the file that the in-root resolution reached,
    // with no links left in it.
    fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(fd.get()), ec);
    if (ec) return std::nullopt;
    return real;
}

fs::path readablePath(const fs::path& path) {
    if (auto resolved = resolvedPath(path)) return *resolved;
    if (!inRoot(path)) return path;
    std::error_code ec;
    // When nothing is at `path`, not even a dangling link, the reader fails on the plain name just
    // as on any missing file.
    if (!fs::exists(fs::symlink_status(path, ec))) return path;
    // For example, with root "/mnt/mac", a dangling "/mnt/mac/Library/x" becomes "/mnt/mac/" plus
    // the marker folder plus "Library/x". The filename alone is used when the path matched only
    // the canonical root.
    return root() / ".tarnwick: leads nowhere on this Mac" / under(path, root()).value_or(path.filename());
}

std::optional<std::vector<DirectoryEntry>> list(const fs::path& path) {
    UniqueFd fd = open(path, O_RDONLY | O_DIRECTORY);
    if (!fd) return std::nullopt;
    // On success fdopendir takes over the descriptor. On failure it stays with `fd`, which closes
    // it.
    DIR* directory = ::fdopendir(fd.get());
    if (!directory) return std::nullopt;
    const int descriptor = fd.get();
    (void)fd.release();
    std::vector<DirectoryEntry> entries;
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        DirectoryEntry item{name, entry->d_type == DT_DIR, entry->d_type == DT_LNK};
        // Some file systems report DT_UNKNOWN. The stat is then taken without following links, so
        // a link to a folder shows as a link and not as a directory.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
                item.directory = S_ISDIR(info.st_mode);
                item.link = S_ISLNK(info.st_mode);
            }
        }
        entries.push_back(std::move(item));
    }
    ::closedir(directory);
    return entries;
}

std::optional<std::string> readFile(const fs::path& path, size_t limit) {
    // O_NONBLOCK keeps an open of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one. Both are rejected at the S_ISREG check.
    const UniqueFd fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // The size reported by fstat is checked before reading anything. For example, limit 100 and
    // st_size 150 give absent at once.
    if (static_cast<uintmax_t>(info.st_size) > limit) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        // This re-check catches a file that grows while it is read. For example, 90 bytes held
        // plus 20 read makes 110 > 100, so the whole read fails rather than being cut short.
        if (bytes.size() + static_cast<size_t>(got) > limit) return std::nullopt;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

std::optional<PlistValue> readDictionaryFile(const fs::path& path) {
    const auto bytes = readFile(path, plist::maxFileSize);
    if (!bytes) return std::nullopt;
    auto value = plist::parse(*bytes);
    // Only a property list whose top level is a dictionary is accepted.
    if (!value || !value->asDictionary()) return std::nullopt;
    return value;
}

}  // namespace tarnwick::macfs
