/*
 * Compares the latest offered version text with the installed version number. Only text that
 * parses completely as a base-10 integer can equal the installed version or be offered; any other
 * text counts as differing.
 */
#include "ui/status/VersionComparison.h"

#include <charconv>

namespace tarnwick::ui {
namespace {

std::optional<int64_t> wholeNumber(const std::string& text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // The whole text must parse. "1234" passes, while "1.2" and "1234a" fail the end check, and
    // empty text is rejected. A value too large for int64_t gives an error and also fails.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string shownLatestVersion(const std::optional<std::string>& latest) { return latest.value_or("unknown"); }

bool latestEqualsInstalled(const std::optional<std::string>& latest, int64_t installed) {
    if (!latest) return false;
    const auto value = wholeNumber(*latest);
    return value && *value == installed;
}

bool latestDiffers(const std::optional<std::string>& latest, int64_t installed) {
    return latest && !latestEqualsInstalled(latest, installed);
}

bool updateOffered(const std::optional<std::string>& latest, int64_t installed) {
    if (!latest) return false;
    const auto value = wholeNumber(*latest);
    // A negative number such as "-1" differs from any non-negative installed version but is still
    // not offered.
    return value && *value >= 0 && *value != installed;
}

}  // namespace tarnwick::ui
