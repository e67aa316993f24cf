/*
 * Incremental SHA-1 over OpenSSL's EVP interface, plus a helper that streams a file through it in
 * 64 KiB chunks. A failure at any step drops the context. Later updates are then skipped and the
 * final digest comes out empty, which the file helper turns into absence.
 */
#include "platform/Sha1.h"

#include "platform/HexText.h"

#include <openssl/evp.h>

#include <cstdio>

namespace tarnwick {

void Sha1::FreeContext::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Sha1::Sha1() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha1(), nullptr) != 1) context_.reset();
}

Sha1::~Sha1() = default;

void Sha1::update(std::string_view bytes) {
    if (context_ && EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1) context_.reset();
}

std::string Sha1::hexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A context OpenSSL could not make or feed gives no digest, which never equals a catalog's.
    if (!context_ || EVP_DigestFinal_ex(context_.get(), digest, &length) != 1) return {};
    // Dropping the finalized context makes a second hexDigest call answer empty rather than finish
    // the same context twice.
    context_.reset();
    return lowerHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::optional<std::string> sha1OfFile(const std::filesystem::path& file) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rbe"), &std::fclose);
    if (!in) return std::nullopt;
    Sha1 sha;
    char chunk[1 << 16];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) sha.update(std::string_view(chunk, n));
    // fread answering 0 ends the loop both at end of file and on error; ferror tells the two
    // apart.
    if (std::ferror(in.get())) return std::nullopt;
    std::string digest = sha.hexDigest();
    if (digest.empty()) return std::nullopt;
    return digest;
}

}  // namespace tarnwick
