// UTC time stamps as the services write them: "2026-12-23T23:10:05.123Z" (ISO 8601, milliseconds,
// always UTC, so files from machines in other time zones sort and subtract the same way).
//
// These are wall-clock times for records a person reads (when a best score was set, when an
// analytics event happened). Nothing the game decides may depend on them.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using UtcClock = std::function<std::chrono::system_clock::time_point()>;

// The system clock (the default of every service; tests pass their own).
std::chrono::system_clock::time_point SystemUtcNow();

std::string FormatUtc(std::chrono::system_clock::time_point t);
// Reads what FormatUtc writes; the fraction is optional and may have 1 to 9 digits.
// nullopt for anything else (another zone suffix, out-of-range fields, trailing text, a year
// outside 1970..2261, which the clock cannot hold).
std::optional<std::chrono::system_clock::time_point> ParseUtc(std::string_view text);

}  // namespace engine
