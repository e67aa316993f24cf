/*
 * Hashes a regular file with SHA-256 by reading it through a raw descriptor in 64 KiB chunks into
 * an OpenSSL digest context. Any open, stat, read or digest failure answers absent.
 */
#include "platform/Sha256.h"

#include "platform/HexText.h"
#include "platform/UniqueFd.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace tarnwick {

std::optional<std::string> sha256OfFile(const std::filesystem::path& file) {
    // Not blocking on the open: a pipe put where the file was would hold the reader forever.
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    // fstat runs on the opened descriptor, not the path, so the check concerns the very file that
    // is read. Directories, devices and pipes are refused.
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    constexpr size_t chunkSize = 1 << 16;
    std::unique_ptr<char[]> chunk(new char[chunkSize]);
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk.get(), chunkSize);
        // A read interrupted by a signal is retried rather than taken as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        if (EVP_DigestUpdate(context.get(), chunk.get(), static_cast<size_t>(n)) != 1) return std::nullopt;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return std::nullopt;
    return lowerHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace tarnwick
