#pragma once
// Scan records as JSON objects keyed by their field names, for scripting against scan results.
#include "scan/YaraScan.h"

#include <nlohmann/json.hpp>

namespace tarnwick {

// A file's path in JSON: "filepath" holds it for reading, bytes that are not UTF-8 replaced by
// U+FFFD; when the name is not valid UTF-8, "filepathBytes" holds its exact bytes in base64, so
// two such names stay two and either can be found again.
void putFilepath(nlohmann::json& out, const std::string& path);

// identifier, filepath (and filepathBytes, see above), ruleFile, conditionOnly (no string took
// part: a hash rule, a rule on the file's size) and strings, the rule's strings that matched.
void to_json(nlohmann::json& out, const RuleMatch& match);
// What `yara -s` prints of a string: identifier, count (all its matches) and matches, the first
// MatchedString::keptHits of them: offset, length, and the first bytes matched as hex ("4D 5A")
// and as text ("MZ\x90"), at most MatchedString::excerptBytes of them.
void to_json(nlohmann::json& out, const MatchedString& string);
// filepath (and filepathBytes), reason.
void to_json(nlohmann::json& out, const SkippedEntry& entry);

// uid, scanTarget, ruleFiles (their paths), scanStartTime and scanEndTime as the record's
// formatter writes them (null while absent), scanStatus (null while absent), fileCount, matches,
// errors, skipped (the entries of the tree that could not be read, at most SkippedEntries::limit)
// and skippedCount (all of them). Paths may hold any bytes: dump with a UTF-8 error handler.
void to_json(nlohmann::json& out, const YaraScan& scan);

}  // namespace tarnwick
