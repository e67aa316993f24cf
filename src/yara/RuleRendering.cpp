/*
 * Rebuilds a rule's YARA text from its record. renderRule gathers keywords, tags, meta, strings
 * and condition as pieces joined by single spaces. In ASCII mode, stringLine passes hex strings
 * through hexToAscii, which splits them into digit runs decoded by hexBytes and filtered by
 * readableText. breakCondition wraps long conditions through replaceOutsideLiterals, so quoted
 * text and slashed literals are never split.
 */
#include "yara/RuleRendering.h"

#include <cstdint>
#include <vector>

namespace tarnwick {
namespace {

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

std::string join(const std::vector<std::string>& pieces, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i) out += separator;
        out += pieces[i];
    }
    return out;
}

// Replaces `from` wherever it stands outside the condition's text strings ("...") and regular
// expressions (/.../): a break inside a literal would change what the rule matches.
std::string replaceOutsideLiterals(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    char literal = 0;  // the quote or slash of the literal we are in
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (literal) {
            out += c;
            // A backslash and the character after it are copied as a pair, so in "a\"b" the
            // escaped quote does not end the literal.
            if (c == '\\' && i + 1 < text.size()) {
                out += text[i + 1];
                i += 2;
                continue;
            }
            if (c == literal) literal = 0;
            ++i;
        } else if (c == '"' || c == '/') {
            literal = c;
            out += c;
            ++i;
        } else if (text.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Code points of UTF-8 text: continuation bytes do not count.
size_t characterCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Bytes decoded as ASCII text, leaving out the control characters (below 0x20, and DEL); absent
// when a byte is 0x80 or above, which ASCII does not have: such a run is no text, and the hex
// string stays as delivered rather than showing text that misstates what the rule looks for.
std::optional<std::string> readableText(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        // One such byte rejects the whole run, not just that byte.
        if (b >= 0x80) return std::nullopt;
        if (b < 0x20 || b == 0x7F) continue;
        out += static_cast<char>(b);
    }
    return out;
}

}  // namespace

std::string renderRule(DisplayType display, const YaraRule& rule) {
    std::vector<std::string> pieces;
    if (rule->isPrivate) pieces.push_back("private");
    if (rule->isGlobal) pieces.push_back("global");
    pieces.push_back("rule");
    pieces.push_back(rule->name);
    if (!rule->tags.empty()) {
        pieces.push_back(":");
        pieces.insert(pieces.end(), rule->tags.begin(), rule->tags.end());
    }
    pieces.push_back("\n{\n");
    if (!rule->meta.empty()) {
        // With the separators on both sides, this gives section headers four spaces of indent.
        pieces.push_back("  ");
        pieces.push_back("meta:\n");
        for (const auto& [key, value] : rule->meta) {
            // Joined with spaces, key author and value x become eight spaces, then `author = "x"`,
            // a space and the line break.
            pieces.insert(pieces.end(), {"      ", key, "=", inQuotes(value), "\n"});
        }
    }
    if (!rule->strings.empty()) {
        pieces.push_back("  ");
        pieces.push_back("strings:\n");
        for (const YaraString& string : rule->strings) {
            pieces.insert(pieces.end(), {"      ", stringLine(display, string), "\n"});
        }
    }
    // The condition section is written even when the condition is empty; its first line gets the
    // same eight spaces as breakCondition's continuation lines.
    pieces.insert(pieces.end(), {"  ", "condition:\n", "      ", breakCondition(rule->condition), "\n}"});
    return join(pieces, " ");
}

std::string stringLine(DisplayType display, const YaraString& string) {
    std::string shown = string.value;
    if (string.type == YaraString::textType) {
        shown = inQuotes(string.value);
    } else if (string.type == YaraString::hexType && display == DisplayType::ASCII) {
        // Strips the braces from both ends: "{4142}" leaves "4142", which hexToAscii turns into
        // "AB", shown as "AB" in quotes. A value of braces alone leaves "".
        const size_t first = string.value.find_first_not_of("{}");
        const size_t last = string.value.find_last_not_of("{}");
        const std::string inner = first == std::string::npos ? "" : string.value.substr(first, last - first + 1);
        // When conversion fails, the value stays as stored.
        if (auto ascii = hexToAscii(inner)) shown = inQuotes(*ascii);
    }
    std::string line = string.name + " = " + shown;
    for (const std::string& modifier : string.modifiers) line += " " + modifier;
    return line;
}

std::string breakCondition(const std::string& condition) {
    // Counts code points, not bytes.
    if (characterCount(condition) < 80) return condition;
    // Runs the " and " pass first; the second pass works on its output, whose inserted text holds
    // no quote or slash. With 80 characters or more, "a and b or c" ends up as "a and", "b or",
    // "c" on three lines.
    const std::string broken = replaceOutsideLiterals(condition, " and ", " and\n        ");
    return replaceOutsideLiterals(broken, " or ", " or\n        ");
}

std::optional<std::string> hexToAscii(std::string_view hex) {
    std::string result;
    std::string buffer;
    bool inJump = false;
    auto flush = [&]() -> bool {
        const auto bytes = hexBytes(buffer);
        if (!bytes) return false;
        const auto text = readableText(*bytes);
        if (!text) return false;
        result += *text;
        buffer.clear();
        return true;
    };
    for (char c : hex) {
        // A jump such as "[2-4]" is copied as written: '[' flushes and sets inJump, the characters
        // inside go straight to the result, and ']' clears inJump.
        if (c == ']') {
            result += ']';
            inJump = false;
        } else if (c == '?' || c == '|' || c == '(' || c == ')' || c == '[') {
            if (!flush()) return std::nullopt;
            result += c;
            if (c == '[') inJump = true;
        } else if (inJump) {
            result += c;
        } else {
            buffer += c;
        }
    }
    // Flushes the run after the last marker; a failure in any run gives no text at all.
    if (!flush()) return std::nullopt;
    return result;
}

std::optional<std::string> hexBytes(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "4a" gives high 4 and low 10, so the byte 0x4A.
        bytes += static_cast<char>(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}

}  // namespace tarnwick
