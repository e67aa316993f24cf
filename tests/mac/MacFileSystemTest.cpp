#include "mac/MacFileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

}  // namespace
}  // namespace tarnwick
