// libFuzzer target for the reader of the enrichment server's answers: the input is an answer's
// body. Parsing must end without a crash, a hang or memory out of all proportion, and the
// forgiving look-ups the enrichment makes must answer for any value they meet.
#include "platform/LenientJson.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarnwick;
    const auto document = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document || !document->is_object()) return 0;
    for (const auto& [name, entry] : document->items()) {
        (void)json::text(entry, {"Description"});
        (void)json::text(entry, {"Date"});
        (void)json::integer(entry, {"Version"});
        (void)json::text(json::at(entry, {"Info", "Name"}));
    }
    return 0;
}
