/*
 * Turns each byte into two lower-case hex digits, high nibble first.
 */
#include "platform/HexText.h"

namespace tarnwick {

std::string lowerHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // byte >> 4 is the high nibble: 0xA7 gives "a7".
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

}  // namespace tarnwick
