/*
 * Checks the lenient JSON helpers. parse answers nullopt rather than throwing. at walks object
 * keys and answers nullptr on a missing step. text and integer turn any value, or nullptr, into a
 * string and an int64_t. One shared document holds a member of each kind, and a table of cases
 * walks a key path into it and checks both readings.
 */
#include "platform/LenientJson.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using json::Json;

// Bounds that integer readings are clamped to: an unsigned 18446744073709551615 or a real 1e300
// reads as int64Max, and -1e300 reads as int64Min.
constexpr int64_t int64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t int64Min = std::numeric_limits<int64_t>::min();

// Parsed on the first call and kept for the rest of the run; the * relies on the literal parsing.
const Json& document() {
    static const Json doc = *json::parse(R"({
        "null": null,
        "word": "abc",
        "digits": "42",
        "leading": "  17 apples",
        "negativeText": "-3.9",
        "hexText": "0x10",
        "infText": "inf",
        "nanText": "nan",
        "minusInfText": "-infinity",
        "plusText": "+5",
        "int": 2103,
        "negative": -7,
        "unsigned": 18446744073709551615,
        "real": 3.9,
        "negativeReal": -3.9,
        "wholeReal": 2158.0,
        "hugeReal": 1e300,
        "tinyReal": -1e300,
        "yes": true,
        "no": false,
        "array": [1, 2],
        "object": {"inner": {"Version": 114, "Date": "2019-01-01"}}
    })");
    return doc;
}

// One row: the keys to walk from the document, and the expected text and integer of what is
// reached.
struct Case {
    const char* what;
    std::vector<std::string_view> path;
    std::string text;
    int64_t integer;
};

TEST(LenientJson, ReadsEveryKindOfValueAsTextAndInteger) {
    const std::vector<Case> cases = {
        {"missing member", {"nope"}, "", 0},
        {"null", {"null"}, "", 0},
        {"plain text", {"word"}, "abc", 0},
        {"text of digits", {"digits"}, "42", 42},
        {"text with a leading number", {"leading"}, "  17 apples", 17},
        {"text of a negative real", {"negativeText"}, "-3.9", -3},
        {"text in hexadecimal is no decimal number", {"hexText"}, "0x10", 0},
        {"text inf is no decimal number", {"infText"}, "inf", 0},
        {"text nan is no decimal number", {"nanText"}, "nan", 0},
        {"text -infinity is no decimal number", {"minusInfText"}, "-infinity", 0},
        {"text with a plus sign", {"plusText"}, "+5", 5},
        {"integer", {"int"}, "2103", 2103},
        {"negative integer", {"negative"}, "-7", -7},
        {"unsigned beyond the signed range", {"unsigned"}, "18446744073709551615", int64Max},
        {"real is truncated", {"real"}, "3.9", 3},
        {"negative real truncates toward zero", {"negativeReal"}, "-3.9", -3},
        {"whole real reads as its integer text", {"wholeReal"}, "2158", 2158},
        {"real above the range is held at the top", {"hugeReal"}, "1e+300", int64Max},
        {"real below the range is held at the bottom", {"tinyReal"}, "-1e+300", int64Min},
        {"true", {"yes"}, "true", 1},
        {"false", {"no"}, "false", 0},
        {"array", {"array"}, "", 0},
        {"object", {"object"}, "", 0},
        {"nested path", {"object", "inner", "Version"}, "114", 114},
        {"nested text", {"object", "inner", "Date"}, "2019-01-01", 2019},
        {"missing step in a nested path", {"object", "nope", "Version"}, "", 0},
        {"step through text", {"word", "inner"}, "", 0},
        {"step through an array", {"array", "0"}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // at() takes an initializer list; rebuild the path from the table by walking it.
        const Json* value = &document();
        for (std::string_view key : c.path) {
            // Once a step answers nullptr the remaining steps are skipped, and text and integer of
            // nullptr give "" and 0, as the missing member row shows.
            value = value ? json::at(*value, {key}) : nullptr;
        }
        EXPECT_EQ(json::text(value), c.text);
        // From text, integer reads a leading decimal number, so "  17 apples" gives 17 and "-3.9"
        // gives -3, while hex, inf and nan texts give 0; true and false give 1 and 0.
        EXPECT_EQ(json::integer(value), c.integer);
    }
}

TEST(LenientJson, PathOverloadsWalkTheWholePath) {
    const Json& doc = document();
    EXPECT_EQ(json::text(doc, {"object", "inner", "Date"}), "2019-01-01");
    EXPECT_EQ(json::integer(doc, {"object", "inner", "Version"}), 114);
    EXPECT_EQ(json::text(doc, {"object", "inner", "Missing"}), "");
    EXPECT_EQ(json::integer(doc, {"word", "deeper"}), 0);
    // An empty path answers the document itself, by address.
    EXPECT_EQ(json::at(doc, {}), &doc);
    // Compared by address: at hands back a pointer into the document, not a copy.
    EXPECT_EQ(json::at(doc, {"object", "inner"}), &doc["object"]["inner"]);
    // Keys name object members only, so "0" does not index an array.
    EXPECT_EQ(json::at(Json::array({1}), {"0"}), nullptr);
}

TEST(LenientJson, ParseAnswersAbsentInsteadOfThrowing) {
    const struct {
        const char* what;
        std::string text;
        bool parses;
    } cases[] = {
        {"object", R"({"a": 1})", true},
        {"bare number", "12", true},
        {"empty text", "", false},
        {"truncated object", R"({"a": )", false},
        {"trailing garbage", R"({"a": 1} x)", false},
        {"HTML error page", "<html><body>404</body></html>", false},
        {"invalid UTF-8 in a string", "\"\xff\"", false},
        {"nested 256 deep", std::string(256, '[') + std::string(256, ']'), true},
        {"brackets inside a string do not nest", "\"" + std::string(10'000, '[') + "\"", true},
        // Nested brackets once took gigabytes to parse: refused before parsing.
        {"nested 257 deep", std::string(257, '[') + std::string(257, ']'), false},
        {"nested a million deep, never closed", std::string(1'000'000, '['), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Json> value;
        // Assigned inside EXPECT_NO_THROW so that a throwing parse fails the case instead of
        // ending the test. The rows expect nesting up to 256 deep to parse and 257 to be refused,
        // with brackets inside a string not counting.
        EXPECT_NO_THROW(value = json::parse(c.text));
        EXPECT_EQ(value.has_value(), c.parses);
    }
}

}  // namespace
}  // namespace tarnwick
