// JSON for records the game saves and loads: keys in declaration order, pretty printing, and
// "overwrite an existing object from text" (present keys set their fields, absent keys keep the
// current values, unknown keys are ignored, lists are replaced by the lists read).
//
// A record (a class at namespace scope: C++ allows no member templates in local classes) declares
// its fields once, inside its body:
//
//     struct Settings {
//         bool Sound = true;
//         int Level = 1;
//         SKIRMISH_JSON_FIELDS(Sound, Level)
//     };
//
// and gets engine::ToJson / ToJsonText (keys in that order) and engine::OverwriteFromText /
// OverwriteFromJson.
// Field types: bool, integers, floats, std::string, enums (written as their number), engine::Json
// (kept as it is), std::vector of any of these, engine::Template (written as its name), and other
// records declared this way (overwritten in place, key by key). List elements start from a
// default-constructed element.
//
// What it refuses: a value of the wrong kind (text where a number belongs, a fraction or an
// out-of-range number for an int, a number beyond float range) fails the whole read with a logged
// error naming the key path, and the target is left exactly as it was: the read happens on a copy
// that is moved in only once every key has been taken. Cost: one copy of the record per read.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Template;

// Objects keep their keys in insertion (declaration) order.
using Json = nlohmann::ordered_json;

// Thrown inside a read when a value does not fit its field; OverwriteFromJson catches it.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How deep lists and objects may nest in text we read. The game's own files nest a handful of
// levels; a file nested thousands deep is an attack on every recursive walk that follows (copy,
// dump, destruction), so the parser refuses it before any value is built.
inline constexpr int kMaxJsonDepth = 64;

// Parsing that never throws: the value, or nullopt with `error` saying why ("syntax error at
// byte 12 ...", "lists and objects nest deeper than 64 levels"). Nothing is logged.
// Cost: linear in the text. Objects keep their keys in file order; a key given twice keeps its
// first place and its last value. Keys are indexed while an object is built, so an object of n
// keys costs n inserts rather than n^2/2 key comparisons.
std::optional<Json> TryParseJson(std::string_view text, std::string* error = nullptr);

// Parses text; malformed text (also nesting deeper than kMaxJsonDepth) is logged as an error that
// names `what` and gives nullopt.
std::optional<Json> ParseJson(std::string_view text, std::string_view what);

// Adds a key that `object` does not hold yet, in constant time. Json's operator[] searches the
// keys first, which makes building an object of n keys quadratic; use this where the keys are
// known to be distinct (the keys of a std::map, say).
void AppendNewKey(Json& object, std::string key, Json value);

// Deterministic text of a value: 4-space indentation when pretty, compact otherwise. Invalid UTF-8
// inside strings is replaced rather than thrown, so writing never fails halfway.
std::string DumpJson(const Json& json, bool pretty = true);

namespace json_detail {

template <class T>
concept Record = requires {
    typename T::SkirmishJsonRecord;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

[[noreturn]] void Fail(std::string_view path, std::string_view expected, const Json& got);
std::string Child(std::string_view path, std::string_view key);
std::string Index(std::string_view path, size_t i);

// Engine types with their own text form (defined in Json.cpp / TemplateJson.cpp).
void WriteTemplate(Json& out, const Template& t);
void ReadTemplate(const Json& in, Template& t, std::string_view path);

// The double closest to the shortest decimal that reads back as the same float, so that 9.6f is
// written as 9.6 rather than 9.600000381469727.
double FloatAsDouble(float value);

template <class T>
void Write(Json& out, const T& value);
template <class T>
void Read(const Json& in, T& value, std::string_view path);

template <class Int>
Int ReadInteger(const Json& in, std::string_view path) {
    using L = std::numeric_limits<Int>;
    if (in.is_number_unsigned()) {
        auto v = in.get<uint64_t>();
        if (v <= static_cast<uint64_t>(L::max())) return static_cast<Int>(v);
    } else if (in.is_number_integer()) {
        auto v = in.get<int64_t>();
        if (v >= static_cast<int64_t>(L::min()) &&
            (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(L::max())))
            return static_cast<Int>(v);
    } else if (in.is_number_float()) {
        // A whole number written with a fraction part (3.0) is accepted; 3.5 is not.
        double d = in.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(L::min()) &&
            d <= static_cast<double>(L::max()))
            return static_cast<Int>(d);
    }
    Fail(path, "an integer in range", in);
}

template <class T>
void Write(Json& out, const T& value) {
    if constexpr (std::is_same_v<T, Json>) {
        out = value;
    } else if constexpr (Record<T>) {
        out = Json::object();
        T::VisitJsonFields(value,
                           [&out](const char* key, const auto& field) { Write(out[key], field); });
    } else if constexpr (IsVector<T>::value) {
        out = Json::array();
        for (const auto& e : value) {
            Json item;
            Write(item, e);
            out.push_back(std::move(item));
        }
    } else if constexpr (std::is_same_v<T, Template>) {
        WriteTemplate(out, value);
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_same_v<T, float>) {
        out = FloatAsDouble(value);
    } else {
        static_assert(std::is_arithmetic_v<T> || std::is_same_v<T, std::string>,
                      "field type has no JSON form; see the list at the top of Json.h");
        out = value;
    }
}

template <class T>
void Read(const Json& in, T& value, std::string_view path) {
    if constexpr (std::is_same_v<T, Json>) {
        value = in;
    } else if constexpr (Record<T>) {
        if (!in.is_object()) Fail(path, "an object", in);
        T::VisitJsonFields(value, [&in, path](const char* key, auto& field) {
            auto it = in.find(key);
            if (it != in.end()) Read(*it, field, Child(path, key));
        });
    } else if constexpr (IsVector<T>::value) {
        if (!in.is_array()) Fail(path, "a list", in);
        T list;
        list.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            typename T::value_type e{};
            Read(in[i], e, Index(path, i));
            list.push_back(std::move(e));
        }
        value = std::move(list);
    } else if constexpr (std::is_same_v<T, Template>) {
        ReadTemplate(in, value, path);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) Fail(path, "true or false", in);
        value = in.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        value = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(in, path));
    } else if constexpr (std::is_integral_v<T>) {
        value = ReadInteger<T>(in, path);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!in.is_number()) Fail(path, "a number", in);
        double d = in.get<double>();
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            Fail(path, "a number in range", in);
        value = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) Fail(path, "a text", in);
        value = in.get<std::string>();
    } else {
        static_assert(sizeof(T) == 0, "field type has no JSON form; see the list at the top");
    }
}

void LogReadError(std::string_view what, const std::exception& e);

}  // namespace json_detail

template <class T>
Json ToJson(const T& value) {
    Json out;
    json_detail::Write(out, value);
    return out;
}

template <class T>
std::string ToJsonText(const T& value, bool pretty = true) {
    return DumpJson(ToJson(value), pretty);
}

// Overwrites `target` from parsed JSON. On any misfit the error is logged (naming `what` and the
// key path), `target` is unchanged and the result is false.
template <class T>
bool OverwriteFromJson(const Json& json, T& target, std::string_view what) {
    try {
        T copy = target;
        json_detail::Read(json, copy, "");
        target = std::move(copy);
        return true;
    } catch (const std::exception& e) {
        json_detail::LogReadError(what, e);
        return false;
    }
}

// Same from text; malformed text is logged and leaves `target` unchanged.
template <class T>
bool OverwriteFromText(std::string_view text, T& target, std::string_view what) {
    std::optional<Json> json = ParseJson(text, what);
    if (!json) return false;
    return OverwriteFromJson(*json, target, what);
}

}  // namespace engine

#define SKIRMISH_JSON_VISIT_FIELD_(f) visit(#f, self.f);

// Declares the record's saved fields, in the order they are written. Put it inside the struct.
#define SKIRMISH_JSON_FIELDS(...)                                                          \
    using SkirmishJsonRecord = void;                                                       \
    template <class Self, class Visitor>                                                   \
    static void VisitJsonFields(Self& self, Visitor&& visit) {                             \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(SKIRMISH_JSON_VISIT_FIELD_, __VA_ARGS__)) \
    }
