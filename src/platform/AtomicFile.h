#pragma once
// Writing a file whole or not at all.
#include <filesystem>
#include <string_view>

namespace tarnwick {

// Writes `bytes` to a new file beside `file` and renames it into place, so that a reader sees the
// old contents or the new, never a part, and a link standing at `file` is replaced, not written
// through. Creates the folder when it is missing. Answers whether the file now holds the bytes.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace tarnwick
