/*
 * Tests the command-line runner's pure helpers and one bounded run. It checks option recognition,
 * one-letter option codes, which argument lists the runner takes, strict decimal parsing of
 * offered versions, and usage text that names the program by its last path component. It also
 * checks that a version check against a catalog that hangs gives up at the given bound. That last
 * test points the model at fixtures through environment variables, and it waits for the model's
 * background work to end before deleting it.
 */
#include "app/CommandLineRunner.h"

#include "app/TarnwickModel.h"
#include "support/TestSupport.h"
#include "support/UpdateFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

namespace tarnwick {
namespace {

using test::ScopedEnv;

// Only the exact spellings count. Changed letter case, combined short flags, prefixes, a trailing
// space, a missing dash and an empty argument all come back as unknown.
TEST(CommandLineRunner, OptionsAreWholeCaseSensitiveArguments) {
    const struct {
        const char* argument;
        OptionType option;
    } cases[] = {
        {"-g", OptionType::versions},      {"--getVersions", OptionType::versions}, {"-f", OptionType::update},
        {"--forceUpdate", OptionType::update}, {"-h", OptionType::help},          {"--help", OptionType::help},
        {"-G", OptionType::unknown},       {"--getversions", OptionType::unknown},  {"-gf", OptionType::unknown},
        {"--get", OptionType::unknown},    {"-g ", OptionType::unknown},            {"g", OptionType::unknown},
        {"-x", OptionType::unknown},       {"", OptionType::unknown},               {"-psn_0_12345", OptionType::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(optionType(c.argument), c.option);
    }
    // Each known option has a one-letter code; only unknown is spelled out.
    EXPECT_EQ(text(OptionType::versions), "v");
    EXPECT_EQ(text(OptionType::update), "u");
    EXPECT_EQ(text(OptionType::help), "h");
    EXPECT_EQ(text(OptionType::unknown), "unknown");

    using Args = std::vector<std::string>;
    // The runner takes a list only when exactly one argument follows the program name and that
    // argument is a known option. No option, two options, an unknown option and an empty list are
    // all left alone.
    EXPECT_TRUE(CommandLineRunner::handles(Args{"tarnwick", "-f"}));
    EXPECT_FALSE(CommandLineRunner::handles(Args{"tarnwick"}));
    EXPECT_FALSE(CommandLineRunner::handles(Args{"tarnwick", "-g", "-h"}));
    EXPECT_FALSE(CommandLineRunner::handles(Args{"tarnwick", "-x"}));
    EXPECT_FALSE(CommandLineRunner::handles(Args{}));
}

// One leading sign and leading zeros are allowed. Whitespace, fractions, hex, a bare or doubled
// sign, trailing letters, and anything past INT64_MAX (…807 parses, …808 does not) give nullopt.
TEST(CommandLineRunner, OfferedVersionsAreDecimalIntegersOnly) {
    const struct {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        {"2166", 2166}, {"0", 0}, {"-5", -5}, {"+7", 7}, {"007", 7}, {"9223372036854775807", INT64_MAX},
        {"", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {"+-1", std::nullopt}, {"21.66", std::nullopt},
        {" 2166", std::nullopt}, {"2166 ", std::nullopt}, {"0x10", std::nullopt}, {"9223372036854775808", std::nullopt},
        {"2166a", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDecimalInteger(c.text), c.value);
    }
}

TEST(CommandLineRunner, UsageNamesTheProgramByItsLastPathComponent) {
    EXPECT_EQ(usageText("/opt/tarnwick/bin/tarnwick"),
              "\nUsage: tarnwick [options]\n"
              "Options:\n"
              "-g, --getVersions    Get the currently installed and available XProtect Versions\n"
              "-f, --forceUpdate    Force an update to the latest available version\n"
              "-h, --help           Show this help message and exit\n\n");
    EXPECT_EQ(lastPathComponent("tarnwick"), "tarnwick");
    // A trailing slash is dropped before the last component is taken. A lone "/" and the empty
    // string come back as they are.
    EXPECT_EQ(lastPathComponent("./build/bin/tarnwick/"), "tarnwick");
    EXPECT_EQ(lastPathComponent("/"), "/");
    EXPECT_EQ(lastPathComponent(""), "");
}

// A catalog that never answers within the bound: the runner gives up at the bound, says which
// step it was waiting for, prints nothing on standard output and ends with status 1.
TEST(CommandLineRunner, VersionCheckThatNeverEndsIsBounded) {
    std::atomic<bool> release{false};
    test::LoopbackServer server;
    // The handler holds the request for up to 1000 × 10 ms = 10 s, or until release is set. The
    // server therefore stays silent well past the 400 ms bound.
    server.server().Get("/hang.sucatalog.gz", [&release](const httplib::Request&, httplib::Response& r) {
        for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        r.set_content("not a catalog", "text/plain");
    });
    server.start();
    test::FixtureMac mac(2158);
    ScopedEnv root("TARNWICK_ROOT", mac.root().string());
    ScopedEnv home("TARNWICK_HOME", (mac.root() / "Users/u").string());
    ScopedEnv enrich("TARNWICK_ENRICH_URL", test::refusedURL());
    ScopedEnv catalog("TARNWICK_CATALOG_URL", server.url("/hang.sucatalog.gz"));
    // The model is on the heap so that it can outlive the runner's call. It is deleted only after
    // the check and both enrichments have ended.
    auto* model = new TarnwickModel;

    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    const int status = CommandLineRunner().run({"/usr/local/bin/tarnwick", "-g"}, *model, out, err,
                                               std::chrono::milliseconds(400));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "tarnwick: XProtect version check failed: no answer within 0.4 s\n");
    // The run must last at least the bound and end well before the handler's 10 s. This shows that
    // the runner returned on the bound and not on the answer.
    EXPECT_GE(waited, std::chrono::milliseconds(400));
    EXPECT_LT(waited, std::chrono::seconds(5));

    // Releasing the handler lets the abandoned check end, so the wait below can finish.
    release = true;
    ASSERT_TRUE(test::runMainUntil([&] {
        return model->_update.checkProgress().ended && model->_plugins.pendingEnrichments() == 0 &&
               model->_extensions.pendingEnrichments() == 0;
    }));
    // Work already queued for the main thread may still touch the model, so it is run before the
    // delete.
    test::drainMainQueue();
    delete model;
}

}  // namespace
}  // namespace tarnwick
