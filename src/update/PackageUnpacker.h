#pragma once
// Unpacking the XProtect bundle out of an installer package: a xar archive, either a flat package
// or a product archive holding one component package, whose Payload is a cpio archive compressed
// with gzip or framed as pbzx. Only regular files and folders below the bundle's path in the
// payload are written; anything that could lead out of the target (an absolute path, "..", a link,
// a device or other special file, set-id bits) refuses the whole package, wherever it lies.
#include <filesystem>
#include <string>
#include <string_view>

namespace tarnwick {

struct UnpackResult {
    std::string error;     // empty when the bundle was unpacked
    bool refused = false;  // the package is at fault (rather than the disk written to)
};

// The largest payload read, compressed or not. XProtect's is a few MiB.
constexpr size_t maxPayloadSize = 512u * 1024 * 1024;

// Writes the folder at `bundlePath` in the payload ("./Library/.../XProtect.bundle") as `target`,
// which must not exist yet. On failure `target` is removed again.
UnpackResult unpackBundle(const std::filesystem::path& package, std::string_view bundlePath,
                          const std::filesystem::path& target);

}  // namespace tarnwick
