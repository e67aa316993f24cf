#include "scan/ScanProgressText.h"

#include <cstdio>

namespace tarnwick {
namespace {

// Columns a UTF-8 text takes, one per code point (continuation bytes take none).
size_t columns(const std::string& text) {
    size_t count = 0;
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// The first `keep` code points of the text.
std::string headOf(const std::string& text, size_t keep) {
    size_t i = 0;
    for (size_t seen = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == keep) break;
    }
    return text.substr(0, i);
}

// The last `keep` code points of the text.
std::string tailOf(const std::string& text, size_t keep) {
    size_t i = text.size();
    for (size_t seen = 0; i > 0 && seen < keep;) {
        --i;
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++seen;
    }
    return text.substr(i);
}

// Control characters would move the cursor: a name holding them is shown with '?' in their place.
std::string printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

std::string grouped(int64_t value) {
    const std::string digits = std::to_string(value < 0 ? 0 : value);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

}  // namespace

std::string byteCountText(int64_t bytes) {
    static const char* const units[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes < 0 ? 0 : bytes);
    size_t unit = 0;
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    if (unit == 0)
        std::snprintf(text, sizeof text, "%lld B", static_cast<long long>(bytes < 0 ? 0 : bytes));
    else
        std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string scanProgressText(int64_t files, int64_t bytes, double seconds, const std::string& folder, size_t width) {
    const double rate = seconds > 0 ? static_cast<double>(files) / seconds : 0;
    char perSecond[32];
    std::snprintf(perSecond, sizeof perSecond, "%.0f", rate);
    std::string line = grouped(files) + " files, " + byteCountText(bytes) + ", " + perSecond + " files/s";
    const std::string place = printable(folder);
    if (place.empty()) return line;
    const size_t used = columns(line) + 2;
    // Room for the folder; a few columns are not worth showing.
    if (width < used + 8) return line;
    const size_t room = width - used;
    if (columns(place) <= room) return line + ", " + place;
    // The middle goes: the start says which tree, the end which folder.
    const size_t head = (room - 1) / 3;
    const size_t tail = room - 1 - head;
    return line + ", " + headOf(place, head) + "…" + tailOf(place, tail);
}

}  // namespace tarnwick
