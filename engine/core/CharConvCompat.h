// Floating-point <charconv> for the browser build (fixed, scientific and general; no hex). The C++
// library of the emscripten that Debian 12 ships (libc++ 14) has std::to_chars / std::from_chars
// for integers only; the game formats and parses floats with them (JSON numbers, labels, level
// data), so the browser build includes this header in every file (cmake/Web.cmake) and gets the
// missing overloads with the standard's results: the shortest text that reads back to the same
// value, fixed or scientific (fixed on a tie), in the "C" locale; parsing without leading
// whitespace, '+' or hexadecimal. Never included by the desktop build, whose library has them.
//
// Cost: the shortest digits are found by printing with growing precision and reading back (up to
// 9 tries for a float, 17 for a double): a few microseconds, for text that is read by people or
// written to files, never per frame.
#pragma once

#if defined(__EMSCRIPTEN__) && defined(__cplusplus)

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace skirmish_charconv {

template <class T>
T Parse(const char* text, char** end) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, end);
    else
        return std::strtod(text, end);
}

// The shortest decimal digits of a finite positive value that read back to it, and the power of
// ten of the first digit.
template <class T>
int ShortestDigits(T v, char* digits, int& exponent) {
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char text[64];
    for (int precision = 1;; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(v));
        if (precision == kMaxDigits || Parse<T>(text, nullptr) == v) break;
    }
    int n = 0;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    exponent = std::atoi(p + 1);
    while (n > 1 && digits[n - 1] == '0') --n;
    return n;
}

inline std::string Fixed(const char* digits, int n, int exponent) {
    std::string s;
    if (exponent < 0) {
        s = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + std::string(digits, n);
    } else if (n <= exponent + 1) {
        s = std::string(digits, n) + std::string(static_cast<size_t>(exponent + 1 - n), '0');
    } else {
        s = std::string(digits, exponent + 1) + "." +
            std::string(digits + exponent + 1, n - exponent - 1);
    }
    return s;
}

inline std::string Scientific(const char* digits, int n, int exponent) {
    std::string s(1, digits[0]);
    if (n > 1) s += "." + std::string(digits + 1, n - 1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    return s + e;
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value, std::chars_format format) {
    std::string s;
    if (std::isnan(value)) {
        s = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        s = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        s = std::signbit(value) ? "-0" : "0";
    } else {
        char digits[32];
        int exponent = 0;
        const int n = ShortestDigits<T>(std::fabs(value), digits, exponent);
        const std::string fixed = Fixed(digits, n, exponent);
        const std::string scientific = Scientific(digits, n, exponent);
        const bool useFixed =
            format == std::chars_format::fixed ||
            (format != std::chars_format::scientific && fixed.size() <= scientific.size());
        s = (value < 0 ? "-" : "") + (useFixed ? fixed : scientific);
    }
    if (static_cast<size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc()};
}

// The length of the longest prefix that from_chars' general format takes, 0 when none.
inline size_t NumberLength(const char* first, const char* last) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    auto word = [&](const char* w) {
        const size_t n = std::strlen(w);
        if (static_cast<size_t>(last - p) < n) return false;
        for (size_t i = 0; i < n; ++i)
            if ((p[i] | 0x20) != w[i]) return false;
        return true;
    };
    if (word("infinity")) return static_cast<size_t>(p + 8 - first);
    if (word("inf")) return static_cast<size_t>(p + 3 - first);
    if (word("nan")) return static_cast<size_t>(p + 3 - first);
    const char* digitsStart = p;
    while (p < last && *p >= '0' && *p <= '9') ++p;
    bool any = p > digitsStart;
    if (p < last && *p == '.') {
        const char* frac = ++p;
        while (p < last && *p >= '0' && *p <= '9') ++p;
        any = any || p > frac;
        if (!any) return 0;
    }
    if (!any) return 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        const char* expDigits = q;
        while (q < last && *q >= '0' && *q <= '9') ++q;
        if (q > expDigits) p = q;
    }
    return static_cast<size_t>(p - first);
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    const size_t n = NumberLength(first, last);
    if (n == 0) return {first, std::errc::invalid_argument};
    const std::string text(first, n);
    errno = 0;
    const T v = Parse<T>(text.c_str(), nullptr);
    if (errno == ERANGE) return {first + n, std::errc::result_out_of_range};
    value = v;
    return {first + n, std::errc()};
}

}  // namespace skirmish_charconv

namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    return skirmish_charconv::ToChars(first, last, value, chars_format::general);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return skirmish_charconv::ToChars(first, last, value, chars_format::general);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return skirmish_charconv::ToChars(first, last, value, format);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return skirmish_charconv::ToChars(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return skirmish_charconv::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return skirmish_charconv::FromChars(first, last, value);
}
}  // namespace std

#endif
