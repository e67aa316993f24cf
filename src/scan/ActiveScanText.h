#pragma once
// How many scans are running, as the rules browser and the scanner say it: "0 Active Scans",
// "1 Active Scan", "2 Active Scans", ...
#include <cstdint>
#include <string>

namespace tarnwick {

std::string activeScanText(int64_t count);

}  // namespace tarnwick
