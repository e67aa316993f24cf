#pragma once
// Decimal texts of reals.
#include <string>

namespace tarnwick {

// The shortest decimal text of a real, with ".0" on whole numbers (0.5 gives "0.5", 1 gives "1.0").
std::string shortestDecimal(double value);

}  // namespace tarnwick
