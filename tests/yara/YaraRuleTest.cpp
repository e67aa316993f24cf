/*
 * Checks YaraRule on its own: identity by file and name, ordering by version, a case-insensitive
 * search of the name only, and enrichment from the shipped malware list and the remote index. One
 * test also builds a YaraModel, to show that filtering a snapshot's rows gives the same rules as
 * the model's filtered read. This holds both when filtering from scratch and when narrowing rows
 * already filtered.
 */
#include "yara/YaraModel.h"
#include "yara/YaraRule.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tarnwick {
namespace {

// Builds a rule with only a name, a file and a version set, which are the fields the identity and
// order checks use.
YaraRule rule(const std::string& name, const std::string& file = "/r.yara", int64_t version = 0) {
    YaraRuleFields r;
    r.name = name;
    r.filepath = file;
    r.version = version;
    return YaraRule(r);
}

TEST(YaraRuleRecord, KnownByFileAndNameOrderedByVersion) {
    YaraRule a = rule("Same", "/one.yara", 1);
    YaraRule b = rule("Same", "/one.yara", 9);
    b.edit().condition = "false";
    // The versions and conditions differ, yet the two rules are equal. The hash agrees with this
    // equality, so a set holds one of them plus the rule from another file.
    EXPECT_EQ(a, b) << "only the file and the name take part";
    EXPECT_NE(a, rule("Same", "/two.yara"));
    EXPECT_EQ(std::hash<YaraRule>{}(a), std::hash<YaraRule>{}(b));
    EXPECT_EQ(std::unordered_set<YaraRule>({a, b, rule("Same", "/two.yara")}).size(), 2u);
    // Ordering compares versions, so version 1 sorts before version 9 even though the two rules
    // are equal.
    EXPECT_LT(a, b);
    EXPECT_FALSE(b < a);
}

TEST(YaraRuleRecord, SearchLooksAtTheNameOnly) {
    YaraRule r = rule("XProtect_MACOS_1");
    r.edit().tags = {"adware"};
    r.edit().summary = "adware";
    // The search is a substring match on the name that ignores letter case. Tags and summary are
    // never searched, even when they contain the search word.
    EXPECT_TRUE(r.matchesFilter("macos"));
    EXPECT_TRUE(r.matchesFilter("_1"));
    EXPECT_FALSE(r.matchesFilter("adware"));
    EXPECT_FALSE(r.matchesFilter(" "));
    EXPECT_FALSE(r.matchesFilter("macos "));
    // A space only matches names that contain one, and a trailing space in the search must also be
    // present in the name.
    EXPECT_TRUE(rule("Odd Name").matchesFilter(" "));
}

// The rules panel narrows a snapshot in shown order with the list's own filter; a search that
// grew looks only at the rows the shorter one left. Both must give what the model's own read
// gives for that filter, whatever the order of versions and the letter case.
TEST(YaraRuleRecord, ASnapshotNarrowedByTheFilterIsTheFilteredRead) {
    std::vector<YaraRule> rules;
    // The names mix letter cases and include the non-ASCII letter Ä, to check that case folding
    // goes beyond ASCII.
    const char* names[] = {"OSX_Bella_A", "osx_bella_b", "Stealer_1", "OSX.Bell", "Ägir_Bella", "ÄGIR_BELLA", "Other", "BELLA"};
    for (size_t i = 0; i < 40; ++i)
        rules.push_back(rule(std::string(names[i % 8]) + "_" + std::to_string(i), "/r.yara", static_cast<int64_t>(i % 5)));
    YaraModel model(rules, TarnwickNotificationNames::yaraRulesUpdateNotification, "");
    const std::shared_ptr<const ShownList<YaraRule>> snapshot = model.snapshot();
    ASSERT_EQ(snapshot->size(), rules.size());
    EXPECT_EQ(snapshot->elements(), model.read()) << "the snapshot is the unfiltered list in shown order";

    // Turns row numbers into the snapshot's rules, so they can be compared with the model's read.
    const auto picked = [&](const std::vector<uint32_t>& rows) {
        std::vector<YaraRule> list;
        for (const uint32_t row : rows) list.push_back((*snapshot)[row]);
        return list;
    };
    // Each step grows the search, as typing does.
    const std::vector<std::string> typed = {"", "b", "be", "bell", "bella", "_bella", "X_BELLA_", "x_bella_b"};
    // The snapshot reads lower-cased copies of the names: non-ASCII letters included, it leaves
    // what the rules' own filter leaves.
    for (const std::string search : {"ägir", "ÄGIR_b", "Ä", "ella_1", "other_", "zzz"}) {
        // Rows found by calling matchesFilter on each rule. Both forms of filterRows must return
        // exactly these rows.
        std::vector<uint32_t> byRule;
        for (uint32_t i = 0; i < snapshot->size(); ++i)
            if ((*snapshot)[i].matchesFilter(search)) byRule.push_back(i);
        EXPECT_EQ(filterRows(*snapshot, search), byRule) << search;
        EXPECT_EQ(filterRows(snapshot->elements(), search), byRule) << search;
    }
    std::vector<uint32_t> narrowed = filterRows(*snapshot, "");
    for (size_t i = 1; i < typed.size(); ++i) {
        ASSERT_TRUE(YaraRule::filterNarrows(typed[i - 1], typed[i])) << typed[i];
        // This form of filterRows only rechecks the rows the previous search left. The assert
        // above ensures the new search contains the old one, so no other row could match.
        narrowed = filterRows(*snapshot, narrowed, typed[i]);
        const std::vector<uint32_t> whole = filterRows(*snapshot, typed[i]);
        EXPECT_EQ(narrowed, whole) << typed[i];
        // Sets the same search as the model's own filter and checks that its read equals the rows
        // picked from the snapshot.
        model.concurrentQueue.barrierAsync([&] { model.setFilter(typed[i]); });
        EXPECT_EQ(picked(whole), model.read()) << typed[i];
    }
    // Only "osx_bella_b" contains "x_bella_b", and it is one name in eight, so five of the forty
    // rules match.
    EXPECT_EQ(filterRows(*snapshot, "x_bella_b").size(), 5u);
    // filterNarrows holds only when the new search contains the old one, ignoring letter case, as
    // "osx_bella" contains "BELL".
    EXPECT_FALSE(YaraRule::filterNarrows("bella", "bell")) << "a shorter search may show more";
    EXPECT_FALSE(YaraRule::filterNarrows("bella", "stealer"));
    EXPECT_TRUE(YaraRule::filterNarrows("BELL", "osx_bella"));
    test::drainMainQueue();
}

// FlashbackA has every field in its expected type. OddTypes has a number, a text and a list of
// non-text values where texts and lists are expected.
const nlohmann::json malwareList = nlohmann::json::parse(R"({
  "FlashbackA": {"Description": "Trojan.", "Links": ["https://example.org/a"], "Aka": ["Flashfake"],
                 "Date": "2016-07-07", "Version": 2081, "Hashes": ["abc"]},
  "OddTypes":   {"Description": 5, "Links": "one", "Version": "2099", "Aka": [1, true]}
})");

TEST(Enrichment, MalwareListFillsEveryRuleAtLoad) {
    YaraRule named = rule("FlashbackA");
    named.enrichFrom(malwareList);
    EXPECT_EQ(named->summary, "Trojan.");
    EXPECT_EQ(named->links, std::vector<std::string>{"https://example.org/a"});
    EXPECT_EQ(named->otherNames, std::vector<std::string>{"Flashfake"});
    EXPECT_EQ(named->date, "2016-07-07");
    EXPECT_EQ(named->version, 2081);
    EXPECT_EQ(named->hashes, std::vector<std::string>{"abc"});

    YaraRule odd = rule("OddTypes");
    odd.enrichFrom(malwareList);
    // A number in place of a description is written out as text, a version given as text is read
    // as a number, and non-text aliases are written out as text.
    EXPECT_EQ(odd->summary, "5");
    EXPECT_TRUE(odd->links.empty()) << "a text in place of a list gives no links";
    EXPECT_EQ(odd->version, 2099);
    EXPECT_EQ(odd->otherNames, (std::vector<std::string>{"1", "true"}));

    // Enriching from a list that does not name the rule resets its summary and version, so the
    // stale values it had before are gone.
    YaraRule unnamed = rule("Unknown");
    unnamed.edit().version = 5;
    unnamed.edit().summary = "stale";
    unnamed.enrichFrom(malwareList);
    EXPECT_EQ(unnamed->summary, "");
    EXPECT_EQ(unnamed->version, 0);
    YaraRule nothing = rule("FlashbackA");
    // Passing a null document leaves the rule with the defaults it was built with.
    nothing.enrichFrom(nullptr);
    EXPECT_EQ(nothing->version, 0);
}

TEST(Enrichment, RemoteEntryReplacesEveryFieldAndOnlyForItsExactName) {
    const auto index = nlohmann::json::parse(R"({"FlashbackA": {"Description": "Remote.", "Version": 2100},
                                                 "flashbackb": {"Description": "wrong case"}})");
    YaraRule both = rule("FlashbackA");
    both.enrichFrom(malwareList);
    both.enrichFromIndex(index);
    EXPECT_EQ(both->summary, "Remote.");
    EXPECT_EQ(both->version, 2100);
    // The remote entry replaces every field: fields it lacks end up empty, even those the shipped
    // list had filled.
    EXPECT_TRUE(both->hashes.empty()) << "a key the remote entry lacks is cleared";
    EXPECT_TRUE(both->links.empty());
    EXPECT_EQ(both->date, "");

    YaraRule localOnly = rule("FlashbackB");
    localOnly.edit().summary = "local";
    localOnly.edit().version = 2081;
    localOnly.enrichFromIndex(index);
    // Keys are matched to names exactly, so "flashbackb" does not apply to FlashbackB.
    EXPECT_EQ(localOnly->summary, "local") << "an entry keyed in another letter case does not apply";
    EXPECT_EQ(localOnly->version, 2081);

    // An array in place of an object leaves the earlier values as they were.
    localOnly.enrichFromIndex(nlohmann::json::array({1, 2}));
    EXPECT_EQ(localOnly->summary, "local") << "an index that is not an object changes nothing";
}

}  // namespace
}  // namespace tarnwick
