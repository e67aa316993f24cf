/*
 * Converts scan records and their parts to JSON through nlohmann's to_json hooks, so assigning a
 * RuleMatch, MatchedString, SkippedEntry or YaraScan, or vectors of them, to a json value calls
 * these. Paths that are not valid UTF-8 get a repaired text plus their raw bytes in Base64.
 */
#include "scan/ScanJson.h"

#include "platform/Base64.h"
#include "platform/UnicodeText.h"
#include "scan/MatchedStringTexts.h"

namespace tarnwick {

void putFilepath(nlohmann::json& out, const std::string& path) {
    // A valid path leaves out "filepathBytes", so its presence marks a path whose text was
    // repaired.
    if (unicode::isValidUtf8(path)) {
        out["filepath"] = path;
        return;
    }
    out["filepath"] = unicode::repairUtf8(path);
    out["filepathBytes"] = base64::encode(path);
}

void to_json(nlohmann::json& out, const RuleMatch& match) {
    out = nlohmann::json::object();
    out["identifier"] = match.identifier;
    putFilepath(out, match.filepath);
    out["ruleFile"] = match.ruleFile;
    // A rule that matched with no string hits is marked conditionOnly, and its "strings" is an
    // empty array.
    out["conditionOnly"] = match.strings.empty();
    out["strings"] = match.strings;
}

void to_json(nlohmann::json& out, const MatchedString& string) {
    nlohmann::json hits = nlohmann::json::array();
    // Each hit carries its excerpt twice, once as hex and once as escaped text.
    for (const StringHit& hit : string.hits)
        hits.push_back({{"offset", hit.offset},
                        {"length", hit.length},
                        {"hex", hexExcerpt(hit.excerpt)},
                        {"text", textExcerpt(hit.excerpt)}});
    out = {{"identifier", string.identifier}, {"count", string.count}, {"matches", std::move(hits)}};
}

void to_json(nlohmann::json& out, const SkippedEntry& entry) {
    out = nlohmann::json::object();
    putFilepath(out, entry.path);
    out["reason"] = entry.reason;
}

void to_json(nlohmann::json& out, const YaraScan& scan) {
    nlohmann::json ruleFiles = nlohmann::json::array();
    // Rule files are listed by path only.
    for (const YaraFile& file : scan.ruleFiles) ruleFiles.push_back(file.filepath);
    out = {
        {"uid", scan.uid},
        {"scanTarget", scan.scanTarget},
        {"ruleFiles", std::move(ruleFiles)},
        {"scanStartTime", scan.dateFormatter.string(scan.scanStartTime)},
        {"scanEndTime", scan.scanEndTime ? nlohmann::json(scan.dateFormatter.string(*scan.scanEndTime)) : nullptr},
        {"scanStatus", scan.scanStatus ? nlohmann::json(name(*scan.scanStatus)) : nullptr},
        {"fileCount", scan.fileCount},
        {"matches", scan.matches},
        {"errors", scan.errors},
        {"skipped", scan.skipped},
        {"skippedCount", scan.skippedCount},
    };
}

}  // namespace tarnwick
