#pragma once
// Bytes as lower-case hex digits, two a byte: how digests and byte prefixes are written as text.
#include <string>
#include <string_view>

namespace tarnwick {

std::string lowerHex(std::string_view bytes);

}  // namespace tarnwick
