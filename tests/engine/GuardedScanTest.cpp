// Rules split into classes by their guards must find exactly what libyara finds with the same
// rules compiled whole: each guard form (and each form that must give none) on a tree of the
// files they tell apart, and the repository's own rule files, file by file and in libyara's order.
#include "engine/CompiledRulesCache.h"
#include "engine/RuleGuard.h"
#include "engine/YaraEngine.h"
#include "yago/Parser.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <yara.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace tarnwick {
namespace {

using test::TempDir;
namespace fs = std::filesystem;
using PerFile = std::map<std::string, std::vector<std::string>>;  // file to "namespace:rule", in order

// Written into the tree bare and again padded to 200 bytes, so the two copies fall on either side
// of the Eicar rule's filesize < 128 bound.
const std::string eicar = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";

// Every guard form, every form that must give none, rules used by others, modules, a hash.
std::string guardFormRules(const std::string& hashedSha1) {
    // The raw string closes just before the hash and reopens just after it, so hashedSha1 lands
    // between the quotes of the YARA string compared with hash.sha1.
    return R"(import "pe"
import "hash"
private rule Macho { condition: uint32(0) == 0xfeedface or uint32(0) == 0xcefaedfe or uint32(0) == 0xfeedfacf or
    uint32(0) == 0xcffaedfe or uint32(0) == 0xcafebabe or uint32(0) == 0xbebafeca }
private rule MZ { strings: $mz = { 4D 5A } condition: $mz at 0 }
private rule Mixed { condition: uint16(0) == 0x5a4d or filesize < 10 }
rule MachoSmall { strings: $a = "TARNWICK" condition: Macho and filesize < 4096 and $a }
rule MachoAny { condition: Macho }
rule SizeLt { condition: filesize < 100 }
rule SizeLe { condition: filesize <= 100 }
rule SizeBetween { condition: filesize > 100 and filesize < 200 }
rule SizeGeMirrored { condition: 1024 <= filesize and uint8(0) == 0xcf }
rule SizeEq { condition: filesize == 0 }
rule SizeKB { condition: filesize < 1KB and uint8(0) == 0x23 }
rule SizeNever { condition: filesize < 0 }
rule U8 { condition: uint8(0) == 0x7f }
rule U16 { condition: uint16(0) == 0x5a4d and uint32(uint32(0x3c)) == 0x00004550 }
rule U16be { condition: uint16be(0) == 0x2321 }
rule U32be { condition: uint32be(0) == 0x7f454c46 }
rule U32Lt { condition: uint32(0) < 0x10 and filesize > 2 }
rule Mirrored { condition: 0xfeedfacf == uint32(0) }
rule Ne { condition: uint8(0) != 0x00 and filesize > 0 }
rule AtZeroText { strings: $s = "#!" condition: $s at 0 }
rule AtZeroEscaped { strings: $s = "\x7fELF" fullword condition: $s at 0 and filesize > 3 }
rule AtZeroHex { strings: $h = { CA FE BA BE } condition: ($h at 0) }
rule AtZeroNocase { strings: $s = "mz" nocase condition: $s at 0 }
rule AtZeroWide { strings: $s = "MZ" wide condition: $s at 0 }
rule AtZeroMasked { strings: $h = { 4D ?? } condition: $h at 0 }
rule PEByRule { condition: MZ and filesize < 1MB }
rule OrAtTop { condition: Macho or filesize < 10 }
rule NotAtTop { condition: not Macho }
rule NotInAnd { condition: filesize < 50 and not (uint8(0) == 0x41) }
rule UsesMixed { condition: Mixed }
rule Module { condition: pe.number_of_sections > 0 }
rule MachoAndModule { condition: Macho and pe.is_pe == 0 }
rule Hashed { condition: filesize <= 100000 and hash.sha1(0, filesize) == ")" +
           hashedSha1 + R"(" }
rule Referenced { strings: $e = "EICAR" condition: Macho and $e }
rule UsesReferenced { condition: Referenced or U8 }
rule Eicar { strings: $e = "EICAR-STANDARD-ANTIVIRUS-TEST-FILE" condition: $e and filesize < 128 }
rule Division { condition: filesize \ 2 < 10 }
rule Counted { strings: $t = "TARNWICK" condition: #t > 1 and filesize > 64 }
)";
}

// A global rule bears on every rule of its file, reported or not.
const std::string globalRules = R"(
global rule Small { condition: filesize < 300 }
global private rule NotEmpty { condition: filesize > 0 }
rule SmallMacho { condition: uint32(0) == 0xfeedfacf }
rule SmallText { strings: $a = "TARNWICK" condition: $a }
rule SmallMachoText { strings: $a = "TARNWICK" condition: uint32(0) == 0xfeedfacf and $a }
)";

// Little-endian bytes of v, so YARA's uint32(0) reads the value back; le32(0x40) gives the four
// bytes 40 00 00 00.
std::string le32(uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

// Files the guards tell apart: magic numbers, sizes around every bound, files shorter than the
// values read, scripts, EICAR, random bytes.
void writeTree(const TempDir& dir) {
    // A fixed seed makes the random bytes, and so the tree, the same on every run.
    std::mt19937 random(7);
    const auto bytes = [&](size_t n) {
        std::string out(n, '\0');
        for (char& c : out) c = static_cast<char>(random() & 0xff);
        return out;
    };
    // Fills head with 'x' up to size minus the tail, then appends the tail and cuts to size. For
    // example, a 12-byte head, size 64 and the 14-byte tail give 12 + 38 + 14 bytes. A size
    // shorter than the tail leaves only the start of the tail, and a head longer than the room
    // left is cut.
    const auto padded = [](std::string head, size_t size, const std::string& tail = "") {
        head.resize(size - std::min(size, tail.size()), 'x');
        return (head + tail).substr(0, size);
    };
    // Spreads files over four subdirectories under unique names, so the scans must walk nested
    // directories.
    int n = 0;
    const auto put = [&](const std::string& content) {
        dir.write("tree/d" + std::to_string(n % 4) + "/f" + std::to_string(n), content);
        ++n;
    };
    put("");
    // Files shorter than the two- and four-byte values the guards read.
    for (const char* tiny : {"\x7f", "MZ", "#!", "\xcf\xfa", "\xfe\xed\xfa", "A"}) put(tiny);
    // Every Mach-O magic at every size around the 100, 200, 1024 and 4096 bounds. Each file has
    // TARNWICK after the magic and "TARNWICK EICAR" at its end, for the string conditions.
    for (uint32_t magic : {0xfeedfaceu, 0xcefaedfeu, 0xfeedfacfu, 0xcffaedfeu, 0xcafebabeu, 0xbebafecau})
        for (size_t size : {64, 99, 100, 101, 200, 1023, 1024, 1025, 4095, 4096, 4097})
            put(padded(le32(magic) + "TARNWICK", size, "TARNWICK EICAR"));
    // A minimal PE: the offset at 0x3c points to 0x40, where "PE\0\0" satisfies U16's
    // uint32(uint32(0x3c)) == 0x00004550.
    std::string pe = padded("MZ", 0x80);
    pe.replace(0x3c, 4, le32(0x40));
    // The explicit length keeps the two NUL bytes that a plain C string would drop.
    pe.replace(0x40, 4, std::string("PE\0\0", 4));
    put(pe);
    // The same PE header grown to 4096 bytes.
    put(padded(pe, 4096));
    // The literal is split because "\x7fELF" would read E and F as more hex digits of the escape.
    put("\x7f" "ELF\x02\x01\x01" + bytes(200));
    put("\x7f" "ELFx");
    put("#!/bin/sh\necho TARNWICK\n");
    // 1023 and 1024 bytes sit on either side of SizeKB's filesize < 1KB bound for a file starting
    // with '#'.
    put(padded("#!/usr/bin/env python3\n", 1023));
    put(padded("#!/usr/bin/env python3\n", 1024));
    put(eicar);
    put(padded(eicar, 200));
    put("mz lower");
    // UTF-16 "MZ" for AtZeroWide, with its NULs kept by the explicit length.
    put(std::string("M\0Z\0", 4) + "wide");
    put("A text that starts with A");
    put("\x00\x00\x00\x01 small");
    // Random content at sizes just around the filesize bounds of the rules, including the global
    // rule's 300.
    for (size_t size : {9, 10, 49, 50, 99, 100, 101, 199, 200, 201, 299, 300, 301, 1000, 5000})
        put(bytes(size));
    // Two TARNWICKs in 128 bytes satisfy Counted's #t > 1 and filesize > 64.
    put(padded("TARNWICK TARNWICK", 128));
}

// Read in binary mode so the bytes scanned are exactly those written.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Records only rules that matched, as "namespace:identifier" in the order libyara reports them,
// and keeps the scan going.
int collect(YR_SCAN_CONTEXT*, int message, void* data, void* user) {
    if (message == CALLBACK_MSG_RULE_MATCHING) {
        const auto* rule = static_cast<const YR_RULE*>(data);
        static_cast<std::vector<std::string>*>(user)->push_back(std::string(rule->ns->name) + ":" + rule->identifier);
    }
    return CALLBACK_CONTINUE;
}

// libyara alone: the rule files compiled whole, each in its namespace (in the order of their
// paths, as a scan takes them), every file scanned.
PerFile plainScan(const fs::path& tree, std::vector<fs::path> ruleFiles) {
    // Sorting gives libyara the same file order that the engine's scan uses, so the per-file lists
    // compare in order.
    std::sort(ruleFiles.begin(), ruleFiles.end());
    // Initialised and finalised within this call, so each case stands on its own.
    EXPECT_EQ(yr_initialize(), ERROR_SUCCESS);
    YR_COMPILER* compiler = nullptr;
    EXPECT_EQ(yr_compiler_create(&compiler), ERROR_SUCCESS);
    for (const fs::path& file : ruleFiles) {
        FILE* in = std::fopen(file.c_str(), "r");
        // The namespace is the file path, the same string tarnwickScan puts before the colon, so
        // names from both sides compare directly.
        EXPECT_EQ(yr_compiler_add_file(compiler, in, file.c_str(), file.c_str()), 0) << file;
        std::fclose(in);
    }
    YR_RULES* rules = nullptr;
    EXPECT_EQ(yr_compiler_get_rules(compiler, &rules), ERROR_SUCCESS);
    yr_compiler_destroy(compiler);
    PerFile found;
    // Only files with at least one match get an entry, so the sizes of the two maps count matching
    // files.
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        if (!entry.is_regular_file()) continue;
        const std::string content = readAll(entry.path());
        std::vector<std::string> names;
        // Scans with no flags and no timeout.
        yr_rules_scan_mem(rules, reinterpret_cast<const uint8_t*>(content.data()), content.size(), 0, collect, &names, 0);
        if (!names.empty()) found[entry.path().string()] = names;
    }
    yr_rules_destroy(rules);
    yr_finalize();
    return found;
}

// Each rule file maps to its own path, so RuleMatch::ruleFile carries the same namespace string as
// plainScan.
PerFile tarnwickScan(const fs::path& tree, const std::vector<fs::path>& ruleFiles) {
    YaraEngine::RuleFiles map;
    for (const fs::path& file : ruleFiles) map[file.string()] = file.string();
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    const std::vector<RuleMatch> matches =
        YaraEngine().simpleScanDirAtPath(tree.string(), map, nullptr, 0, false, errors, warnings, nullptr);
    // errors.front() is only streamed when the expectation fails, that is, when errors is not
    // empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
    PerFile found;
    for (const RuleMatch& m : matches) found[m.filepath].push_back(m.ruleFile + ":" + m.identifier);
    return found;
}

// True when the cache's compiled rules for these files carry classes, that is, when the rules were
// split by guard.
bool splitIntoClasses(const std::vector<fs::path>& ruleFiles) {
    std::map<std::string, std::string> map;
    for (const fs::path& file : ruleFiles) map[file.string()] = file.string();
    return CompiledRulesCache::shared().rulesFor(map, {})->classes() != nullptr;
}

TEST(GuardedScan, MatchesEqualLibyarasPlainScanFileByFile) {
    TempDir dir;
    writeTree(dir);
    const fs::path tree = dir / "tree";
    // A rule hashing one file of the tree, as XProtect's string-less rules do.
    const std::string eicarSha1 = "3395856ce81f2b7382dee72602f798b642f14140";
    const fs::path guards = dir.write("guards.yar", guardFormRules(eicarSha1));
    const fs::path globals = dir.write("globals.yar", globalRules);
    // Root of the repository, from which the fixture rule files are found.
    const fs::path source = TARNWICK_SOURCE_DIR;
    std::vector<fs::path> fixtures = {
        source / "samples/mac/System/Library/CoreServices/XProtect.bundle/Contents/Resources/XProtect.yara",
        source / "bench/scan/rules.yar"};
    // Only .yar files are taken; their order does not matter because plainScan sorts its copy.
    for (const auto& entry : fs::directory_iterator(source / "tests/yago/corpus"))
        if (entry.path().extension() == ".yar") fixtures.push_back(entry.path());

    struct Case {
        std::string name;
        std::vector<fs::path> ruleFiles;
        bool split;  // whether the rules must be split (else the case only checks the results)
    };
    // Only the rules written here are required to split; the fixtures are only held to the same
    // results.
    std::vector<Case> cases = {{"guard forms", {guards}, true},
                               {"global rules", {globals}, true},
                               {"guard forms beside globals", {guards, globals}, true}};
    for (const fs::path& fixture : fixtures) cases.push_back({fixture.filename().string(), {fixture}, false});
    cases.push_back({"every fixture at once", fixtures, false});

    size_t splitCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case counts toward splitCount, whatever its split flag.
        const bool split = splitIntoClasses(c.ruleFiles);
        if (c.split) {
            EXPECT_TRUE(split);
        }
        splitCount += split;
        const PerFile expected = plainScan(tree, c.ruleFiles);
        const PerFile found = tarnwickScan(tree, c.ruleFiles);
        // The maps are compared both ways: equal counts, each expected list equal in order, and no
        // file found that libyara did not report.
        EXPECT_EQ(found.size(), expected.size());
        for (const auto& [file, names] : expected) {
            const auto other = found.find(file);
            EXPECT_EQ(other == found.end() ? std::vector<std::string>{} : other->second, names) << file;
        }
        for (const auto& [file, names] : found) EXPECT_TRUE(expected.count(file)) << file << " " << names.front();
        if (c.name == "guard forms") {
            // The tree does tell the forms apart.
            EXPECT_GE(expected.size(), 60u);
        }
    }
    // The repository's XProtect-like rules are split too, not only those written here.
    EXPECT_GT(splitCount, 4u);
}

// Which conditions give which guard: the forms read, and those that must give none.
TEST(GuardedScan, GuardsComeOnlyFromTheFormsThatMustHold) {
    const std::string text = R"(
private rule Macho { condition: uint32(0) == 0xfeedfacf or uint32(0) == 0xcafebabe }
private rule Loose { condition: uint32(0) == 0xfeedfacf or filesize < 10 }
rule A { strings: $a = "x" condition: Macho and filesize < 100 and $a }
rule B { condition: filesize >= 10 and filesize <= 20 }
rule C { strings: $s = "#!" condition: $s at 0 }
rule D { condition: Macho or filesize < 10 }
rule E { condition: not Macho }
rule F { condition: Loose }
rule G { strings: $s = "ab" nocase condition: $s at 0 }
rule H { condition: filesize \ 2 < 10 }
global rule I { condition: filesize < 10 }
rule J { condition: pe.is_pe and uint16(0) == 0x5a4d }
)";
    // Rules parse under a single source name and no options.
    const yago::ParseResult parsed = yago::parseSource(yago::Source("t", "t", text), {});
    ASSERT_TRUE(parsed.ok()) << parsed.error->text();
    const std::vector<GuardedRule> guards = guardRules(parsed.rules);
    std::map<std::string, const RuleGuard*> byName;
    // Guards come back one per rule at the same index, which is how names are paired with guards.
    for (size_t i = 0; i < guards.size(); ++i) byName[parsed.rules[i].name] = &guards[i].guard;

    const RuleGuard& a = *byName["A"];
    // filesize < 100 is kept as an inclusive maximum of 99. Macho's two magics make a single
    // clause with two alternatives.
    EXPECT_EQ(a.maxSize, 99u);
    ASSERT_EQ(a.clauses.size(), 1u);
    EXPECT_EQ(a.clauses[0].size(), 2u);
    EXPECT_EQ(byName["B"]->minSize, 10u);
    EXPECT_EQ(byName["B"]->maxSize, 20u);
    EXPECT_TRUE(byName["B"]->clauses.empty());
    ASSERT_EQ(byName["C"]->clauses.size(), 1u);
    EXPECT_EQ(byName["C"]->clauses[0][0].prefix, "#!");
    // These must give no guard at all: an or at the top, a not, a rule mixing a magic with a size,
    // nocase text, division and a global rule.
    for (const char* none : {"D", "E", "F", "G", "H", "I"}) EXPECT_TRUE(byName[none]->open()) << none;
    EXPECT_EQ(byName["J"]->clauses.size(), 1u);
    // uint16(0) needs the first two bytes of the file.
    EXPECT_EQ(byName["J"]->bytesNeeded(), 2u);
    // Whether libyara stops at a test of the guard: the first term must be one.
    for (size_t i = 0; i < guards.size(); ++i) {
        const std::string& name = parsed.rules[i].name;
        // Only A, B and C start with a guarded term.
        EXPECT_EQ(guards[i].testedFirst, name == "A" || name == "B" || name == "C") << name;
    }

    // The little-endian bytes of 0xfeedfacf, which satisfy Macho's first magic.
    const unsigned char machO[] = {0xcf, 0xfa, 0xed, 0xfe, 0, 0};
    EXPECT_TRUE(a.holds(FileHead{machO, sizeof machO, 99}));
    EXPECT_FALSE(a.holds(FileHead{machO, sizeof machO, 100}));
    EXPECT_FALSE(a.holds(FileHead{machO, 3, 3}));  // too short for the value: libyara's comparison is false
}

}  // namespace
}  // namespace tarnwick
