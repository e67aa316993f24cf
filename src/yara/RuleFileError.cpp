#include "yara/RuleFileError.h"

#include <cctype>

namespace tarnwick {
namespace {

constexpr size_t shownMessages = 3;

// One engine message, said for the file at `path`: "line N: message" when it is about that file.
std::string said(const std::string& path, const std::string& error) {
    const std::string prefix = path + ":";
    if (path.empty() || error.compare(0, prefix.size(), prefix) != 0) return error;
    size_t at = prefix.size();
    size_t digits = at;
    while (digits < error.size() && std::isdigit(static_cast<unsigned char>(error[digits]))) ++digits;
    if (digits > at && error.compare(digits, 2, ": ") == 0) {
        const std::string line = error.substr(at, digits - at);
        const std::string message = error.substr(digits + 2);
        // libyara says line 0 for what belongs to no line.
        return line == "0" ? message : "line " + line + ": " + message;
    }
    while (at < error.size() && error[at] == ' ') ++at;
    return error.substr(at);
}

}  // namespace

std::string ruleFileErrorText(const std::string& path, const std::vector<std::string>& errors) {
    std::string text = "Error loading file " + path;
    for (size_t i = 0; i < errors.size() && i < shownMessages; ++i) text += (i ? "; " : ": ") + said(path, errors[i]);
    if (errors.size() > shownMessages) text += " (and " + std::to_string(errors.size() - shownMessages) + " more)";
    return text;
}

}  // namespace tarnwick
