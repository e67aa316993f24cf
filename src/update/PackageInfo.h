#pragma once
// Reading the package-info document of the XProtect configuration-data product.
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

struct PackageInfo {
    // "CFBundleShortVersionString" of the first `bundle` in `bundle-version` under the root `pkg-info`.
    std::optional<std::string> bundleVersion;
    // "path" of that `bundle`: where the bundle lies in the package's payload
    // ("./Library/Apple/System/Library/CoreServices/XProtect.bundle").
    std::optional<std::string> bundlePath;
};

// The document read; absent when it is not well-formed XML or its root is not `pkg-info`. A missing
// step of the path leaves the values absent. The reader knows no DTDs: a document type declaration
// is skipped, nothing outside the document is ever loaded, and entity references other than XML's
// own stay as they are written.
std::optional<PackageInfo> readPackageInfo(std::string_view document);

// The bundle version alone; absent also when the document is not a package-info document.
std::optional<std::string> packageInfoBundleVersion(std::string_view document);

}  // namespace tarnwick
