/*
 * Checks the helpers that turn a rule's fields into display text: other names and tags, links
 * picked out of reference entries and hashes, and the values of one row of the rules list with its
 * count text. Each test edits a default rule through edit() and compares what the helper returns.
 */
#include "yara/RuleDetails.h"
#include "yara/RuleListTexts.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(RuleDetails, OtherNamesAndTags) {
    YaraRule rule;
    // A default rule has no other names and no tags, so both texts are empty. The parentheses
    // around other names appear only when there is at least one name.
    EXPECT_EQ(otherNamesText(rule), "");
    EXPECT_EQ(tagsText(rule), "");
    rule.edit().otherNames = {"A", "B"};
    rule.edit().tags = {"t1", "t2"};
    EXPECT_EQ(otherNamesText(rule), "(A,B)");
    EXPECT_EQ(tagsText(rule), "t1,t2");
}

TEST(RuleDetails, ReferencesLinkFromTheirAddress) {
    YaraRule rule;
    rule.edit().links = {"Write-up: https://example.org/flashback", "no address here", "https://", "http://bad host/x",
                  "https://example.com/a?b=c#d"};
    // Only entries that hold a well-formed web address become links. The label keeps the whole
    // entry and the target is the address found inside it. An entry with no address, a bare
    // scheme, or a host containing a space is dropped.
    EXPECT_EQ(referenceLinks(rule), (std::vector<Link>{
                                        {"Write-up: https://example.org/flashback", "https://example.org/flashback"},
                                        {"https://example.com/a?b=c#d", "https://example.com/a?b=c#d"},
                                    }));
}

TEST(RuleDetails, HashesLinkToTheirReport) {
    YaraRule rule;
    rule.edit().hashes = {"e3b0c44298fc1c149afbf4c8996fb924", "not a hash"};
    // Each readable hash becomes a link whose target is a report address built around the hash.
    EXPECT_EQ(hashLinks(rule),
              (std::vector<Link>{{"e3b0c44298fc1c149afbf4c8996fb924",
                                  "https://www.virustotal.com/#/file/e3b0c44298fc1c149afbf4c8996fb924/detection"}}))
        << "a hash with a space does not form an address";
}

TEST(RuleRows, ShowPositionNameDateAndOtherNames) {
    YaraRule rule;
    rule.edit().name = "FlashbackA";
    rule.edit().date = "#N/A";
    // Rows count from one, so position 0 shows "1". A date of "#N/A" shows as "-", and a rule with
    // no other names shows "-" in the last column too.
    EXPECT_EQ(ruleRow(0, rule), (RuleRow{"1", "FlashbackA", "-", "-"}));
    rule.edit().date = "";
    rule.edit().otherNames = {"A", "B"};
    // An empty date stays empty rather than "-". Other names are joined by commas, without the
    // parentheses otherNamesText adds.
    EXPECT_EQ(ruleRow(11, rule), (RuleRow{"12", "FlashbackA", "", "A,B"}));
    rule.edit().date = "2016-07-07";
    EXPECT_EQ(ruleRow(1, rule).date, "2016-07-07");
    EXPECT_EQ(ruleCountText(size_t{12}), "12");
    EXPECT_EQ(ruleCountText(size_t{0}), "0");
}

}  // namespace
}  // namespace tarnwick
