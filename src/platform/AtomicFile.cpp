/*
 * Writes a whole file through a hidden temporary in the same folder, then renames it over the
 * target.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace tarnwick {

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code ec;
    // Errors are ignored here; a folder that still is missing shows up as mkostemp failing.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on the chain of + at -O3.
    std::string tempName = ".";
    tempName += file.filename().string();
    tempName += ".XXXXXX";
    std::string temp = (file.parent_path() / tempName).string();
    // mkostemp replaces the six X's, and the temporary stays in the target's folder, so the rename
    // does not cross file systems.
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    size_t written = 0;
    // Short writes resume at the first unwritten byte, and an interrupted write is retried.
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n > 0)
            written += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            ok = false;
    }
    ok = ok && fsync(fd) == 0;
    // close runs even after an earlier failure so the descriptor is released.
    ok = (close(fd) == 0) && ok;
    if (ok) ok = std::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace tarnwick
