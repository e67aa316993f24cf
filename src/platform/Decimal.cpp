/*
 * Formats a double in std::to_chars' shortest form and appends ".0" to finite whole numbers.
 */
#include "platform/Decimal.h"

#include <charconv>
#include <cmath>

namespace tarnwick {

std::string shortestDecimal(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // Exponent forms such as 1e+20 already read as reals.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace tarnwick
