/*
 * Singular only for exactly one; zero and negative counts read "0 Active Scans".
 */
#include "scan/ActiveScanText.h"

namespace tarnwick {

std::string activeScanText(int64_t count) {
    if (count <= 0) return "0 Active Scans";
    return std::to_string(count) + " Active Scan" + (count >= 2 ? "s" : "");
}

}  // namespace tarnwick
