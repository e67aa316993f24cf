// libFuzzer target for the pbzx reader, the framing around installer payloads: whatever the bytes,
// reading must end without a crash or a hang, give either data or an error, never both, and never
// more data than the limit.
#include "update/Pbzx.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t limit = 1u << 20;
    const auto read = tarnwick::readPbzx(std::string_view(reinterpret_cast<const char*>(data), size), limit);
    if (read.data.size() > limit || (!read.error.empty() && !read.data.empty())) std::abort();
    return 0;
}
