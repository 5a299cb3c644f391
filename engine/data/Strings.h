// Small text helpers shared by the readers of typed-in text: command-line values, scripts, level
// entries, army lists.
#pragma once

#include <string_view>

namespace engine::Strings {

// `s` without its leading and trailing spaces, tabs and line ends.
std::string_view Trim(std::string_view s);

// The whole of `text` as a base-10 integer with an optional '-'. False for empty text, any other
// character (spaces included: trim first) or a value outside long long; `value` is then unchanged.
bool ParseInt(std::string_view text, long long& value);

}  // namespace engine::Strings
