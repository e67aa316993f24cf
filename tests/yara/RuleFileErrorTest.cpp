/*
 * Checks that ruleFileErrorText turns a rule file's path and the compiler's messages into one
 * line. The line starts with a prefix naming the file, then gives the messages, and messages about
 * the file itself are shortened to their line number. All cases run through one table, and each
 * case is labelled in the failure output.
 */
#include "yara/RuleFileError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

TEST(RuleFileErrorText, SaysEachCompilerMessageWithItsLine) {
    const std::string path = "/r/bad.yar";
    struct Case {
        const char* what;
        std::vector<std::string> errors;
        std::string text;
    };
    // A message counts as the file's own only when the path is followed directly by a colon, so
    // "/r/bad.yara" keeps its full prefix. The line number ends at the next colon, so colons later
    // in the message survive. A line of 0 is dropped. At most three messages are shown: with five,
    // the last two are counted as "(and 2 more)".
    const Case cases[] = {
        {"none given", {}, "Error loading file /r/bad.yar"},
        {"the file's own line", {"/r/bad.yar:3: syntax error, unexpected identifier"},
         "Error loading file /r/bad.yar: line 3: syntax error, unexpected identifier"},
        {"line 0 is no line", {"/r/bad.yar:0: could not open"}, "Error loading file /r/bad.yar: could not open"},
        {"no line at all", {"/r/bad.yar: not a regular file"}, "Error loading file /r/bad.yar: not a regular file"},
        {"an included file keeps its name", {"/r/inc/a.yar:7: undefined identifier \"x\""},
         "Error loading file /r/bad.yar: /r/inc/a.yar:7: undefined identifier \"x\""},
        {"a path that only starts like ours", {"/r/bad.yara:2: m"}, "Error loading file /r/bad.yar: /r/bad.yara:2: m"},
        {"a colon inside the message", {"/r/bad.yar:12: invalid hex string \"$h\": odd number of digits"},
         "Error loading file /r/bad.yar: line 12: invalid hex string \"$h\": odd number of digits"},
        {"several, then counted",
         {"/r/bad.yar:1: a", "/r/bad.yar:2: b", "/r/bad.yar:3: c", "/r/bad.yar:4: d", "/r/bad.yar:5: e"},
         "Error loading file /r/bad.yar: line 1: a; line 2: b; line 3: c (and 2 more)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ruleFileErrorText(path, c.errors), c.text) << c.what;
}

}  // namespace
}  // namespace tarnwick
