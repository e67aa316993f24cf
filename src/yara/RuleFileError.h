#pragma once
// The text that says why a rule file did not load: "Error loading file " and its path, then what
// the compiler said, each message with its line ("line 3: syntax error, ..."). Messages about the
// file itself are said by line alone; those about a file it includes keep that file's name.
#include <string>
#include <vector>

namespace tarnwick {

// `errors` as the YARA engine gives them: "file:line: message", or "file: message" when no line
// applies (a file that could not be opened). At most three messages are said; more are counted.
std::string ruleFileErrorText(const std::string& path, const std::vector<std::string>& errors);

}  // namespace tarnwick
