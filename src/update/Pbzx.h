#pragma once
// Apple's pbzx stream, the framing around the Payload of newer installer packages: the magic
// "pbzx", an 8-byte big-endian flags word, then, while the last flags word has bit 24 set, a chunk:
// its flags word (the chunk's uncompressed length; bit 24 set when another chunk follows), its
// 8-byte big-endian stored length and that many bytes, an xz stream, or the bytes as they are when
// they do not start with xz's magic.
#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick {

// Whether the bytes begin with the pbzx magic.
bool isPbzx(std::string_view bytes);

struct PbzxResult {
    std::string data;   // the chunks' bytes, one after the other
    std::string error;  // empty when the whole stream was read
};

// Reads a whole pbzx stream. A stream that is cut short, carries bytes after its last chunk, holds
// an xz stream that does not decode, or decodes past `limit` bytes, fails with a reason.
PbzxResult readPbzx(std::string_view bytes, size_t limit);

}  // namespace tarnwick
