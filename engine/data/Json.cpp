/*
 * Parses and prints JSON text, and holds the helpers that the templates in Json.h call while they
 * walk a record. Child and Index lengthen the key path at each step down, Fail throws with that
 * path, and OverwriteFromJson catches the exception and passes it to LogReadError. No state is
 * kept between calls.
 */
#include "engine/data/Json.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"

namespace engine {

std::optional<Json> ParseJson(std::string_view text, std::string_view what) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // syntax errors, and numbers too big for a double
        Debug::LogError(std::string(what) + " is not valid JSON: " + e.what());
        return std::nullopt;
    }
}

std::string DumpJson(const Json& json, bool pretty) {
    // An indent of -1 puts everything on one line; false leaves non-ASCII characters unescaped.
    // The default error handler would throw on invalid UTF-8.
    return json.dump(pretty ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

namespace json_detail {

namespace {
std::string_view KindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::boolean:
            return "true/false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        default:
            return "an unsupported value";
    }
}
}  // namespace

void Fail(std::string_view path, std::string_view expected, const Json& got) {
    std::string where = path.empty() ? std::string("the top level") : std::string(path);
    std::string found(KindName(got));
    // Shows the value, since the kind alone would not explain a refused 3.5 in an integer field.
    if (got.is_number()) found = "the number " + got.dump();
    throw JsonReadError(where + " must be " + std::string(expected) + ", found " + found);
}

std::string Child(std::string_view path, std::string_view key) {
    if (path.empty()) return std::string(key);
    return std::string(path) + "." + std::string(key);
}

// With Child this builds paths such as Units[2].Name; a list at the top level gives [2].
std::string Index(std::string_view path, size_t i) {
    return std::string(path) + "[" + std::to_string(i) + "]";
}

double FloatAsDouble(float value) {
    if (!std::isfinite(value)) return value;
    // to_chars/from_chars ignore the locale, so the text never depends on the machine.
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    // Starts as the plain widening, which stays in place if from_chars fails.
    double d = value;
    std::from_chars(buffer, written.ptr, d);
    return d;
}

void LogReadError(std::string_view what, const std::exception& e) {
    Debug::LogError(std::string(what) + " was not read (nothing was changed): " + e.what());
}

}  // namespace json_detail
}  // namespace engine
