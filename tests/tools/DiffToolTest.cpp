// End-to-end: the built `tarnwick-diff` on two small releases of our own.
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

using test::ProgramRun;
using test::TempDir;
using Dict = PlistValue::Dictionary;
using Array = PlistValue::Array;
using Json = nlohmann::json;

// The two places a release's Resources folder sits under a Mac root: the classic one, and the one
// FindsTheBundleFromEachFormOfPath labels the macOS 10.15 place. Given only the root, the tool is
// expected to find either one and report the Resources folder, not the root, as the side's "path".
const std::string classicResources = "System/Library/CoreServices/XProtect.bundle/Contents/Resources";
const std::string modernResources = "Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Resources";

// The OLD rules. Against newRules, Kept stays, Removed goes, Added is new, and Changed gets
// another $text value and `or` in place of `and`. So each rule list in the expectations holds
// exactly one name. Kept is written on one line here and spread over several in newRules, yet it
// is never listed as changed.
const std::string oldRules = R"(rule Kept { strings: $a = "kept" condition: $a }
rule Removed { condition: filesize == 0 }
rule Changed : adware
{
    meta:
        description = "OSX.Changed"
    strings:
        $magic = { 4D 5A ?? 90 }
        $text = "old text"
    condition:
        $magic at 0 and $text
}
)";

// Kept is laid out anew, which is no change; Changed has another string and condition.
const std::string newRules = R"(rule Kept
{
    strings: $a = "kept"   // the same rule
    condition: $a
}
rule Changed : adware
{
    meta:
        description = "OSX.Changed"
    strings:
        $magic = { 4D 5A ?? 90 }
        $text = "new text"
    condition:
        $magic at 0 or $text
}
rule Added { condition: filesize < 10 }
)";

// One PlugInBlacklist entry, spelled as the meta plist spells its keys. The JSON expectations read
// them back as MinimumPluginBundleVersion and PluginUpdateAvailable, with a lower-case "in", so
// the output keys are not the plist keys.
Dict plugin(const std::string& minimum, bool update) {
    return Dict{{"MinimumPlugInBundleVersion", minimum}, {"PlugInUpdateAvailable", update}};
}

// One ExtensionBlacklist entry. The plist key "Developer Identifier" has a space, and the JSON
// output is expected to call it DeveloperIdentifier.
Dict extension(const std::string& id, const std::string& developer) {
    return Dict{{"CFBundleIdentifier", id}, {"Developer Identifier", developer}};
}

// Builds a whole meta plist. Plug-ins go under PlugInBlacklist's "10" key, extensions under
// ExtensionBlacklist/Extensions and check IDs under GKChecks/CodeSignatureIDs. Version is stored
// as a real, yet the expectations compare it with the integers 2158 and 2159.
Dict meta(int64_t version, Dict plugins, Array extensions, Array checks, const std::string& java = "1.6.0_45-b06") {
    return Dict{{"Version", static_cast<double>(version)},  // a real, as Apple writes it
                {"JavaWebComponentVersionMinimum", java},
                {"PlugInBlacklist", Dict{{"10", std::move(plugins)}}},
                {"ExtensionBlacklist", Dict{{"Extensions", std::move(extensions)}}},
                {"GKChecks", Dict{{"CodeSignatureIDs", std::move(checks)}}}};
}

// Between oldMeta and newMeta: com.example.kept is unchanged; raised goes from minimum 2.0 to 2.5;
// added is new; the extension com.example.gone is dropped; com.example.Dropper joins the checks.
// Each of these differences appears exactly once in the expectations, and the unchanged entries
// appear nowhere.
const Dict oldMeta = meta(2158, {{"com.example.kept", plugin("1.0", true)}, {"com.example.raised", plugin("2.0", false)}},
                          {extension("com.example.ext", "DEV1"), extension("com.example.gone", "DEV2")},
                          {"com.example.Updater"});
const Dict newMeta = meta(2159,
                          {{"com.example.kept", plugin("1.0", true)},
                           {"com.example.raised", plugin("2.5", false)},
                           {"com.example.added", plugin("3.0", true)}},
                          {extension("com.example.ext", "DEV1")}, {"com.example.Updater", "com.example.Dropper"});

// Writes a release's two files into `resources` under the folder; answers the resources folder.
std::filesystem::path writeRelease(const TempDir& dir, const std::string& resources, const std::string& rules,
                                   const Dict& metaPlist) {
    // Both paths are relative to the TempDir. The folder returned is the one the tool is expected
    // to report as a side's "path".
    dir.write(resources + "/XProtect.yara", rules);
    dir.writeXmlPlist(resources + "/XProtect.meta.plist", metaPlist);
    return dir / resources;
}

// Runs the built tarnwick-diff with exactly these arguments. The tests read the exit status,
// stdout and stderr from the ProgramRun it returns.
ProgramRun diffTool(const std::vector<std::string>& arguments) {
    return test::runProgram(test::builtProgram("tarnwick-diff"), arguments);
}

// The two fixture releases: OLD as a Mac root, NEW as a bundle folder.
struct Releases {
    // Member order matters here. dir is declared first, so it exists before the path initializers
    // below use it. The last two initializers write the files as a side effect, so constructing a
    // Releases creates both releases on disk.
    TempDir dir;
    // OLD is given as the Mac root above classicResources, and NEW as the bundle folder above
    // Contents/Resources. The tool must resolve both down to oldResources and newResources.
    std::filesystem::path oldRoot = dir / "old-mac";
    std::filesystem::path newBundle = dir / "new/XProtect.bundle";
    std::filesystem::path oldResources = writeRelease(dir, "old-mac/" + classicResources, oldRules, oldMeta);
    std::filesystem::path newResources = writeRelease(dir, "new/XProtect.bundle/Contents/Resources", newRules, newMeta);
};

// The rule text the tool is expected to report, in its own layout rather than the source's. The
// hex string loses its spaces, and the header, description, string and condition lines each end in
// a space.
const std::string changedOld =
    "rule Changed : adware \n{\n    meta:\n        description = \"OSX.Changed\" \n    strings:\n"
    "        $magic = {4D5A??90} \n        $text = \"old text\" \n    condition:\n        $magic at 0 and $text \n}";
const std::string changedNew =
    "rule Changed : adware \n{\n    meta:\n        description = \"OSX.Changed\" \n    strings:\n"
    "        $magic = {4D5A??90} \n        $text = \"new text\" \n    condition:\n        $magic at 0 or $text \n}";

// JSON is the output when no flag is given. The whole document is compared, so empty sub-lists
// must be present as [], and no unexpected key may appear; for example, there is no javaMinimum
// while both minimums are equal.
TEST(DiffTool, ListsExactlyWhatChangedAsJson) {
    Releases releases;
    const ProgramRun run = diffTool({releases.oldRoot.string(), releases.newBundle.string()});
    // ASSERT rather than EXPECT, so a failed run stops here and never reaches Json::parse on an
    // empty stdout, which would throw.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Json expected = {
        {"old", {{"path", releases.oldResources.string()}, {"version", 2158}}},
        {"new", {{"path", releases.newResources.string()}, {"version", 2159}}},
        {"rules",
         {{"added", {"Added"}},
          {"removed", {"Removed"}},
          {"changed", {{{"name", "Changed"}, {"old", changedOld}, {"new", changedNew}}}}}},
        {"plugins",
         {{"added",
           {{{"plugin_id", "com.example.added"}, {"MinimumPluginBundleVersion", "3.0"}, {"PluginUpdateAvailable", true}}}},
          {"removed", Json::array()},
          {"changed",
           {{{"old",
              {{"plugin_id", "com.example.raised"},
               {"MinimumPluginBundleVersion", "2.0"},
               {"PluginUpdateAvailable", false}}},
             {"new",
              {{"plugin_id", "com.example.raised"},
               {"MinimumPluginBundleVersion", "2.5"},
               {"PluginUpdateAvailable", false}}}}}}}},
        {"extensions",
         {{"added", Json::array()},
          {"removed", {{{"CFBundleIdentifier", "com.example.gone"}, {"DeveloperIdentifier", "DEV2"}}}},
          {"changed", Json::array()}}},
        {"gkChecks", {{"added", {"com.example.Dropper"}}, {"removed", Json::array()}}},
    };
    // Comparing parsed values ignores key order and whitespace in the output, but not extra or
    // missing keys.
    EXPECT_EQ(Json::parse(run.out), expected) << run.out;
}

TEST(DiffTool, TextIsAChangeLogWithADiffOfEachChangedRule) {
    Releases releases;
    const ProgramRun run = diffTool({releases.oldRoot.string(), releases.newBundle.string(), "--text"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "XProtect 2158 -> 2159\n"
                       "old: " + releases.oldResources.string() + "\n"
                       "new: " + releases.newResources.string() + "\n"
                       "\n"
                       "Rules: 1 added, 1 removed, 1 changed\n"
                       "+ Added\n"
                       "- Removed\n"
                       "~ Changed\n"
                       "--- old/Changed\n"
                       "+++ new/Changed\n"
                       "@@ -4,7 +4,7 @@\n"
                       "         description = \"OSX.Changed\" \n"
                       "     strings:\n"
                       "         $magic = {4D5A??90} \n"
                       "-        $text = \"old text\" \n"
                       "+        $text = \"new text\" \n"
                       "     condition:\n"
                       "-        $magic at 0 and $text \n"
                       "+        $magic at 0 or $text \n"
                       " }\n"
                       "\n"
                       "Plug-ins: 1 added, 1 changed\n"
                       "+ com.example.added (minimum 3.0, update available)\n"
                       "~ com.example.raised: minimum 2.0 -> 2.5\n"
                       "\n"
                       "Extensions: 1 removed\n"
                       "- com.example.gone (developer DEV2)\n"
                       "\n"
                       "Gatekeeper checks: 1 added\n"
                       "+ com.example.Dropper\n");
}

// Each form of path is written into its own folder, so a release from one case cannot be found by
// another. Every case diffs against the same reference.
TEST(DiffTool, FindsTheBundleFromEachFormOfPath) {
    TempDir dir;
    const struct {
        const char* what;
        std::string given;      // relative to the folder
        std::string resources;  // where the files are written
    } cases[] = {
        {"a Mac root, classic place", "mac1", "mac1/" + classicResources},
        {"a Mac root, macOS 10.15 place", "mac2", "mac2/" + modernResources},
        {"a bundle folder", "copy/XProtect.bundle", "copy/XProtect.bundle/Contents/Resources"},
        {"a Resources folder", "flat", "flat"},
    };
    // The reference holds the NEW release, so every case is expected to report Removed as removed.
    const auto reference = writeRelease(dir, "reference", newRules, newMeta);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeRelease(dir, c.resources, oldRules, oldMeta);
        const ProgramRun run = diffTool({(dir / c.given).string(), reference.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const Json out = Json::parse(run.out);
        // The reported path is the Resources folder the files were written to, whatever form of
        // path was given.
        EXPECT_EQ(out.at("old").at("path"), (dir / c.resources).string());
        EXPECT_EQ(out.at("old").at("version"), 2158);
        EXPECT_EQ(out.at("rules").at("removed"), Json::array({"Removed"}));
    }
}

// Each failing side is expected to end the run with status 2, an empty stdout, and exactly one
// stderr line that names the side (old or new), the path at fault and the reason.
TEST(DiffTool, ASideThatCannotBeReadIsNamedAndEndsWithTwo) {
    TempDir dir;
    const auto good = writeRelease(dir, "good", oldRules, oldMeta);
    const auto invalid = writeRelease(dir, "invalid", "rule Broken { condition: $nothing }\n", oldMeta);
    const auto junkMeta = writeRelease(dir, "junk-meta", oldRules, oldMeta);
    // This overwrites the plist after writeRelease, which keeps a valid rule file beside it. That
    // makes the meta plist the only fault on this side; array-meta is built the same way.
    dir.write("junk-meta/XProtect.meta.plist", "not a property list");
    const auto arrayMeta = writeRelease(dir, "array-meta", oldRules, oldMeta);
    dir.writeXmlPlist("array-meta/XProtect.meta.plist", Array{"a dictionary it is not"});
    dir.write("no-meta/XProtect.yara", oldRules);
    dir.writeXmlPlist("no-rules/XProtect.meta.plist", oldMeta);
    std::filesystem::create_directories(dir / "empty");
    // Never created.
    const std::string missing = (dir / "missing").string();
    // The last case fails on both sides. Its expected stderr holds both lines, old first, so the
    // tool is expected to read both sides before it ends rather than stopping at the first
    // failure.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string err;  // the whole of stderr
    } cases[] = {
        {"a path that does not exist", {missing, good.string()}, "tarnwick-diff: old: " + missing + ": no XProtect bundle found\n"},
        {"a folder with no bundle",
         {good.string(), (dir / "empty").string()},
         "tarnwick-diff: new: " + (dir / "empty").string() + ": no XProtect bundle found\n"},
        {"rules that do not validate",
         {invalid.string(), good.string()},
         "tarnwick-diff: old: " + (invalid / "XProtect.yara").string() + ": does not validate: " +
             (invalid / "XProtect.yara").string() + ":1: undefined string \"$nothing\"\n"},
        {"no rule file",
         {good.string(), (dir / "no-rules").string()},
         "tarnwick-diff: new: " + (dir / "no-rules/XProtect.yara").string() + ": does not exist\n"},
        {"a meta plist that is no property list",
         {good.string(), junkMeta.string()},
         "tarnwick-diff: new: " + (junkMeta / "XProtect.meta.plist").string() +
             ": missing, or not a property list holding a dictionary\n"},
        {"a meta plist that is no dictionary",
         {arrayMeta.string(), good.string()},
         "tarnwick-diff: old: " + (arrayMeta / "XProtect.meta.plist").string() +
             ": missing, or not a property list holding a dictionary\n"},
        {"no meta plist",
         {(dir / "no-meta").string(), good.string()},
         "tarnwick-diff: old: " + (dir / "no-meta/XProtect.meta.plist").string() +
             ": missing, or not a property list holding a dictionary\n"},
        {"both sides: a line each, old first",
         {missing, missing},
         "tarnwick-diff: old: " + missing + ": no XProtect bundle found\ntarnwick-diff: new: " + missing +
             ": no XProtect bundle found\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = diffTool(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    // Argument errors: none, one, three, and an unknown "--json" flag. Only the program-name
    // prefix and the closing usage line are pinned; the message between them is not.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{}, {good.string()}, {good.string(), good.string(), good.string()},
                                               {good.string(), good.string(), "--json"}}) {
        const ProgramRun run = diffTool(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // rfind with position 0 can only match at the start, so a result of 0 means "begins with".
        EXPECT_EQ(run.err.rfind("tarnwick-diff: ", 0), 0u) << run.err;
        EXPECT_TRUE(run.err.ends_with("\nUsage: tarnwick-diff [--text] [--] OLD NEW\n")) << run.err;
    }
}

// Two folders written from the same inputs, so only their paths differ.
TEST(DiffTool, EqualSidesGiveEmptyLists) {
    TempDir dir;
    const auto first = writeRelease(dir, "first", oldRules, oldMeta);
    const auto second = writeRelease(dir, "second", oldRules, oldMeta);
    const ProgramRun run = diffTool({first.string(), second.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json out = Json::parse(run.out);
    // items() walks whatever sub-lists each section has (gkChecks has no "changed"), so every one
    // of them must be empty.
    for (const char* list : {"rules", "plugins", "extensions", "gkChecks"})
        for (const auto& [name, entries] : out.at(list).items()) EXPECT_EQ(entries, Json::array()) << list << "." << name;
    // The javaMinimum section appears only when the two minimums differ;
    // AChangedJavaMinimumIsReported checks the other case.
    EXPECT_FALSE(out.contains("javaMinimum"));

    const ProgramRun text = diffTool({first.string(), second.string(), "--text"});
    EXPECT_EQ(text.status, 0);
    // With nothing to list, the text form is the header followed by a single "No differences."
    // line.
    EXPECT_EQ(text.out, "XProtect 2158 -> 2158\nold: " + first.string() + "\nnew: " + second.string() +
                            "\n\nNo differences.\n");
}

TEST(DiffTool, AChangedJavaMinimumIsReported) {
    TempDir dir;
    const auto before = writeRelease(dir, "before", oldRules, oldMeta);
    // A copy of oldMeta with only the Java minimum replaced. The structured binding walks the
    // Dictionary as key-value pairs, so that value is the only difference between the two sides.
    Dict raised = oldMeta;
    for (auto& [key, value] : raised)
        if (key == "JavaWebComponentVersionMinimum") value = "1.8.0_20";
    const auto after = writeRelease(dir, "after", oldRules, raised);
    const ProgramRun run = diffTool({before.string(), after.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Json::parse(run.out).at("javaMinimum"), (Json{{"old", "1.6.0_45-b06"}, {"new", "1.8.0_20"}}));
    const ProgramRun text = diffTool({before.string(), after.string(), "--text"});
    // The newlines on both sides make this match a whole line of the text output.
    EXPECT_NE(text.out.find("\nJava web components: minimum 1.6.0_45-b06 -> 1.8.0_20\n"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace tarnwick
