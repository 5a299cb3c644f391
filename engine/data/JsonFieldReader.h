// Reads typed fields out of one JSON object of a file a designer edits (levels, character looks,
// battlefields), noting every problem instead of stopping at the first: a field of the wrong
// kind, a required field missing, a name outside its list, a key the reader does not know (a
// typo would otherwise be dropped without a word). Each problem names where it is ("file,
// level 3") and the field. Absent fields keep the value the caller put there: the default.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/Json.h"

namespace engine {

class JsonFieldReader {
public:
    JsonFieldReader(const Json& object, std::string where, std::vector<std::string>& problems)
        : o_(object), where_(std::move(where)), problems_(problems) {}

    bool Has(const char* key) const { return o_.is_object() && o_.contains(key); }

    void Int(const char* key, int& out, bool required = false);
    void Float(const char* key, float& out, bool required = false);
    void Bool(const char* key, bool& out);
    void String(const char* key, std::string& out, bool required = false);
    void Strings(const char* key, std::vector<std::string>& out, bool required = false);
    // A list of exactly `count` numbers into out[0..count).
    void Floats(const char* key, float* out, size_t count, bool required = false);
    // One of `names` (matched exactly); `out` becomes the name's position in the list.
    void Choice(const char* key, std::initializer_list<std::string_view> names, int& out,
                bool required = false);
    // The list under `key` (null when absent or not a list, the latter noted).
    const Json* List(const char* key, bool required = false);
    const Json* Object(const char* key, bool required = false);
    // Notes every key of the object that is none of `known`; a non-object is noted too.
    void OnlyKeys(const std::vector<std::string_view>& known);
    void OnlyKeys(std::initializer_list<std::string_view> known) {
        OnlyKeys(std::vector<std::string_view>(known));
    }

    const std::string& where() const { return where_; }
    void Problem(const std::string& text) { problems_.push_back(where_ + ": " + text); }

private:
    const Json* Find(const char* key, bool required);
    void Bad(const char* key, const std::string& kind);

    const Json& o_;
    std::string where_;
    std::vector<std::string>& problems_;
};

}  // namespace engine
