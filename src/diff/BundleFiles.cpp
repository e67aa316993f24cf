/*
 * Finds the directory holding a bundle's rule and meta files. It tries the given path itself, then
 * its Contents/Resources, then what macpaths finds under it, and gives nullopt if none of these
 * fits.
 */
#include "diff/BundleFiles.h"

#include "mac/MacPaths.h"

namespace tarnwick {

std::optional<BundleFiles> findBundleFiles(const std::filesystem::path& given) {
    // The error_code overloads make unreadable paths count as absent instead of throwing.
    std::error_code ec;
    const BundleFiles asResources{given};
    if (std::filesystem::exists(asResources.rules(), ec) || std::filesystem::exists(asResources.meta(), ec))
        return asResources;
    const std::filesystem::path contents = given / "Contents" / "Resources";
    // Any existing Contents/Resources directory is accepted, even one holding neither file.
    if (std::filesystem::is_directory(contents, ec)) return BundleFiles{contents};
    if (auto resources = macpaths::xprotectResourcesUnder(given)) return BundleFiles{*resources};
    return std::nullopt;
}

}  // namespace tarnwick
