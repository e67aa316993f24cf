#pragma once
// The bytes where a string matched, as `yara -s` prints them: hex digits in pairs, or text with
// every byte outside printable ASCII written as \xNN.
#include "engine/RuleMatch.h"

#include <string>

namespace tarnwick {

// "4D 5A 90 00".
std::string hexExcerpt(const std::string& bytes);
// "MZ\x90\x00": printable ASCII as it is, any other byte as \x and two upper-case hex digits.
std::string textExcerpt(const std::string& bytes);

}  // namespace tarnwick
