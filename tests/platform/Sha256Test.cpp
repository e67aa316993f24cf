// SHA-256 of files against the standard's test vectors; what cannot be read as a file gives none.
#include "platform/Sha256.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tarnwick {
namespace {

TEST(Sha256, HashesAFileAndRefusesWhatIsNotOne) {
    test::TempDir dir;
    EXPECT_EQ(sha256OfFile(dir.write("abc", "abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256OfFile(dir.write("empty", "")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Larger than one read.
    EXPECT_EQ(sha256OfFile(dir.write("million", std::string(1000000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_FALSE(sha256OfFile(dir / "missing"));
    EXPECT_FALSE(sha256OfFile(dir.path()));
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(sha256OfFile(dir / "pipe"));  // answered at once, not held on the open
}

}  // namespace
}  // namespace tarnwick
