/*
 * Checks how the current user's home is found. A non-empty TARNWICK_HOME wins. Otherwise, under a
 * non-empty TARNWICK_ROOT, the home is the Mac's only folder in Users/ as reported by
 * macUserFolders. Failing both, the user database decides. ScopedEnv sets each variable for the
 * rest of its block, and the cases lay fake Users/ trees in temporary folders.
 */
#include "mac/MacUsers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using test::ScopedEnv;
using test::TempDir;

TEST(MacUsers, RealHomeDirectoryHonoursTarnwickHome) {
    {
        ScopedEnv home("TARNWICK_HOME", "/mnt/mac/Users/alice");
        EXPECT_EQ(realHomeDirectoryForCurrentUser(), std::filesystem::path("/mnt/mac/Users/alice"));
        // The root is set after the home, to show the home still wins when both are present.
        ScopedEnv root("TARNWICK_ROOT", "/mnt/mac");
        EXPECT_EQ(realHomeDirectoryForCurrentUser(), std::filesystem::path("/mnt/mac/Users/alice"))
            << "TARNWICK_HOME names the home on a mounted Mac too";
    }
    // Neither set, or both empty: the user database, not $HOME.
    ScopedEnv empty("TARNWICK_HOME", "");
    // An empty root counts as unset, so the database answer below is reached.
    ScopedEnv noRoot("TARNWICK_ROOT", "");
    // HOME points elsewhere so that the expectation proves it is not consulted.
    ScopedEnv misleading("HOME", "/somewhere/else");
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(realHomeDirectoryForCurrentUser(), std::filesystem::path(user->pw_dir));
}

// On a Mac read under TARNWICK_ROOT, the home is the Mac's own user's, never the Linux account's.
TEST(MacUsers, RealHomeDirectoryOfAMountedMacIsItsOnlyUsersFolder) {
    const struct {
        const char* what;
        std::vector<std::string> folders;  // under Users/
        std::vector<std::string> files;    // under Users/
        // Expected in name order: the two-users case lays bob before alice, yet expects alice,
        // bob.
        std::vector<std::string> users;
        // A home only when exactly one user folder remains; none or several give nullopt.
        std::optional<std::string> home;
    } cases[] = {
        {"one user beside the system's folders", {"Shared", "Guest", ".localized.d", "alice"}, {".localized", "notes.txt"},
         {"alice"}, "alice"},
        {"no user", {"Shared", "Guest"}, {}, {}, std::nullopt},
        {"no Users folder at all", {}, {}, {}, std::nullopt},
        {"two users", {"bob", "Shared", "alice"}, {}, {"alice", "bob"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir mac;
        for (const auto& folder : c.folders) std::filesystem::create_directories(mac / ("Users/" + folder));
        // Plain files under Users/, such as .localized, are not counted as users.
        for (const auto& file : c.files) mac.write("Users/" + file, "");
        ScopedEnv root("TARNWICK_ROOT", mac.path().string());
        // Emptied so that only the root decides.
        ScopedEnv home("TARNWICK_HOME", "");
        EXPECT_EQ(macUserFolders(), c.users);
        const auto expected = c.home ? std::optional(mac / ("Users/" + *c.home)) : std::nullopt;
        EXPECT_EQ(realHomeDirectoryForCurrentUser(), expected);
    }
}

// A link under Users/ is no user's folder: following it could lead off the Mac being read.
TEST(MacUsers, ALinkUnderUsersIsNoUser) {
    TempDir mac;
    std::filesystem::create_directories(mac / "Users/alice");
    // A directory link pointing outside the temporary Mac; the expected list leaves it out.
    std::filesystem::create_directory_symlink("/root", mac / "Users/intruder");
    ScopedEnv root("TARNWICK_ROOT", mac.path().string());
    ScopedEnv home("TARNWICK_HOME", "");
    EXPECT_EQ(macUserFolders(), std::vector<std::string>{"alice"});
}

}  // namespace
}  // namespace tarnwick
