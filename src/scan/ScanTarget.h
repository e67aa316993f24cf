#pragma once
// Whether a path can be scanned at all, asked before a scan is started: a target that is not
// there, cannot be read, or is neither a file nor a folder (a device, a pipe, a socket: a pipe
// would hold the scan forever) is turned away with the reason, and no scan record is made.
// Links are followed, as the scan follows them.
#include <optional>
#include <string>

namespace tarnwick {

// Why the path cannot be scanned, as a sentence for the user; none when it can be.
std::optional<std::string> scanTargetRefusal(const std::string& path);

}  // namespace tarnwick
