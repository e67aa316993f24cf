#pragma once
// The rule converter "yago": a program of its own that reads a YARA rule file and prints its rules
// as the JSON document ConverterDocument reads. Installed among the programs' private helpers
// (<prefix>/libexec/tarnwick, as a program has no place among the data); in the build tree it
// sits among the resources.
#include "yara/YaraRule.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// The installed converter, else the one among the resources, when either is there.
std::optional<std::string> shippedConverterPath();

// Runs the converter at `converter` on the rule file and builds its rules in file order, each
// with `filepath` set to `path` and enriched from the malware list (null: every rule gets empty
// fields). Absent when the converter could not be run or printed nothing; the file is expected
// to have passed the engine's check first.
std::optional<std::vector<YaraRule>> convertRuleFile(const std::string& converter, const std::string& path,
                                                     const nlohmann::json& malwareList);

}  // namespace tarnwick
