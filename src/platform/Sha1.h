#pragma once
// SHA-1, for the digests Apple's software-update catalog gives its packages. Not for anything that
// needs collision resistance of its own: the catalog chose the algorithm.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

class Sha1 {
public:
    Sha1();
    void update(std::string_view bytes);
    // The digest as 40 lower-case hex digits. Ends the hashing: call once.
    std::string hexDigest();

private:
    void block(const uint8_t* data);

    std::array<uint32_t, 5> state_;
    std::array<uint8_t, 64> buffer_{};
    size_t buffered_ = 0;
    uint64_t length_ = 0;
};

// The SHA-1 of a file's bytes as 40 lower-case hex digits; absent when it cannot be read.
std::optional<std::string> sha1OfFile(const std::filesystem::path& file);

}  // namespace tarnwick
