/*
 * Tries the key as a 64-bit integer, then as an int widened to 64 bits; any other type or a
 * missing key gives none.
 */
#include "ui/scanner/ScanNotificationInfo.h"

namespace tarnwick::ui {

std::optional<int64_t> integerInfo(const Notification& notification, const std::string& key) {
    if (const auto wide = notification.info<int64_t>(key)) return wide;
    if (const auto narrow = notification.info<int>(key)) return static_cast<int64_t>(*narrow);
    return std::nullopt;
}

}  // namespace tarnwick::ui
