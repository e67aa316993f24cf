/*
 * Unpacks an XProtect bundle from a package into a new folder. `unpackBundle` checks the bundle's
 * path, and `readPayload` reads the package's single Payload from the xar archive into memory. A
 * pbzx payload is expanded by `readPbzx`, and a gzip one is left to libarchive's filter.
 * `unpackCpio` then walks every cpio entry, refusing any that `hazard` rejects, and writes only
 * those under the bundle's path into the target. Refusals (`refused` true) describe the package;
 * other errors describe writing, and any failure removes the target.
 */
#include "update/PackageUnpacker.h"

#include "update/Pbzx.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {
namespace {

struct ArchiveDeleter {
    // The unique_ptr frees the archive on every return path.
    void operator()(archive* a) const { archive_read_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveDeleter>;

UnpackResult refuse(std::string why) { return {"package refused: " + std::move(why), true}; }

std::string archiveError(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "unreadable";
}

// The path's components without "." and empty ones; absent when one is "..".
std::optional<std::vector<std::string>> components(std::string_view path) {
    // Example: "./a//b/" gives {"a","b"}, "a/../b" gives absent, and "" gives an empty list.
    std::vector<std::string> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.emplace_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// A component package's Payload: "Payload" at the top (a flat package) or "NAME/Payload" one level
// down (a product archive). Reads it whole; exactly one may be there.
UnpackResult readPayload(const std::filesystem::path& package, std::string& payload) {
    Archive xar(archive_read_new());
    archive_read_support_format_xar(xar.get());
    if (archive_read_open_filename(xar.get(), package.c_str(), 1 << 16) != ARCHIVE_OK)
        return refuse("not a xar archive: " + archiveError(xar.get()));
    int found = 0;
    archive_entry* entry = nullptr;
    int rc = ARCHIVE_OK;
    while ((rc = archive_read_next_header(xar.get(), &entry)) == ARCHIVE_OK) {
        const std::string name = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
        const size_t slash = name.find('/');
        // Only the first slash counts: "x.pkg/Payload" matches, while "/Payload" and "a/b/Payload"
        // do not.
        const bool payloadEntry = archive_entry_filetype(entry) == AE_IFREG &&
                                  (name == "Payload" || (slash != std::string::npos && slash > 0 &&
                                                         name.substr(slash + 1) == "Payload"));
        if (!payloadEntry) continue;
        // A second Payload is refused even after the first was read whole.
        if (++found > 1) return refuse("it holds more than one component package");
        // The declared size is checked first, but the bytes are still counted below, since a
        // header may give no size.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > static_cast<la_int64_t>(maxPayloadSize))
            return refuse("its Payload is larger than " + std::to_string(maxPayloadSize) + " bytes");
        char buffer[1 << 16];
        la_ssize_t n = 0;
        while ((n = archive_read_data(xar.get(), buffer, sizeof buffer)) > 0) {
            if (payload.size() + static_cast<size_t>(n) > maxPayloadSize)
                return refuse("its Payload is larger than " + std::to_string(maxPayloadSize) + " bytes");
            payload.append(buffer, static_cast<size_t>(n));
        }
        if (n < 0) return refuse("its Payload cannot be read: " + archiveError(xar.get()));
    }
    if (rc != ARCHIVE_EOF) return refuse("not a readable xar archive: " + archiveError(xar.get()));
    if (found == 0) return refuse("it holds no Payload");
    return {};
}

// Why an entry may not be unpacked anywhere; empty when it may.
std::string hazard(archive_entry* entry, const std::string& name) {
    if (name.empty()) return "an entry without a name";
    const auto quoted = "entry \"" + name + "\" ";
    // This is checked before `components`, which drops empty parts and would otherwise pass "/etc"
    // as "etc".
    if (name.front() == '/') return quoted + "has an absolute path";
    if (!components(name)) return quoted + "leads up with \"..\"";
    // Hard links are refused whatever their file type.
    if (archive_entry_hardlink(entry)) return quoted + "is a hard link";
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR: break;
    case AE_IFLNK: return quoted + "is a symbolic link";
    case AE_IFCHR:
    case AE_IFBLK: return quoted + "is a device";
    default: return quoted + "is a special file";
    }
    // Set-user-ID and set-group-ID bits are refused even on regular files and folders.
    if (archive_entry_mode(entry) & (S_ISUID | S_ISGID)) return quoted + "has set-id bits";
    return {};
}

UnpackResult writeFile(archive* a, const std::filesystem::path& file, mode_t mode) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // O_EXCL turns a repeated path into an error, and O_NOFOLLOW refuses a link in the file's
    // place. The mode drops group and other write and always grants the owner read and write: 0000
    // becomes 0600, and 0777 becomes 0755.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, (mode & 0755) | 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            std::string message = "\"";
            message += file.filename().string();
            message += "\" appears twice in the payload";
            return refuse(message);
        }
        return {file.string() + ": " + std::strerror(errno), false};
    }
    char buffer[1 << 16];
    la_ssize_t n = 0;
    UnpackResult result;
    while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0) {
        for (la_ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, buffer + done, static_cast<size_t>(n - done));
            // An interrupted write is retried; short writes continue from `done`.
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                result = {file.string() + ": " + std::strerror(errno), false};
                ::close(fd);
                return result;
            }
            done += w;
        }
    }
    if (n < 0) result = refuse("the payload cannot be read: " + archiveError(a));
    // A close error is reported only when nothing failed earlier.
    if (::close(fd) != 0 && result.error.empty()) result = {file.string() + ": " + std::strerror(errno), false};
    return result;
}

UnpackResult unpackCpio(archive* cpio, const std::vector<std::string>& bundle, const std::filesystem::path& target) {
    archive_entry* entry = nullptr;
    int rc = ARCHIVE_OK;
    bool any = false;
    while ((rc = archive_read_next_header(cpio, &entry)) == ARCHIVE_OK) {
        const std::string name = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
        if (auto why = hazard(entry, name); !why.empty()) return refuse("the payload's " + why);
        const auto parts = *components(name);
        // Every entry passes `hazard` before this filter, even one outside the bundle. For a
        // bundle at {"Library","XProtect.bundle"}, the entry
        // "./Library/XProtect.bundle/Contents/Info.plist" goes to target/Contents/Info.plist.
        if (parts.size() < bundle.size() || !std::equal(bundle.begin(), bundle.end(), parts.begin())) continue;
        std::filesystem::path out = target;
        for (size_t i = bundle.size(); i < parts.size(); ++i) out /= parts[i];
        any = true;
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            std::error_code ec;
            std::filesystem::create_directories(out, ec);
            // A failed folder is the package's fault when the entry is the bundle itself or the
            // path already exists as a file; otherwise it is a write error.
            if (!std::filesystem::is_directory(out))
                return parts.size() == bundle.size() || std::filesystem::exists(out)
                           ? refuse("entry \"" + name + "\" is both a file and a folder")
                           : UnpackResult{out.string() + ": " + ec.message(), false};
        } else {
            // A file where the bundle's own folder should be is refused.
            if (parts.size() == bundle.size()) return refuse("entry \"" + name + "\" should be the bundle's folder");
            if (auto written = writeFile(cpio, out, archive_entry_perm(entry)); !written.error.empty()) return written;
        }
    }
    if (rc != ARCHIVE_EOF) return refuse("the payload is not a readable cpio archive: " + archiveError(cpio));
    if (!any) return refuse("its payload holds nothing at the bundle's path");
    return {};
}

}  // namespace

UnpackResult unpackBundle(const std::filesystem::path& package, std::string_view bundlePath,
                          const std::filesystem::path& target) {
    const auto bundle = components(bundlePath);
    // An absolute path, a path with "..", or one with no components (such as ".") is refused.
    if (bundlePath.starts_with('/') || !bundle || bundle->empty())
        return refuse("the bundle's path \"" + std::string(bundlePath) + "\" is not a place inside the payload");
    std::string payload;
    if (auto read = readPayload(package, payload); !read.error.empty()) return read;

    // The payload counts as gzip when it starts with gzip's two magic bytes.
    const bool gzip = payload.size() >= 2 && static_cast<unsigned char>(payload[0]) == 0x1f &&
                      static_cast<unsigned char>(payload[1]) == 0x8b;
    if (isPbzx(payload)) {
        // The expanded data is held to the same size limit as the raw payload.
        PbzxResult plain = readPbzx(payload, maxPayloadSize);
        if (!plain.error.empty()) return refuse("its payload: " + plain.error);
        payload = std::move(plain.data);
    } else if (!gzip) {
        return refuse("its payload is neither gzip-compressed cpio nor pbzx");
    }
    Archive cpio(archive_read_new());
    archive_read_support_format_cpio(cpio.get());
    // The gzip filter is added only for gzip; expanded pbzx data is read as plain cpio.
    if (gzip) archive_read_support_filter_gzip(cpio.get());
    if (archive_read_open_memory(cpio.get(), payload.data(), payload.size()) != ARCHIVE_OK)
        return refuse("its payload is not a cpio archive: " + archiveError(cpio.get()));

    std::error_code ec;
    // `create_directory` answers false for an existing folder, so unpacking never merges into an
    // earlier one.
    if (!std::filesystem::create_directory(target, ec))
        return {target.string() + ": " + (ec ? ec.message() : "exists already"), false};
    UnpackResult result = unpackCpio(cpio.get(), *bundle, target);
    // Removing the target leaves no partial bundle behind after a refusal or write error.
    if (!result.error.empty()) std::filesystem::remove_all(target, ec);
    return result;
}

}  // namespace tarnwick
