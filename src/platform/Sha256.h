#pragma once
// SHA-256 of a file's bytes, computed by OpenSSL: the hash malware reports and sample lists name
// a file by.
#include <filesystem>
#include <optional>
#include <string>

namespace tarnwick {

// The SHA-256 of the file's bytes as 64 lower-case hex digits; absent when it cannot be read.
// Reads the whole file: call it off the GUI thread.
std::optional<std::string> sha256OfFile(const std::filesystem::path& file);

}  // namespace tarnwick
