// Why a rule matched: the strings of each match, their counts, first places and bytes, taken as
// libyara reports them, checked by hand on a small fixture and against `yara -s -L` itself.
#include "engine/RulesScanner.h"
#include "engine/YaraEngine.h"
#include "scan/MatchedStringTexts.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Text, hex, regex, wide and private strings; a string matching more often than is kept and one
// matching more bytes than an excerpt holds; rules that match on their condition alone.
constexpr const char* rules = R"(rule Text { strings: $a = "hello" $n = "absent" condition: $a or $n }
rule Hex { strings: $h = { 4D 5A ?? 00 } condition: $h }
rule Wide { strings: $w = "Hi" wide condition: $w }
rule Regex { strings: $r = /hel+o w[a-z]+/ condition: $r }
rule Many { strings: $m = "xy" condition: #m > 16 }
rule Long { strings: $l = /L{20,}/ condition: $l }
rule Privately { strings: $p = "world" private $q = "end" condition: $p and $q }
rule Size { condition: filesize > 10 }
rule Not { strings: $z = "zzz" condition: not $z }
)";

std::string fixtureBytes() {
    std::string bytes = std::string("MZ\x90\x00", 4) + "hello world hello wide" + std::string("H\0i\0", 4) + "|";
    for (int i = 0; i < 20; ++i) bytes += "xy";
    bytes += std::string(24, 'L') + "\x01\xff" + "end";
    return bytes;
}

struct Fixture {
    test::TempDir dir;
    fs::path ruleFile = dir.write("rules.yar", rules);
    fs::path target = dir.write("sample.bin", fixtureBytes());

    std::map<std::string, RuleMatch> scan() const {
        std::vector<std::string> errors, warnings;
        const std::vector<RuleMatch> found = YaraEngine().simpleScanFileAtPath(
            target.string(), {{ruleFile.string(), ruleFile.string()}}, nullptr, 10000, false, errors, warnings);
        EXPECT_TRUE(errors.empty()) << errors.front();
        std::map<std::string, RuleMatch> byRule;
        for (const RuleMatch& match : found) byRule.emplace(match.identifier, match);
        return byRule;
    }
};

TEST(MatchedStrings, EachMatchKeepsItsStringsPlacesAndBytes) {
    const Fixture fixture;
    const std::map<std::string, RuleMatch> found = fixture.scan();

    // Only the string that matched, each place with its bytes.
    const auto text = found.at("Text").strings;
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].identifier, "$a");
    EXPECT_EQ(text[0].count, 2);
    EXPECT_EQ(text[0].hits, (std::vector<StringHit>{{4, 5, "hello"}, {16, 5, "hello"}}));

    const auto hex = found.at("Hex").strings;
    ASSERT_EQ(hex.size(), 1u);
    EXPECT_EQ(hex[0].hits, (std::vector<StringHit>{{0, 4, std::string("MZ\x90\x00", 4)}}));
    EXPECT_EQ(hexExcerpt(hex[0].hits[0].excerpt), "4D 5A 90 00");
    EXPECT_EQ(textExcerpt(hex[0].hits[0].excerpt), "MZ\\x90\\x00");

    EXPECT_EQ(found.at("Wide").strings[0].hits, (std::vector<StringHit>{{26, 4, std::string("H\0i\0", 4)}}));
    EXPECT_EQ(found.at("Regex").strings[0].hits,
              (std::vector<StringHit>{{4, 11, "hello world"}, {16, 10, "hello wide"}}));

    // 20 matches, the first 16 kept.
    const MatchedString& many = found.at("Many").strings.at(0);
    EXPECT_EQ(many.count, 20);
    ASSERT_EQ(many.hits.size(), MatchedString::keptHits);
    EXPECT_EQ(many.hits.front().offset, 31);
    EXPECT_EQ(many.hits.back().offset, 31 + 2 * 15);

    // 24 bytes matched, 16 kept.
    EXPECT_EQ(found.at("Long").strings.at(0).count, 5);
    const StringHit& longest = found.at("Long").strings.at(0).hits.at(0);
    EXPECT_EQ(longest.length, 24);
    EXPECT_EQ(longest.excerpt, std::string(16, 'L'));

    // A private string is not shown, as yara -s does not show it.
    const auto privately = found.at("Privately").strings;
    ASSERT_EQ(privately.size(), 1u);
    EXPECT_EQ(privately[0].identifier, "$q");
    EXPECT_EQ(privately[0].hits, (std::vector<StringHit>{{97, 3, "end"}}));
    // Matches on the condition alone.
    EXPECT_TRUE(found.at("Size").strings.empty());
    EXPECT_TRUE(found.at("Not").strings.empty());
}

TEST(MatchedStrings, TurnedOffTheMatchesKeepNoStrings) {
    const Fixture fixture;
    RulesScanner::keepMatchedStrings(false);
    const std::map<std::string, RuleMatch> found = fixture.scan();
    RulesScanner::keepMatchedStrings(true);
    EXPECT_EQ(found.size(), 9u);
    for (const auto& [rule, match] : found) EXPECT_TRUE(match.strings.empty()) << rule;
    EXPECT_FALSE(fixture.scan().at("Text").strings.empty());
}

// "0x4:5:$a: hello" lines of `yara -s -L`, by rule, against ours written the same way: hex strings
// in hex, the others as text.
TEST(MatchedStrings, AgreeWithYaraItself) {
    if (std::system("command -v yara >/dev/null 2>&1") != 0) GTEST_SKIP() << "no yara command";
    const Fixture fixture;
    const std::string command = "yara -s -L '" + fixture.ruleFile.string() + "' '" + fixture.target.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;) output.append(chunk, n);

    std::map<std::string, std::vector<std::string>> theirs;
    std::string rule;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("0x", 0) == 0) theirs[rule].push_back(line);
        else rule = line.substr(0, line.find(' '));
    }
    ASSERT_EQ(theirs.size(), 7u) << output;  // the rules whose strings show

    std::map<std::string, std::vector<std::string>> ours;
    for (const auto& [name, match] : fixture.scan()) {
        for (const MatchedString& string : match.strings) {
            EXPECT_EQ(static_cast<size_t>(string.count), string.hits.size() + (name == "Many" ? 4 : 0)) << name;
            for (const StringHit& hit : string.hits) {
                char place[64];
                std::snprintf(place, sizeof place, "0x%llx:%lld:", static_cast<unsigned long long>(hit.offset),
                              static_cast<long long>(hit.length));
                const std::string bytes = string.identifier == "$h" ? hexExcerpt(hit.excerpt) : textExcerpt(hit.excerpt);
                ours[name].push_back(place + string.identifier + ": " + bytes);
            }
        }
    }
    // yara prints every match in full: the kept ones are its first 16, each the start of its line.
    for (auto& [name, yaraLines] : theirs) {
        ASSERT_TRUE(ours.count(name)) << name;
        if (yaraLines.size() > MatchedString::keptHits) yaraLines.resize(MatchedString::keptHits);
        ASSERT_EQ(ours[name].size(), yaraLines.size()) << name;
        for (size_t i = 0; i < yaraLines.size(); ++i)
            EXPECT_EQ(yaraLines[i].rfind(ours[name][i], 0), 0u) << yaraLines[i] << " / " << ours[name][i];
    }
    EXPECT_EQ(ours.size(), theirs.size());
}

}  // namespace
}  // namespace tarnwick
