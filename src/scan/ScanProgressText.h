#pragma once
// The live progress line of a directory scan on a terminal: files, bytes, files per second and the
// folder being scanned, shortened in its middle so the line fits the terminal's width.
#include <cstdint>
#include <string>

namespace tarnwick {

// "1,234 files, 56.7 MB, 890 files/s, /usr/…/share/doc" within `width` columns (at least the
// figures, whatever the width). `seconds` is the time since the scan began.
std::string scanProgressText(int64_t files, int64_t bytes, double seconds, const std::string& folder, size_t width);

// A byte count for people: "512 B", "4.1 kB", "56.7 MB", "1.2 GB" (powers of 1000).
std::string byteCountText(int64_t bytes);

}  // namespace tarnwick
