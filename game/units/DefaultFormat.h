// Numbers as the game writes them into texts and log lines: the shortest decimal text that reads
// back as the same float ("25", "6.4", "0.1", large values as "1e+10"),
// "Infinity" / "-Infinity" / "NaN" for the special values.
#pragma once

#include <string>

namespace game {

std::string FormatNumber(float value);

}  // namespace game
