// A mapped file that another process cuts short: the lost pages read as zeros on the reading
// thread, which learns of it, and the process goes on.
#include "engine/MappedFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace tarnwick {
namespace {

using test::TempDir;

TEST(MappedFile, PagesLostWhileReadReadAsZerosAndAreTold) {
    TempDir dir;
    const size_t size = 64 << 10;
    const std::string path = dir.write("f.bin", std::string(size, 'x')).string();
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        const MappedFile whole(fd, size);
        ASSERT_TRUE(whole.mapped());
        whole.beginReading();
        EXPECT_EQ(whole.data()[size - 1], 'x');
        EXPECT_FALSE(whole.endReading()) << "nothing was lost";
    }
    const MappedFile file(fd, size);
    ASSERT_TRUE(file.mapped());
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
    MappedFile::prepare();
    file.beginReading();
    unsigned sum = 0;
    for (size_t i = 0; i < size; i += 4096) sum += file.data()[i];  // would be SIGBUS past the first page
    const unsigned char last = file.data()[size - 1];
    EXPECT_TRUE(file.endReading());
    EXPECT_EQ(sum, static_cast<unsigned>('x'));
    EXPECT_EQ(last, 0);
    ::close(fd);
}

TEST(MappedFile, AFileThatCannotBeMappedSaysSo) {
    TempDir dir;
    const std::string path = dir.write("empty", "").string();
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(MappedFile(fd, 0).mapped());
    EXPECT_FALSE(MappedFile(-1, 4096).mapped());
    ::close(fd);
}

}  // namespace
}  // namespace tarnwick
