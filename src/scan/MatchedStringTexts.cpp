/*
 * Renders matched bytes as upper-case hex pairs separated by spaces, or as printable ASCII with
 * other bytes escaped as \xNN.
 */
#include "scan/MatchedStringTexts.h"

namespace tarnwick {

std::string hexExcerpt(const std::string& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (!hex.empty()) hex += ' ';
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

std::string textExcerpt(const std::string& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x20 through 0x7E pass through, so a backslash stays a single backslash, while a
        // tab (0x09) becomes \x09.
        if (byte >= 0x20 && byte < 0x7F) {
            text += c;
            continue;
        }
        text += "\\x";
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

}  // namespace tarnwick
