// libFuzzer target for the property-list reader, built twice: as XML (the input as it is) and as
// binary (the input after the "bplist00" header, so every run reaches the binary reader). Whatever
// the bytes, reading must end without a crash, a hang or memory out of all proportion, and a list
// that is read must write back out and read again.
#include "platform/PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarnwick;
#ifdef TARNWICK_FUZZ_BINARY
    const std::string bytes = "bplist00" + std::string(reinterpret_cast<const char*>(data), size);
#else
    const std::string bytes(reinterpret_cast<const char*>(data), size);
#endif
    const auto value = plist::parse(bytes);
    if (value && !plist::parse(plist::toBinary(*value))) std::abort();
    return 0;
}
