/*
 * Checks the text forms of a rule. renderRule lays out the header, meta, strings and condition
 * sections at four- and eight-space indents. stringLine writes one string, either as delivered or,
 * in the ASCII view, with hex strings decoded through hexToAscii. breakCondition wraps long
 * conditions. hexToAscii and hexBytes are also checked on their own for what they accept and what
 * they reject.
 */
#include "yara/RuleRendering.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnwick {
namespace {

// Fills every section and sets the private flag, so one rendering shows each part of the layout.
YaraRule demoRule() {
    YaraRuleFields rule;
    rule.name = "Demo";
    rule.isPrivate = true;
    rule.tags = {"t1"};
    rule.meta = {{"description", "x"}};
    rule.strings = {YaraString{"$a", "abc", {"ascii", "wide"}, YaraString::textType}};
    rule.condition = "$a";
    return YaraRule(rule);
}

TEST(RenderRule, LaysOutEverySectionWithJoiningSpaces) {
    // Each header, meta, string and condition line ends with a space before its newline. The text
    // ends at the closing brace with no newline after it. isPrivate puts "private " before "rule".
    EXPECT_EQ(renderRule(DisplayType::RAW, demoRule()),
              "private rule Demo : t1 \n"
              "{\n"
              "    meta:\n"
              "        description = \"x\" \n"
              "    strings:\n"
              "        $a = \"abc\" ascii wide \n"
              "    condition:\n"
              "        $a \n"
              "}");
    EXPECT_EQ(demoRule().text(), renderRule(DisplayType::RAW, demoRule())) << "a rule's text form is its raw rendering";
}

TEST(RenderRule, LeavesOutWhatTheRuleDoesNotHave) {
    YaraRuleFields rule;
    rule.name = "Demo";
    // The condition section is written even when the condition is empty, so the eight-space indent
    // and the joining space still appear.
    EXPECT_EQ(renderRule(DisplayType::RAW, YaraRule(rule)), "rule Demo \n{\n    condition:\n         \n}")
        << "no colon without tags; the empty condition leaves nine spaces";

    rule.isGlobal = true;
    rule.meta = {{"note", "say \"hi\""}};
    rule.condition = "true";
    // isGlobal puts "global " before "rule", in the same place isPrivate puts "private ".
    EXPECT_EQ(renderRule(DisplayType::RAW, YaraRule(rule)), "global rule Demo \n{\n    meta:\n        note = \"say \"hi\"\" \n"
                                       "    condition:\n        true \n}")
        << "meta values are not escaped";
}

// In the ASCII view, the hex string {4D5A} becomes quoted text. The regular expression is kept
// exactly as written, with its modifier. The RAW view leaves the hex form as it is.
TEST(RenderRule, AsciiViewConvertsHexStringsOnly) {
    YaraRuleFields fields;
    fields.name = "Hex";
    fields.strings = {YaraString{"$h", "{4D5A}", {}, YaraString::hexType},
                      YaraString{"$r", "/ab+c/i", {"nocase"}, YaraString::regexType}};
    fields.condition = "any of them";
    const YaraRule rule(fields);
    const std::string ascii = renderRule(DisplayType::ASCII, rule);
    EXPECT_NE(ascii.find("        $h = \"MZ\" \n"), std::string::npos) << ascii;
    EXPECT_NE(ascii.find("        $r = /ab+c/i nocase \n"), std::string::npos) << ascii;
    EXPECT_NE(renderRule(DisplayType::RAW, rule).find("        $h = {4D5A} \n"), std::string::npos);
}

TEST(StringLine, ShowsEachKindAsDelivered) {
    struct Case {
        YaraString string;
        DisplayType display;
        std::string line;
    };
    // Text strings are quoted as stored, with their escapes untouched, and modifiers follow after
    // a space. A hex string becomes quoted text only when the part inside its braces decodes; a
    // space or the nibble wildcard "4?" leaves it as delivered. Doubled braces around 41 still
    // give "A". A type number outside the three known kinds prints the value bare.
    const Case cases[] = {
        {{"$a", "abc", {}, YaraString::textType}, DisplayType::RAW, "$a = \"abc\""},
        {{"$a", "a\\\"b", {"xor(1-255)"}, YaraString::textType}, DisplayType::ASCII, "$a = \"a\\\"b\" xor(1-255)"},
        {{"$h", "{4D5A}", {}, YaraString::hexType}, DisplayType::RAW, "$h = {4D5A}"},
        {{"$h", "{4D5A}", {"private"}, YaraString::hexType}, DisplayType::ASCII, "$h = \"MZ\" private"},
        {{"$h", "{{41}}", {}, YaraString::hexType}, DisplayType::ASCII, "$h = \"A\""},
        {{"$h", "{4D 5A}", {}, YaraString::hexType}, DisplayType::ASCII, "$h = {4D 5A}"},
        {{"$h", "{4?}", {}, YaraString::hexType}, DisplayType::ASCII, "$h = {4?}"},
        {{"$", "/x/", {}, YaraString::regexType}, DisplayType::ASCII, "$ = /x/"},
        {{"$z", "raw", {}, 7}, DisplayType::ASCII, "$z = raw"},
    };
    for (const Case& c : cases) EXPECT_EQ(stringLine(c.display, c.string), c.line) << c.string.value;
}

TEST(BreakCondition, BreaksLongConditionsAtAndThenOr) {
    // Conditions of up to 79 characters are left alone. "$a and " is 7 characters, so 72 more
    // characters make 79 and cause no change, while 73 more make 80 and cause a break.
    const std::string seventyNine = "$a and " + std::string(72, 'b');
    ASSERT_EQ(seventyNine.size(), 79u);
    EXPECT_EQ(breakCondition(seventyNine), seventyNine);

    const std::string eighty = "$a and " + std::string(73, 'b');
    // A break drops the space after "and" and puts a newline plus an eight-space indent in its
    // place.
    EXPECT_EQ(breakCondition(eighty), "$a and\n        " + std::string(73, 'b'));

    const std::string orOnly = "$a or $b or " + std::string(70, 'c');
    // With no "and" present, every standalone "or" gets its own break.
    EXPECT_EQ(breakCondition(orOnly), "$a or\n        $b or\n        " + std::string(70, 'c'));

    const std::string both = "($a and $b) or $sand or $bandit " + std::string(60, 'd');
    // Breaks fall after each standalone "and" and "or", inside parentheses too. The letters "and"
    // within "$sand" or "$bandit" do not count as the word.
    EXPECT_EQ(breakCondition(both), "($a and\n        $b) or\n        $sand or\n        $bandit " + std::string(60, 'd'))
        << "and inside a word is no break point";

    // The "and" and "or" inside the quoted text, including those after its escaped quote, and the
    // "or" inside the slashes all stay on one line.
    const std::string literals = "pe.x == \"a and \\\" or b\" and $r matches /x or y/ or " + std::string(40, 'e');
    EXPECT_EQ(breakCondition(literals), "pe.x == \"a and \\\" or b\" and\n        $r matches /x or y/ or\n        " +
                                            std::string(40, 'e'))
        << "text strings and regular expressions are left whole, or the rule would match other text";
}

TEST(HexToAscii, ConvertsRunsBetweenWildcardsJumpsAndAlternatives) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"4D5A??", "MZ??"},
        {"41[2-4]42", "A[2-4]B"},      // the jump is copied
        {"41[-]42", "A[-]B"},
        {"41[80-90]42", "A[80-90]B"},  // digits in a jump are its bounds, not bytes
        {"(41|42)", "(A|B)"},
        {"(41|(42|4344))", "(A|(B|CD))"},
        {"410D0A42", "AB"},            // control characters vanish
        {"1F41", "A"},                 // the last control character
        {"207E", " ~"},                // the first and last printable ones
        {"417F42", "AB"},              // DEL is a control character too
        {"", ""},
        {"4D 5A", std::nullopt},       // the space enters the hex buffer
        {"414", std::nullopt},         // odd number of digits
        {"4?", std::nullopt},          // a nibble wildcard leaves half a byte
        {"GG", std::nullopt},
    };
    for (const auto& [hex, ascii] : cases) EXPECT_EQ(hexToAscii(hex), ascii) << hex;
}

// A byte of 0x80 or above is not ASCII: the run holding it cannot be decoded, so the whole hex
// string fails and is shown as delivered, never as text with that byte left out.
TEST(HexToAscii, ABeyondAsciiByteAnywhereFailsTheWholeString) {
    // The byte from 0x80 upward appears alone, after a wildcard, inside an alternative, nested two
    // deep, after a jump, and after a byte that would only have been dropped.
    for (const char* hex : {"80", "E9", "FF", "4D5A??90", "41??80", "(41|90)", "41[2-4]FF", "(41|(42|C0))", "7F80"})
        EXPECT_EQ(hexToAscii(hex), std::nullopt) << hex;
}

TEST(StringLine, FlashbackAsHexStringStaysAsDeliveredInAscii) {
    // As the converter delivers { 4D 5A ?? 90 [2-4] ( 41 | 42 ) }: 0x90 is no ASCII character.
    const YaraString flashback{"$a", "{4D5A??90[2-4](41|42)}", {}, YaraString::hexType};
    // The decoding fails, so both views show the string unchanged.
    EXPECT_EQ(stringLine(DisplayType::ASCII, flashback), "$a = {4D5A??90[2-4](41|42)}");
    EXPECT_EQ(stringLine(DisplayType::RAW, flashback), "$a = {4D5A??90[2-4](41|42)}");
    // Its ASCII neighbours do convert.
    const YaraString ascii{"$a", "{4D5A??7E[2-4](41|42)}", {}, YaraString::hexType};
    // Changing only 0x90 to 0x7E lets the whole string decode, and the wildcard, jump and
    // alternative are kept in the quoted text.
    EXPECT_EQ(stringLine(DisplayType::ASCII, ascii), "$a = \"MZ??~[2-4](A|B)\"");
}

TEST(HexBytes, ReadsDigitPairsOnly) {
    // Digit pairs of either letter case become raw bytes, including a zero byte. An empty input
    // gives an empty result. An odd count of digits, a non-hex character or a "0x" prefix gives
    // nullopt.
    EXPECT_EQ(hexBytes("4d5A00ff"), std::string("\x4d\x5a\x00\xff", 4));
    EXPECT_EQ(hexBytes(""), std::string());
    EXPECT_EQ(hexBytes("4"), std::nullopt);
    EXPECT_EQ(hexBytes("4g"), std::nullopt);
    EXPECT_EQ(hexBytes("0x41"), std::nullopt);
}

}  // namespace
}  // namespace tarnwick
