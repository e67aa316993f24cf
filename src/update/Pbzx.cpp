/*
 * Decodes a pbzx stream into one buffer. After the magic and the first flags word, each chunk
 * brings its own flags word, which decides whether another chunk follows, and then its stored
 * length. A chunk that starts with xz's magic is decoded through liblzma, and any other chunk is
 * copied as it is. The size limit applies to the running total across all chunks. Every failure
 * goes through one lambda, which empties the data and prefixes the reason with "pbzx: ".
 */
#include "update/Pbzx.h"

#include <lzma.h>

#include <cstdint>

namespace tarnwick {
namespace {

constexpr std::string_view magic = "pbzx";
constexpr std::string_view xzMagic{"\xFD" "7zXZ\0", 6};
constexpr uint64_t moreChunks = uint64_t{1} << 24;
// What one xz chunk's decoder may use: real chunks are 16 MiB of output, made at preset 6.
constexpr uint64_t xzMemoryLimit = 256u * 1024 * 1024;

// Reads a big-endian 64-bit word at `at`; false when the bytes end first.
bool readWord(std::string_view bytes, size_t& at, uint64_t& word) {
    // `at` never passes the end, because it only advances after a check like this one, so the
    // subtraction cannot wrap. With 12 bytes and `at` at 4, exactly 8 remain and the word is read.
    if (bytes.size() - at < 8) return false;
    word = 0;
    for (int i = 0; i < 8; ++i) word = (word << 8) | static_cast<unsigned char>(bytes[at + i]);
    at += 8;
    return true;
}

// Appends the decoded xz stream to `out`; answers an error text, empty on success.
std::string appendXz(std::string_view chunk, std::string& out, size_t limit) {
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&stream, xzMemoryLimit, 0) != LZMA_OK) return "the xz decoder could not start";
    stream.next_in = reinterpret_cast<const uint8_t*>(chunk.data());
    stream.avail_in = chunk.size();
    uint8_t buffer[1 << 16];
    std::string error;
    for (;;) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        // The whole chunk is given as input at once, so LZMA_FINISH is passed on every call. The
        // loop drains output 64 KiB at a time until the stream ends or an error comes.
        const lzma_ret rc = lzma_code(&stream, LZMA_FINISH);
        const size_t produced = sizeof buffer - stream.avail_out;
        // `out` already holds the earlier chunks' bytes, so this check bounds the total and not
        // just this chunk. It runs before appending, so `out` never grows past `limit`.
        if (out.size() + produced > limit) {
            error = "the payload is larger than " + std::to_string(limit) + " bytes";
            break;
        }
        out.append(reinterpret_cast<const char*>(buffer), produced);
        if (rc == LZMA_STREAM_END) {
            if (stream.avail_in != 0) error = "bytes after an xz stream in a chunk";
            break;
        }
        if (rc != LZMA_OK) {
            error = rc == LZMA_MEMLIMIT_ERROR ? "an xz chunk needs too much memory" : "an xz chunk is damaged";
            break;
        }
    }
    // Runs on every way out of the loop, so the decoder's memory is released on errors too.
    lzma_end(&stream);
    return error;
}

}  // namespace

bool isPbzx(std::string_view bytes) { return bytes.starts_with(magic); }

PbzxResult readPbzx(std::string_view bytes, size_t limit) {
    PbzxResult result;
    const auto fail = [&result](std::string why) {
        result.data.clear();
        result.error = "pbzx: " + std::move(why);
        // Moves the result out, so the caller gets the cleared data together with the error.
        return std::move(result);
    };
    if (!isPbzx(bytes)) return fail("no pbzx magic");
    size_t at = magic.size();
    uint64_t flags = 0;
    if (!readWord(bytes, at, flags)) return fail("cut short in its header");
    // Each chunk header overwrites `flags`, so the chunk just read decides whether the loop goes
    // on.
    while (flags & moreChunks) {
        uint64_t stored = 0;
        if (!readWord(bytes, at, flags) || !readWord(bytes, at, stored)) return fail("cut short in a chunk header");
        // This compares against the bytes that remain rather than computing `at + stored`, so a
        // huge stored length cannot overflow.
        if (stored > bytes.size() - at) return fail("a chunk runs past the end");
        const std::string_view chunk = bytes.substr(at, static_cast<size_t>(stored));
        at += static_cast<size_t>(stored);
        if (chunk.starts_with(xzMagic)) {
            if (auto error = appendXz(chunk, result.data, limit); !error.empty()) return fail(std::move(error));
        } else {
            // The subtraction cannot wrap, because earlier appends keep `result.data` at or below
            // `limit`.
            if (chunk.size() > limit - result.data.size())
                return fail("the payload is larger than " + std::to_string(limit) + " bytes");
            result.data.append(chunk);
        }
    }
    // The stream must end exactly after the chunk whose flags lack bit 24; trailing bytes fail the
    // whole read.
    if (at != bytes.size()) return fail("bytes after the last chunk");
    return result;
}

}  // namespace tarnwick
