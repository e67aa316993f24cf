// Targets turned away before a scan starts, each with its reason, and those let through.
#include "scan/ScanTarget.h"

#include "support/TestSupport.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

TEST(ScanTarget, RefusesWhatCannotBeScannedAndSaysWhy) {
    test::TempDir dir;
    const fs::path file = dir.write("f.txt", "x");
    // The folder sits beside the file, so every case path below lies inside the temporary
    // directory.
    const fs::path folder = file.parent_path() / "folder";
    fs::create_directories(folder);
    // A link to an existing file should be accepted like the file. The dangling link points at a
    // name that is never created, so it is refused as missing.
    fs::create_symlink(file, dir / "link");
    fs::create_symlink(dir / "gone", dir / "dangling");
    // The named pipe covers the case that is neither file nor folder. ASSERT stops the test if the
    // pipe cannot be made, because that case would otherwise check a missing path.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        // std::nullopt means the target is accepted, and a string is the exact refusal expected. A
        // path that runs through a regular file (file/below) also counts as missing.
        std::optional<std::string> reason;
    } cases[] = {
        {file.string(), std::nullopt},
        {folder.string(), std::nullopt},
        {(dir / "link").string(), std::nullopt},
        {"", "No file or folder given"},
        {(dir / "missing").string(), "There is no file or folder at this path"},
        {(file / "below").string(), "There is no file or folder at this path"},
        {(dir / "dangling").string(), "There is no file or folder at this path"},
        {(dir / "pipe").string(), "This is neither a file nor a folder (a device, pipe or socket)"},
        {"/dev/null", "This is neither a file nor a folder (a device, pipe or socket)"},
    };
    for (const Case& c : cases) EXPECT_EQ(scanTargetRefusal(c.path), c.reason) << c.path;
}

TEST(ScanTarget, RefusesAFileOrFolderItsUserCannotRead) {
    test::TempDir dir;
    const fs::path file = dir.write("closed.txt", "x");
    const fs::path folder = dir / "closed";
    fs::create_directories(folder);
    ::chmod(file.c_str(), 0);
    ::chmod(folder.c_str(), 0);
    test::openUp(dir.path().string());
    // Both answers are joined with '|', and '-' stands for an acceptance, so one comparison checks
    // file and folder. Mode 0 only stops users without root's override, which is why the check
    // runs unprivileged.
    const std::optional<std::string> answer = test::runUnprivileged([&] {
        return scanTargetRefusal(file.string()).value_or("-") + "|" + scanTargetRefusal(folder.string()).value_or("-");
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, "This file cannot be read: Permission denied|This folder cannot be read: Permission denied");
}

}  // namespace
}  // namespace tarnwick
