/*
 * Checks readPbzx against streams built by the test fixtures' pbzxOf, which takes chunk payloads
 * and a flag per chunk for xz-compressed or stored. A good stream reads back as its chunks joined
 * in order. Each kind of damage, truncation or oversized payload fails with one exact reason and
 * returns no data.
 */
#include "update/Pbzx.h"

#include "support/UpdateFixtures.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Writes w as eight big-endian bytes, most significant first, so word(1) is seven zero bytes
// followed by 0x01; hand-built streams use it for their numeric fields.
std::string word(uint64_t w) {
    std::string bytes(8, '\0');
    for (int i = 7; i >= 0; --i, w >>= 8) bytes[static_cast<size_t>(i)] = static_cast<char>(w & 0xFF);
    return bytes;
}

TEST(Pbzx, ReadsCompressedAndStoredChunksInOrder) {
    // 100000 identical bytes compress well, so this chunk really goes through xz and is not a
    // stored copy.
    const std::string first(100000, 'a');
    const std::string second = "stored as it is";
    const auto read = readPbzx(test::pbzxOf({first, second, first}, {true, false, true}), 1 << 20);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.data, first + second + first);
    EXPECT_EQ(readPbzx("pbzx" + word(0), 10).data, "") << "a header that announces no chunk";
}

TEST(Pbzx, DamagedStreamsFailWithAReason) {
    const std::string good = test::pbzxOf({std::string(5000, 'x'), "tail"}, {true, false});
    std::string flipped = good;
    flipped[40] = static_cast<char>(flipped[40] ^ 0x55);  // inside the xz stream
    // The limit cases bracket the good payload of 5004 bytes, 5000 'x' then "tail": 4000 is
    // already exceeded inside the compressed chunk, while 5002 passes its 5000 bytes and is
    // exceeded only by the stored chunk. The all-ones stored length must give the same
    // past-the-end reason as a truncated chunk, so that adding it to the read position cannot wrap
    // around and look in bounds.
    const struct {
        const char* what;
        std::string bytes;
        size_t limit;
        std::string error;
    } cases[] = {
        {"no magic", "pbzy" + good.substr(4), 1 << 20, "pbzx: no pbzx magic"},
        {"cut in the header", good.substr(0, 9), 1 << 20, "pbzx: cut short in its header"},
        {"cut in a chunk header", good.substr(0, 20), 1 << 20, "pbzx: cut short in a chunk header"},
        {"cut in a chunk", good.substr(0, good.size() - 1), 1 << 20, "pbzx: a chunk runs past the end"},
        {"stored length near 2^64", "pbzx" + word(1 << 24) + word(4) + word(~uint64_t{0}) + "abcd", 1 << 20,
         "pbzx: a chunk runs past the end"},
        {"bytes after the last chunk", good + "x", 1 << 20, "pbzx: bytes after the last chunk"},
        {"damaged xz", flipped, 1 << 20, "pbzx: an xz chunk is damaged"},
        {"past the limit, compressed", good, 4000, "pbzx: the payload is larger than 4000 bytes"},
        {"past the limit, stored", good, 5002, "pbzx: the payload is larger than 5002 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readPbzx(c.bytes, c.limit);
        EXPECT_EQ(read.error, c.error);
        // Every failure, however many chunks decoded before it, returns empty data.
        EXPECT_EQ(read.data, "");
    }
}

}  // namespace
}  // namespace tarnwick
