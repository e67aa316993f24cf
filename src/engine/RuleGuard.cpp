/*
 * Reads a rule's condition as tokens and derives its guard: tests of a file's first bytes and
 * bounds on its size that the condition's top-level `and` needs. guardRules walks a file's rules
 * in order, so a non-global private rule whose condition is an `or` of head tests becomes a clause
 * that later rules naming it take over. For a condition with no top-level `or`, each `and` term is
 * tried as a size term, a head test or such a private rule, and a term read as none adds nothing.
 * HeadTest::holds and RuleGuard::holds judge a FileHead, headKey gives equal text for equal tests
 * so their rules can share a class, and bytesNeeded tells how much of the head must be read.
 */
#include "engine/RuleGuard.h"

#include "platform/HexText.h"
#include "yago/Lexer.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include <cctype>
#include <cstring>
#include <limits>

namespace tarnwick {
namespace {

// One lexer token with its text copied out; `integer` carries the value the lexer gave the token.
struct Tok {
    yago::TokenKind kind;
    std::string text;
    int64_t integer = 0;

    // Only identifiers and punctuation count, so a token of another kind whose text is `and` or
    // `(` is never taken for the word.
    bool is(std::string_view word) const {
        return (kind == yago::TokenKind::Identifier || kind == yago::TokenKind::Punct) && text == word;
    }
};
using Toks = std::vector<Tok>;

// The condition as tokens; empty when it cannot be read as such.
std::optional<Toks> tokens(const std::string& condition) {
    yago::Lexer lexer(condition);
    Toks out;
    // A SyntaxError from the lexer makes the condition unreadable, and guardRules then marks the
    // rule as not understood.
    try {
        for (yago::Token t = lexer.next(); t.kind != yago::TokenKind::End; t = lexer.next())
            out.push_back(Tok{t.kind, std::string(lexer.text(t)), t.integer});
    } catch (const yago::SyntaxError&) {
        return std::nullopt;
    }
    // The reader takes every '/' for the start of a regular expression; after anything but
    // `matches` it is a division, and the token may have swallowed an operator.
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].kind == yago::TokenKind::Regex && (i == 0 || !out[i - 1].is("matches"))) return std::nullopt;
    return out;
}

// Splits at `word` outside brackets.
std::vector<Toks> splitTop(const Toks& toks, std::string_view word) {
    // Starts with one empty part, so a condition without `word` comes back whole as the single
    // part; `a and (b and c)` splits into `a` and `(b and c)`.
    std::vector<Toks> parts(1);
    int depth = 0;
    for (const Tok& t : toks) {
        // Round and square brackets share one depth, and only depth 0 splits.
        if (t.is("(") || t.is("[")) ++depth;
        if (t.is(")") || t.is("]")) --depth;
        if (depth == 0 && t.is(word)) {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(t);
    }
    return parts;
}

// Drops brackets around the whole term.
Toks unwrap(Toks toks) {
    // Peels pairs only while the first `(` closes at the last token: `((a))` becomes `a`, but `(a)
    // and (b)` stays as it is because depth returns to 0 before the end.
    while (toks.size() >= 2 && toks.front().is("(") && toks.back().is(")")) {
        int depth = 0;
        bool whole = true;
        for (size_t i = 0; i < toks.size(); ++i) {
            if (toks[i].is("(")) ++depth;
            if (toks[i].is(")") && --depth == 0 && i + 1 < toks.size()) {
                whole = false;
                break;
            }
        }
        if (!whole) break;
        toks = Toks(toks.begin() + 1, toks.end() - 1);
    }
    return toks;
}

std::optional<HeadTest::Op> comparison(const Tok& t) {
    if (t.kind != yago::TokenKind::Punct) return std::nullopt;
    if (t.text == "==") return HeadTest::Op::eq;
    if (t.text == "<") return HeadTest::Op::lt;
    if (t.text == "<=") return HeadTest::Op::le;
    if (t.text == ">") return HeadTest::Op::gt;
    if (t.text == ">=") return HeadTest::Op::ge;
    if (t.text == "!=") return HeadTest::Op::ne;
    return std::nullopt;
}

// `a op b` read as `b op' a`.
HeadTest::Op mirrored(HeadTest::Op op) {
    switch (op) {
    case HeadTest::Op::lt: return HeadTest::Op::gt;
    case HeadTest::Op::le: return HeadTest::Op::ge;
    case HeadTest::Op::gt: return HeadTest::Op::lt;
    case HeadTest::Op::ge: return HeadTest::Op::le;
    default: return op;
    }
}

// Negative literals are refused, so the casts to uint64_t in sizeTerm keep the value.
bool isInteger(const Tok& t) { return t.kind == yago::TokenKind::Integer && t.integer >= 0; }

// `filesize op N` or `N op filesize`, narrowing the guard's bounds.
bool sizeTerm(const Toks& t, RuleGuard& guard) {
    // Exactly three tokens; `100 > filesize` is mirrored into `filesize < 100`, giving the bound
    // 99 as the highest size.
    if (t.size() != 3) return false;
    std::optional<HeadTest::Op> op = comparison(t[1]);
    if (!op) return false;
    int64_t value = 0;
    if (t[0].is("filesize") && isInteger(t[2])) {
        value = t[2].integer;
    } else if (t[2].is("filesize") && isInteger(t[0])) {
        value = t[0].integer;
        op = mirrored(*op);
    } else {
        return false;
    }
    // A non-negative int64_t stays at most INT64_MAX, so `n + 1` for `>` cannot wrap.
    const auto n = static_cast<uint64_t>(value);
    uint64_t low = 0;
    uint64_t high = std::numeric_limits<uint64_t>::max();
    switch (*op) {
    case HeadTest::Op::eq: low = high = n; break;
    case HeadTest::Op::lt:
        if (n == 0) low = 1, high = 0;  // never
        else high = n - 1;
        break;
    case HeadTest::Op::le: high = n; break;
    case HeadTest::Op::gt: low = n + 1; break;
    case HeadTest::Op::ge: low = n; break;
    // `!=` leaves two ranges, not one interval, so it is not a size term.
    case HeadTest::Op::ne: return false;
    }
    // Bounds intersect across terms: `filesize > 10 and filesize < 100` gives 11 to 99.
    guard.minSize = std::max(guard.minSize, low);
    guard.maxSize = std::min(guard.maxSize, high);
    return true;
}

// Decodes the escapes of a text string; any escape not listed here makes the string unusable as a
// prefix.
std::optional<std::string> textBytes(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        if (++i >= value.size()) return std::nullopt;
        switch (value[i]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Needs two more characters after `x`.
            if (i + 2 >= value.size()) return std::nullopt;
            const std::string hex = value.substr(i + 1, 2);
            if (!std::all_of(hex.begin(), hex.end(), ::isxdigit)) return std::nullopt;
            out += static_cast<char>(std::stoi(hex, nullptr, 16));
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return out;
}

std::optional<std::string> hexBytes(const std::string& value) {
    // Only hex digit pairs between the braces, with nothing else in between; `{4142}` gives two
    // bytes.
    if (value.size() < 2 || value.front() != '{' || value.back() != '}') return std::nullopt;
    const std::string digits = value.substr(1, value.size() - 2);
    if (digits.empty() || digits.size() % 2 != 0 || !std::all_of(digits.begin(), digits.end(), ::isxdigit))
        return std::nullopt;
    std::string out;
    for (size_t i = 0; i < digits.size(); i += 2) out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

// The fixed bytes of the rule's string `name`, when it has such.
std::optional<std::string> fixedString(const yago::Rule& rule, const std::string& name) {
    if (name == "$") return std::nullopt;  // anonymous strings cannot be named
    for (const yago::RuleString& s : rule.strings) {
        if (s.name != name) continue;
        // Any modifier other than these three changes the bytes that match, so no fixed prefix can
        // be read off the string.
        for (const std::string& modifier : s.modifiers)
            if (modifier != "ascii" && modifier != "fullword" && modifier != "private") return std::nullopt;
        std::optional<std::string> bytes;
        if (s.type == yago::StringType::Text) bytes = textBytes(s.value);
        if (s.type == yago::StringType::Hex) bytes = hexBytes(s.value);
        // An empty prefix would hold for every file, so it gives no test.
        if (bytes && bytes->empty()) return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

bool isUint(const std::string& word, size_t& width, bool& bigEndian) {
    // Width in bytes and whether the byte order is big-endian; the signed int functions are
    // absent, so they never become tests.
    static const std::map<std::string, std::pair<size_t, bool>> functions = {
        {"uint8", {1, false}},     {"uint16", {2, false}},   {"uint32", {4, false}},
        {"uint8be", {1, true}},    {"uint16be", {2, true}},  {"uint32be", {4, true}}};
    const auto found = functions.find(word);
    if (found == functions.end()) return false;
    width = found->second.first;
    bigEndian = found->second.second;
    return true;
}

// `uintN(0) op N`, its mirror, or `$x at 0`.
std::optional<HeadTest> headTest(const Toks& t, const yago::Rule& rule) {
    // The `$x at 0` form: width stays 0, which marks a prefix test.
    if (t.size() == 3 && t[0].kind == yago::TokenKind::StringId && t[1].is("at") && isInteger(t[2]) &&
        t[2].integer == 0) {
        std::optional<std::string> bytes = fixedString(rule, t[0].text);
        if (!bytes) return std::nullopt;
        HeadTest test;
        test.prefix = std::move(*bytes);
        return test;
    }
    // The six-token forms are `uint16(0) == 5` and `5 == uint16(0)`.
    if (t.size() != 6) return std::nullopt;
    // Checks for a call reading at offset 0 starting at token `at`, filling in the width and byte
    // order as it goes.
    const auto call = [&](size_t at, HeadTest& test) {
        return t[at].kind == yago::TokenKind::Identifier && isUint(t[at].text, test.width, test.bigEndian) &&
               t[at + 1].is("(") && isInteger(t[at + 2]) && t[at + 2].integer == 0 && t[at + 3].is(")");
    };
    HeadTest test;
    if (call(0, test) && isInteger(t[5])) {
        const auto op = comparison(t[4]);
        if (!op) return std::nullopt;
        test.op = *op;
        test.value = t[5].integer;
        return test;
    }
    if (isInteger(t[0]) && call(2, test)) {
        const auto op = comparison(t[1]);
        if (!op) return std::nullopt;
        test.op = mirrored(*op);
        test.value = t[0].integer;
        return test;
    }
    return std::nullopt;
}

// A private rule's condition as one clause: a test of the first bytes or an `or` of them.
std::optional<std::vector<HeadTest>> headClause(const Toks& toks, const yago::Rule& rule) {
    std::vector<HeadTest> clause;
    // Every part must be a head test; a part with an `and` or anything else in it gives the
    // private rule no clause.
    for (const Toks& part : splitTop(unwrap(toks), "or")) {
        std::optional<HeadTest> test = headTest(unwrap(part), rule);
        if (!test) return std::nullopt;
        clause.push_back(std::move(*test));
    }
    if (clause.empty()) return std::nullopt;
    return clause;
}

// An identifier after `.` is a member and skipped, one before `.` is a module (or a loop variable,
// which classText drops), one before `(` is a function, and any other non-keyword names a rule.
void namesOf(const Toks& t, GuardedRule& rule) {
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != yago::TokenKind::Identifier || yago::isKeyword(t[i].text)) continue;
        if (i > 0 && t[i - 1].is(".")) continue;
        if (i + 1 < t.size() && t[i + 1].is(".")) rule.modules.push_back(t[i].text);
        else if (i + 1 >= t.size() || !t[i + 1].is("(")) rule.references.push_back(t[i].text);
    }
}

}  // namespace

bool HeadTest::holds(const FileHead& head) const {
    // Width 0 is a prefix test; a head shorter than the prefix fails it.
    if (width == 0)
        return head.length >= prefix.size() && std::memcmp(prefix.data(), head.bytes, prefix.size()) == 0;
    if (head.length < width) return false;  // libyara has no value past the end: false
    uint64_t v = 0;
    // Little-endian takes the last byte first, so bytes 01 02 read as 0x0201 with uint16 and as
    // 0x0102 with uint16be.
    for (size_t i = 0; i < width; ++i) {
        const uint64_t byte = head.bytes[bigEndian ? i : width - 1 - i];
        v = (v << 8) | byte;
    }
    // Width is at most 4 bytes, so the value fits and keeps its sign as non-negative.
    const auto x = static_cast<int64_t>(v);
    switch (op) {
    case Op::eq: return x == value;
    case Op::ne: return x != value;
    case Op::lt: return x < value;
    case Op::le: return x <= value;
    case Op::gt: return x > value;
    case Op::ge: return x >= value;
    }
    // Reached only for an op outside the enumeration.
    return true;
}

// Equal tests give equal keys; headKey joins these to group rules.
std::string HeadTest::key() const {
    if (width == 0) return "at0:" + lowerHex(prefix);
    // Built in steps: GCC 12 at -O3 warns of an overlapping copy in the one-expression form.
    std::string key = "u";
    key += std::to_string(width * 8);
    if (bigEndian) key += "be";
    key += '#';
    key += std::to_string(static_cast<int>(op));
    key += '#';
    key += std::to_string(value);
    return key;
}

bool RuleGuard::holds(const FileHead& head) const {
    // Size is checked first; then each clause needs at least one of its tests to hold, and a guard
    // without clauses rests on size alone.
    if (!sizeHolds(head.size)) return false;
    for (const auto& clause : clauses)
        if (std::none_of(clause.begin(), clause.end(), [&](const HeadTest& t) { return t.holds(head); })) return false;
    return true;
}

std::string RuleGuard::headKey() const {
    std::vector<std::string> keys;
    // Sorting and dropping duplicates, within each clause and across them, makes tests written in
    // another order or repeated give one key: `a|b` and `b|a` agree.
    for (const auto& clause : clauses) {
        std::vector<std::string> tests;
        for (const HeadTest& t : clause) tests.push_back(t.key());
        std::sort(tests.begin(), tests.end());
        tests.erase(std::unique(tests.begin(), tests.end()), tests.end());
        std::string text;
        for (const std::string& k : tests) text += (text.empty() ? "" : "|") + k;
        keys.push_back(text);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::string text;
    for (const std::string& k : keys) text += (text.empty() ? "" : "&") + k;
    return text;
}

// The longest head any test reads; 0 when there are no clauses.
size_t RuleGuard::bytesNeeded() const {
    size_t n = 0;
    for (const auto& clause : clauses)
        for (const HeadTest& t : clause) n = std::max(n, t.bytesNeeded());
    return n;
}

std::vector<GuardedRule> guardRules(const std::vector<yago::Rule>& rules) {
    std::vector<GuardedRule> out(rules.size());
    // A rule can use only the private rules before it in the file.
    std::map<std::string, std::vector<HeadTest>> privateClauses;  // private rules seen so far
    for (size_t r = 0; r < rules.size(); ++r) {
        const yago::Rule& rule = rules[r];
        GuardedRule& guarded = out[r];
        const std::optional<Toks> toks = tokens(rule.condition);
        if (!toks) {
            guarded.understood = false;
            continue;
        }
        namesOf(*toks, guarded);
        // A name seen again replaces the earlier clause, or erases it when the new condition is
        // not a clause, so a stale one is never taken over.
        if (rule.isPrivate && !rule.isGlobal) {
            if (auto clause = headClause(*toks, rule)) privateClauses[rule.name] = std::move(*clause);
            else privateClauses.erase(rule.name);
        }
        if (rule.isGlobal) continue;  // always run: it bears on every rule of its file
        const std::vector<Toks> ors = splitTop(*toks, "or");
        // With a top-level `or`, no single term is needed, so the guard stays open.
        if (ors.size() != 1) continue;
        // testedFirst tells whether the first `and` term became a test; RuleClasses relies on it
        // to know that the rule stops at that term on files its guard fails.
        bool first = true;
        for (const Toks& part : splitTop(*toks, "and")) {
            const Toks term = unwrap(part);
            bool tested = true;
            // Nothing more to do: sizeTerm has already narrowed the bounds.
            if (sizeTerm(term, guarded.guard)) {
            } else if (std::optional<HeadTest> test = headTest(term, rule)) {
                guarded.guard.clauses.push_back({std::move(*test)});
            } else if (term.size() == 1 && term[0].kind == yago::TokenKind::Identifier &&
                       privateClauses.count(term[0].text) > 0) {
                guarded.guard.clauses.push_back(privateClauses.at(term[0].text));
            } else {
                // A term read as none of these adds no test, which can only make the guard hold
                // for more files.
                tested = false;
            }
            if (first) guarded.testedFirst = tested;
            first = false;
        }
    }
    return out;
}

}  // namespace tarnwick
