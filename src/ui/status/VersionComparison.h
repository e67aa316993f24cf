#pragma once
// How the status strip and its popover read the latest offered version against the installed one.
#include <cstdint>
#include <optional>
#include <string>

namespace tarnwick::ui {

// The latest version as shown: its text, or "unknown" when there is none.
std::string shownLatestVersion(const std::optional<std::string>& latest);

// Whether the latest version counts as the installed one: only a whole base-10 number equal to it
// does. Any other text (a dotted version, say) counts as differing.
bool latestEqualsInstalled(const std::optional<std::string>& latest, int64_t installed);

// Whether the strip marks an update: a latest version is known and differs from the installed one.
bool latestDiffers(const std::optional<std::string>& latest, int64_t installed);

// Whether there is an update to install: the latest version is a whole number other than the
// installed one (the forced update installs nothing else).
bool updateOffered(const std::optional<std::string>& latest, int64_t installed);

}  // namespace tarnwick::ui
