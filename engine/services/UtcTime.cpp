/*
 * Converts between clock readings and UTC text. Formatting rounds down to whole milliseconds and
 * splits off the seconds; parsing walks the text with one shared position, checks the ranges, and
 * only then adds the fields up.
 */
#include "engine/services/UtcTime.h"

#include <cstdio>
#include <ctime>

namespace engine {

namespace sc = std::chrono;

sc::system_clock::time_point SystemUtcNow() {
    return sc::system_clock::now();
}

std::string FormatUtc(sc::system_clock::time_point t) {
    // Floor, not truncation, keeps the fraction positive before 1970: 1 ms before the epoch gives
    // second -1 and 999 ms, written "1969-12-31T23:59:59.999Z".
    const auto ms = sc::floor<sc::milliseconds>(t);
    const auto secs = sc::floor<sc::seconds>(ms);
    const std::time_t tt = sc::system_clock::to_time_t(secs);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[96];  // room for any int the compiler can imagine in each field
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>((ms - secs).count()));
    return buf;
}

namespace {

// Reads exactly `digits` decimal digits at `pos`.
bool Digits(std::string_view s, size_t& pos, int digits, int& out) {
    // On failure neither `pos` nor `out` is changed.
    if (pos + digits > s.size()) return false;
    int v = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    pos += digits;
    out = v;
    return true;
}

bool Expect(std::string_view s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<sc::system_clock::time_point> ParseUtc(std::string_view s) {
    size_t p = 0;
    // Left unset on purpose: the chain below stops at the first mismatch and returns, so past it
    // all six hold values.
    int y, mo, d, h, mi, se;
    if (!Digits(s, p, 4, y) || !Expect(s, p, '-') || !Digits(s, p, 2, mo) || !Expect(s, p, '-') ||
        !Digits(s, p, 2, d) || !Expect(s, p, 'T') || !Digits(s, p, 2, h) || !Expect(s, p, ':') ||
        !Digits(s, p, 2, mi) || !Expect(s, p, ':') || !Digits(s, p, 2, se))
        return std::nullopt;
    long long nanos = 0;
    if (p < s.size() && s[p] == '.') {
        ++p;
        int n = 0;
        // Stops after nine digits; a tenth stays unread and makes the 'Z' test below fail.
        while (p < s.size() && s[p] >= '0' && s[p] <= '9' && n < 9) {
            nanos = nanos * 10 + (s[p] - '0');
            ++p;
            ++n;
        }
        if (n == 0) return std::nullopt;
        // Scales the fraction to nanoseconds: ".5" reads as 5 with n = 1, and eight more
        // multiplications by ten give 500000000.
        for (; n < 9; ++n) nanos *= 10;
    }
    if (!Expect(s, p, 'Z') || p != s.size()) return std::nullopt;
    const sc::year_month_day ymd{sc::year(y), sc::month(static_cast<unsigned>(mo)),
                                 sc::day(static_cast<unsigned>(d))};
    // The clock counts nanoseconds in 64 bits: years outside 1970..2261 would overflow it.
    if (!ymd.ok() || y < 1970 || y > 2261 || h > 23 || mi > 59 || se > 60)  // 60: a leap second
        return std::nullopt;
    // A second of 60 simply carries over: 23:59:60 becomes 00:00:00 of the next day.
    const auto t = sc::sys_days(ymd) + sc::hours(h) + sc::minutes(mi) + sc::seconds(se) +
                   sc::nanoseconds(nanos);
    // The clock's own tick may be coarser than a nanosecond; the cast then drops the finer digits.
    return sc::time_point_cast<sc::system_clock::duration>(t);
}

}  // namespace engine
