/*
 * Finds the converter program and runs it on one rule file. The converter's whole standard output
 * is parsed by readConverterText, then each rule gets the file's path and its malware-list fields
 * before it is built.
 */
#include "yara/RuleConverter.h"

#include "platform/Process.h"
#include "platform/Resources.h"
#include "yara/ConverterDocument.h"

#include <filesystem>

namespace tarnwick {

std::optional<std::string> shippedConverterPath() {
    // The executable's directory's parent, then libexec/tarnwick/yago: for an executable in
    // <prefix>/bin this is <prefix>/libexec/tarnwick/yago.
    const auto installed = resources::executablePath().parent_path().parent_path() / "libexec" / "tarnwick" / "yago";
    std::error_code ec;
    // The error_code overload makes a path that cannot be checked fall through to the resources
    // instead of throwing.
    if (std::filesystem::is_regular_file(installed, ec)) return installed.string();
    if (auto found = resources::path("yago", "")) return found->string();
    return std::nullopt;
}

std::optional<std::vector<YaraRule>> convertRuleFile(const std::string& converter, const std::string& path,
                                                     const nlohmann::json& malwareList) {
    auto output = launchAndReturnStdOut(converter, {"fileName", path, "--validJSON"});
    // Empty output counts as a failed run, giving no list rather than an empty one.
    if (!output || output->empty()) return std::nullopt;
    std::vector<YaraRule> rules;
    for (YaraRuleFields& fields : readConverterText(*output)) {
        fields.filepath = path;
        enrichFields(fields, malwareList);
        rules.emplace_back(std::move(fields));
    }
    return rules;
}

}  // namespace tarnwick
