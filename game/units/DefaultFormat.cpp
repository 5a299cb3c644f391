/*
 * Turns a float into text, special values first.
 */
#include "game/units/DefaultFormat.h"

#include <charconv>
#include <cmath>

namespace game {

std::string FormatNumber(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars adds no terminating null, so the length comes from result.ptr.
    return std::string(buffer, result.ptr);
}

}  // namespace game
