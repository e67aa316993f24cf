#pragma once
// Reading the integers of the scan notifications: the core posts its counts and uids as 64-bit
// integers; a plain int (as a test or another view might post) is read as well.
#include "platform/NotificationCenter.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarnwick::ui {

// The integer under `key`, none when it is missing or not an integer.
std::optional<int64_t> integerInfo(const Notification& notification, const std::string& key);

}  // namespace tarnwick::ui
