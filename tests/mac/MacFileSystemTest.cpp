#include "mac/MacFileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace tarnwick {
namespace {

using test::ScopedEnv;
using test::TempDir;

TEST(MacFileSystem, ResolvesMacPathsUnderTheRoot) {
    const struct {
        const char* root;  // nullptr: TARNWICK_ROOT unset
        const char* macPath;
        const char* resolved;
    } cases[] = {
        {"/mnt/mac", "/System/Library/CoreServices/XProtect.bundle", "/mnt/mac/System/Library/CoreServices/XProtect.bundle"},
        {"/mnt/mac", "//Library/Safari", "/mnt/mac/Library/Safari"},
        {"/mnt/mac", "Library/Safari", "/mnt/mac/Library/Safari"},
        {"/mnt/mac/", "/Library/Internet Plug-Ins/", "/mnt/mac/Library/Internet Plug-Ins/"},
        {"/mnt/mac", "/", "/mnt/mac/"},
        {nullptr, "/Library/Safari", "/Library/Safari"},
        {"", "/Library/Safari", "/Library/Safari"},
    };
    const char* previous = std::getenv("TARNWICK_ROOT");
    const std::string saved = previous ? previous : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.root ? c.root : "(unset)") + " " + c.macPath);
        if (c.root)
            setenv("TARNWICK_ROOT", c.root, 1);
        else
            unsetenv("TARNWICK_ROOT");
        EXPECT_EQ(macfs::resolve(c.macPath), std::filesystem::path(c.resolved));
    }
    if (previous)
        setenv("TARNWICK_ROOT", saved.c_str(), 1);
    else
        unsetenv("TARNWICK_ROOT");
}

TEST(MacFileSystem, HomeOverrideOnlyWhenSetAndNotEmpty) {
    {
        ScopedEnv home("TARNWICK_HOME", "/mnt/mac/Users/alice");
        EXPECT_EQ(macfs::homeOverride(), std::filesystem::path("/mnt/mac/Users/alice"));
    }
    ScopedEnv empty("TARNWICK_HOME", "");
    EXPECT_EQ(macfs::homeOverride(), std::nullopt);
}

// The Mac's links lead where they would on the Mac: an absolute link means the same path under
// the root, ".." stops at the root. Nothing outside the root is reached through them.
TEST(MacFileSystem, LinksLeadWhereTheyWouldOnTheMac) {
    TempDir outside;
    const auto secret = outside.write("secret.txt", "outside");
    const std::string climbOut = [&] {
        std::string up;
        for (int i = 0; i < 30; ++i) up += "../";
        return up + secret.relative_path().string();
    }();
    TempDir mac;
    mac.write("Library/real.txt", "inside");
    mac.write("Library/a/b/.keep", "");
    const struct {
        const char* link;  // under the root
        std::string target;
        std::optional<std::string> read;
    } cases[] = {
        {"abs-inside", "/Library/real.txt", "inside"},
        {"abs-outside", secret.string(), std::nullopt},
        {"Library/a/b/climb", "../../../../../../../../Library/real.txt", "inside"},
        {"Library/a/b/climb-out", climbOut, std::nullopt},
        {"chained", "/abs-inside", "inside"},
        {"chained-out", "/abs-outside", std::nullopt},
    };
    for (const auto& c : cases) std::filesystem::create_symlink(c.target, mac / c.link);
    std::filesystem::create_directory_symlink(outside.path(), mac / "Folder");
    ScopedEnv root("TARNWICK_ROOT", mac.path().string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(macfs::readFile(mac / c.link, 1024), c.read);
        EXPECT_EQ(macfs::isRegularFile(mac / c.link), c.read.has_value());
        // A reader that opens by name is handed a name that does not lead off the Mac either.
        std::ifstream byName(macfs::readablePath(mac / c.link));
        std::string text;
        std::getline(byName, text);
        EXPECT_EQ(text, c.read.value_or(""));
    }
    EXPECT_FALSE(macfs::isDirectory(mac / "Folder"));
    EXPECT_EQ(macfs::list(mac / "Folder"), std::nullopt);
    EXPECT_EQ(macfs::readFile(mac / "Folder/secret.txt", 1024), std::nullopt);
    // Paths outside the root are the user's own: read as they are.
    EXPECT_EQ(macfs::readFile(secret, 1024), "outside");
}

}  // namespace
}  // namespace tarnwick
