/*
 * Checks that resources are found from the running test executable's own path and not from the
 * working directory. The resource folder is the executable's grandparent folder joined with
 * share/tarnwick. Lookups by name and extension answer a path or contents only for files that
 * exist there. The second test plants decoys in the working directory and in a share/tarnwick
 * below it, and the real copy must still be read.
 */
#include "platform/Resources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tarnwick {
namespace {

using test::ScopedEnv;
using test::TempDir;

TEST(Resources, FoundBesideTheRunningExecutable) {
    const auto exe = resources::executablePath();
    EXPECT_TRUE(exe.is_absolute());
    EXPECT_EQ(exe.filename(), "tarnwick_tests");
    EXPECT_EQ(resources::resourceDirectory(), exe.parent_path().parent_path() / "share" / "tarnwick");

    // The build copies the shipped data there, as installation does.
    const auto plugins = resources::path("Plugins", "json");
    ASSERT_TRUE(plugins.has_value());
    EXPECT_EQ(*plugins, resources::resourceDirectory() / "Plugins.json");
    const auto text = resources::read("Plugins", "json");
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("com.apple.java.JavaAppletPlugin"), std::string::npos);

    EXPECT_EQ(resources::path("NoSuchResource", "json"), std::nullopt);
    EXPECT_EQ(resources::read("NoSuchResource", "json"), std::nullopt);
    EXPECT_EQ(resources::path("", ""), std::nullopt) << "the folder itself is no resource";
    EXPECT_EQ(resources::image("no-such-image"), std::nullopt);
}

TEST(Resources, DoNotDependOnTheWorkingDirectory) {
    TempDir dir;
    dir.write("share/tarnwick/Plugins.json", "decoy");
    dir.write("Plugins.json", "decoy");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const auto text = resources::read("Plugins", "json");
    // The old working directory is restored before any assertion, so a failing ASSERT cannot leave
    // later tests running inside the temporary folder.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(*text, "decoy");
}

}  // namespace
}  // namespace tarnwick
