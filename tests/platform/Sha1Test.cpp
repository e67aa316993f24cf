/*
 * Checks the incremental Sha1 hasher against known digests, with each input fed in several piece
 * sizes, and checks the file helper on a written file and on a missing one.
 */
#include "platform/Sha1.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Makes consecutive updates of at most piece bytes each: three bytes with piece 63 make one
// update, and empty input makes none, so that digest comes from finishing alone.
std::string sha1(const std::string& bytes, size_t piece) {
    Sha1 sha;
    for (size_t at = 0; at < bytes.size(); at += piece) sha.update(std::string_view(bytes).substr(at, piece));
    return sha.hexDigest();
}

// FIPS 180's examples, fed whole and in odd pieces, across the block and padding boundaries.
TEST(Sha1, KnownDigests) {
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 20));
        // Pieces of 63 and 65 bytes straddle the 64-byte block, while 1,000,000 passes every input
        // in a single call.
        for (size_t piece : {size_t{1000000}, size_t{1}, size_t{63}, size_t{65}}) EXPECT_EQ(sha1(c.bytes, piece), c.digest);
    }
    test::TempDir dir;
    EXPECT_EQ(sha1OfFile(dir.write("abc", "abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_FALSE(sha1OfFile(dir / "missing"));
}

}  // namespace
}  // namespace tarnwick
