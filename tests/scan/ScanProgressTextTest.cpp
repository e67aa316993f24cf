/*
 * Checks the scan-progress text helpers. Byte counts are shown in decimal units with one decimal
 * place, and negative counts read as zero. A progress line of file count, bytes, rate and folder
 * is fitted to a given width.
 */
#include "scan/ScanProgressText.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(ScanProgressText, ByteCounts) {
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {{0, "0 B"}, {999, "999 B"}, {1000, "1.0 kB"}, {56'700'000, "56.7 MB"},
                 {999'960, "1.0 MB"}, {1'234'000'000'000, "1.2 TB"}, {-5, "0 B"}};
    // 999,960 bytes shows as 1.0 MB rather than 1000.0 kB, so the unit is chosen after rounding.
    for (const auto& c : cases) EXPECT_EQ(byteCountText(c.bytes), c.text) << c.bytes;
}

TEST(ScanProgressText, FitsTheWidthShorteningTheFolderInItsMiddle) {
    const struct {
        const char* what;
        std::string folder;
        size_t width;
        std::string line;
    } cases[] = {
        {"room for all", "/usr/share/doc", 80, "12,345 files, 56.7 MB, 6172 files/s, /usr/share/doc"},
        {"middle shortened", "/usr/share/doc/some-package/examples/deep", 60,
         "12,345 files, 56.7 MB, 6172 files/s, /usr/sh…e/examples/deep"},
        {"too narrow for a folder", "/usr/share/doc", 30, "12,345 files, 56.7 MB, 6172 files/s"},
        {"no folder", "", 80, "12,345 files, 56.7 MB, 6172 files/s"},
        {"control characters", "/tmp/a\nb\x1b", 80, "12,345 files, 56.7 MB, 6172 files/s, /tmp/a?b?"},
        {"cut between characters, not inside one", "/ééééééééééééééééééééééé/ü", 55,
         "12,345 files, 56.7 MB, 6172 files/s, /éééé…éééééééééé/ü"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 12345 files in 2.0 seconds is 6172.5, shown as 6172 files/s. A folder with no room is
        // left out, and one that fits in part keeps its start and end around an ellipsis, cut only
        // between UTF-8 characters.
        const std::string line = scanProgressText(12345, 56'700'000, 2.0, c.folder, c.width);
        EXPECT_EQ(line, c.line);
    }
}

}  // namespace
}  // namespace tarnwick
