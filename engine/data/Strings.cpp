/*
 * Trims and parses text without allocating; Trim returns a view into the caller's characters,
 * which must outlive it.
 */
#include "engine/data/Strings.h"

#include <charconv>

namespace engine::Strings {

std::string_view Trim(std::string_view s) {
    constexpr std::string_view kBlank = " \t\r\n";
    const size_t b = s.find_first_not_of(kBlank);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(kBlank) - b + 1);
}

bool ParseInt(std::string_view text, long long& value) {
    if (text.empty()) return false;
    long long v = 0;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), last, v);
    // from_chars stops at the first character it cannot use: "12x" leaves ptr on the x and is
    // refused.
    if (ec != std::errc() || ptr != last) return false;
    value = v;
    return true;
}

}  // namespace engine::Strings
