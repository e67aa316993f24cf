#pragma once
// Base64 (RFC 4648, with padding), for bytes that must travel in text.
#include <string>
#include <string_view>

namespace tarnwick::base64 {

std::string encode(std::string_view bytes);

}  // namespace tarnwick::base64
