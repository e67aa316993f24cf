#pragma once
// SHA-1, for the digests Apple's software-update catalog gives its packages, computed by OpenSSL.
// Not for anything that needs collision resistance of its own: the catalog chose the algorithm.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace tarnwick {

class Sha1 {
public:
    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;

    void update(std::string_view bytes);
    // The digest as 40 lower-case hex digits. Ends the hashing: call once.
    std::string hexDigest();

private:
    struct FreeContext {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, FreeContext> context_;
};

// The SHA-1 of a file's bytes as 40 lower-case hex digits; absent when it cannot be read.
std::optional<std::string> sha1OfFile(const std::filesystem::path& file);

}  // namespace tarnwick
