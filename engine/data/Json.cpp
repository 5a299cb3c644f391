/*
 * Turns JSON text into a Json tree and back, and supplies helpers for the field templates in
 * Json.h. TryParseJson runs the library's event parser over a DomBuilder, which puts each value
 * into the innermost open container, or into the root when none is open; ParseJson adds logging.
 * The json_detail functions build the key path as a read descends and throw JsonReadError with it
 * when a value does not fit.
 */
#include "engine/data/Json.h"

#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {

namespace {

using ObjectEntries = Json::object_t::Container;

// Builds the value from the parser's events. Differs from the library's own builder in two ways
// that matter for files from outside: nesting is capped, and a key is placed through an index of
// its object's keys instead of a search along them.
class DomBuilder {
public:
    explicit DomBuilder(Json& root) : root_(root) {}

    // The parser goes on while a handler returns true and stops at the first false.
    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Json::number_integer_t v) { return Put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v); }
    bool string(Json::string_t& v) { return Put(std::move(v)); }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(Json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    // A template because the library passes different exception types, for syntax errors and for
    // numbers out of range.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        if (error_.empty()) error_ = e.what();
        return false;
    }

    const std::string& error() const { return error_; }

private:
    // A container still being filled; the back of open_ is the innermost. An empty `keys` means
    // that no index has been built yet.
    struct Open_ {
        Json* value;
        // Index of the object's keys, made once it holds enough of them to be worth one.
        std::unordered_map<std::string, size_t> keys;
    };
    static constexpr size_t kIndexFrom = 16;

    template <class V>
    Json* Place(V&& v) {
        if (open_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Open_& top = open_.back();
        if (top.value->is_array()) {
            auto& list = top.value->get_ref<Json::array_t&>();
            list.emplace_back(std::forward<V>(v));
            return &list.back();
        }
        ObjectEntries& entries = top.value->get_ref<Json::object_t&>();
        // A repeated key keeps its place and takes the new value whole: {"a":1,"b":2,"a":3} gives
        // a=3, b=2. Two objects under one key are not merged.
        if (std::optional<size_t> at = Find(top, entries)) {
            entries[*at].second = Json(std::forward<V>(v));
            return &entries[*at].second;
        }
        // Up to 15 keys are searched directly. The 16th finds 15 entries, so those are indexed
        // first and the new key is added as position 15.
        if (!top.keys.empty() || entries.size() + 1 >= kIndexFrom) {
            if (top.keys.empty())
                for (size_t i = 0; i < entries.size(); ++i) top.keys.emplace(entries[i].first, i);
            // Must come before the append below, which moves key_ away and changes entries.size().
            top.keys.emplace(key_, entries.size());
        }
        entries.emplace_back(std::move(key_), Json(std::forward<V>(v)));
        return &entries.back().second;
    }

    std::optional<size_t> Find(const Open_& top, const ObjectEntries& entries) const {
        if (!top.keys.empty()) {
            auto it = top.keys.find(key_);
            if (it == top.keys.end()) return std::nullopt;
            return it->second;
        }
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].first == key_) return i;
        return std::nullopt;
    }

    template <class V>
    bool Put(V&& v) {
        Place(std::forward<V>(v));
        return true;
    }
    bool Open(Json container) {
        // Checked before the container is placed: 64 open levels are accepted and the 65th is
        // refused. Returning false brings no parse_error call, so the message is set here.
        if (open_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            error_ =
                "lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        // The parent does not grow while this child is open, so the pointer stays good.
        open_.push_back({Place(std::move(container)), {}});
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    std::vector<Open_> open_;
    // One string is enough for all levels: a nested container uses up its own key in Place before
    // the first key inside it arrives.
    std::string key_;
    std::string error_;
};

}  // namespace

std::optional<Json> TryParseJson(std::string_view text, std::string* error) {
    Json root;
    DomBuilder builder(root);
    bool ok = false;
    try {
        // The whole text must be one value; anything but whitespace after it is an error.
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {  // out of memory while building; never a syntax error
        if (error) *error = e.what();
        return std::nullopt;
    }
    if (!ok) {
        if (error) *error = builder.error().empty() ? "it is not JSON" : builder.error();
        return std::nullopt;
    }
    return root;
}

std::optional<Json> ParseJson(std::string_view text, std::string_view what) {
    std::string error;
    std::optional<Json> json = TryParseJson(text, &error);
    if (!json) Debug::LogError(std::string(what) + " is not valid JSON: " + error);
    return json;
}

void AppendNewKey(Json& object, std::string key, Json value) {
    if (!object.is_object()) object = Json::object();
    // Appends straight to the underlying vector, past the key search. A key already present would
    // be stored twice, and lookups would find only the first.
    object.get_ref<Json::object_t&>().Container::emplace_back(std::move(key), std::move(value));
}

std::string DumpJson(const Json& json, bool pretty) {
    // An indent of -1 puts everything on one line, while 0 would still break lines. Non-ASCII text
    // is written as UTF-8, not escaped.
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

// Numbers are shown by value because their kind alone would not explain a range error: "Level must
// be an integer in range, found the number 3.5".
void Fail(std::string_view path, std::string_view expected, const Json& got) {
    std::string where = path.empty() ? std::string("the top level") : std::string(path);
    std::string found(KindName(got));
    if (got.is_number()) found = "the number " + got.dump();
    throw JsonReadError(where + " must be " + std::string(expected) + ", found " + found);
}

// No dot is added at the top level: "" and "Level" give "Level", while "Items[2]" and "Name" give
// "Items[2].Name".
std::string Child(std::string_view path, std::string_view key) {
    if (path.empty()) return std::string(key);
    return std::string(path) + "." + std::string(key);
}

std::string Index(std::string_view path, size_t i) {
    return std::string(path) + "[" + std::to_string(i) + "]";
}

double FloatAsDouble(float value) {
    if (!std::isfinite(value)) return value;
    // to_chars/from_chars ignore the locale, so the text never depends on the machine.
    char buffer[64];
    // Formatting the float itself gives its shortest digits; widened to double first, it would
    // give the long ones. No terminator is written, so the parse ends at written.ptr.
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double d = value;
    std::from_chars(buffer, written.ptr, d);
    return d;
}

// The "nothing was changed" wording relies on the caller reading into a copy, as OverwriteFromJson
// does.
void LogReadError(std::string_view what, const std::exception& e) {
    Debug::LogError(std::string(what) + " was not read (nothing was changed): " + e.what());
}

}  // namespace json_detail
}  // namespace engine
