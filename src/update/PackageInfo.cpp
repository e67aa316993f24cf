/*
 * Parses a package-info XML document with pugixml and takes the version and payload path from the
 * first `bundle` under `bundle-version`. `packageInfoBundleVersion` is that parse reduced to the
 * version.
 */
#include "update/PackageInfo.h"

#include <pugixml.hpp>

namespace tarnwick {

std::optional<PackageInfo> readPackageInfo(std::string_view document) {
    pugi::xml_document xml;
    // The default options: no DOCTYPE node, no custom entities; the reader loads nothing itself.
    const pugi::xml_parse_result parsed = xml.load_buffer(document.data(), document.size());
    if (!parsed) return std::nullopt;
    const pugi::xml_node root = xml.document_element();
    if (std::string_view(root.name()) != "pkg-info") return std::nullopt;
    // `child` of a missing node yields an empty node, so a missing step just leaves both
    // attributes, and the fields, absent.
    const pugi::xml_node bundle = root.child("bundle-version").child("bundle");
    PackageInfo info;
    if (const pugi::xml_attribute version = bundle.attribute("CFBundleShortVersionString"))
        info.bundleVersion = version.value();
    if (const pugi::xml_attribute path = bundle.attribute("path")) info.bundlePath = path.value();
    return info;
}

std::optional<std::string> packageInfoBundleVersion(std::string_view document) {
    const auto info = readPackageInfo(document);
    return info ? info->bundleVersion : std::nullopt;
}

}  // namespace tarnwick
