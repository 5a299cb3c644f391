/*
 * Reads each field of one JSON object into a caller's variable, with Find as the shared lookup and
 * Bad as the usual wording for a wrong kind. A null from Find ends a getter at once, because Find
 * has already noted a missing required field. Problems go into the caller's vector, so several
 * readers can fill one report. The reader holds references to the object and to that vector, so
 * both must outlive it.
 */
#include "engine/data/JsonFieldReader.h"

#include <cmath>

namespace engine {

void JsonFieldReader::Int(const char* key, int& out, bool required) {
    const Json* v = Find(key, required);
    if (!v) return;
    // A float without a fraction also counts: 3.0 gives 3, while 3.5 falls through to Bad.
    if (v->is_number_integer() ||
        (v->is_number_float() && std::floor(v->get<double>()) == v->get<double>())) {
        // The range is tested before the cast, since casting an out-of-range double to int is
        // undefined. A double holds every 32-bit int exactly, so 2147483647 passes and 2147483648
        // is refused.
        const double d = v->get<double>();
        if (d >= -2147483648.0 && d <= 2147483647.0) {
            out = static_cast<int>(d);
            return;
        }
    }
    Bad(key, "a whole number");
}

void JsonFieldReader::Float(const char* key, float& out, bool required) {
    const Json* v = Find(key, required);
    if (!v) return;
    if (v->is_number() && std::isfinite(v->get<double>())) {
        out = static_cast<float>(v->get<double>());
        return;
    }
    Bad(key, "a number");
}

void JsonFieldReader::Bool(const char* key, bool& out) {
    const Json* v = Find(key, false);
    if (!v) return;
    if (v->is_boolean()) {
        out = v->get<bool>();
        return;
    }
    Bad(key, "true or false");
}

void JsonFieldReader::String(const char* key, std::string& out, bool required) {
    const Json* v = Find(key, required);
    if (!v) return;
    if (v->is_string()) {
        out = v->get<std::string>();
        return;
    }
    Bad(key, "a text");
}

// Good entries are appended to what out already holds, and a bad one does not stop the rest: ["a",
// 5, "b"] adds a and b and notes entry 2, counted from 1.
void JsonFieldReader::Strings(const char* key, std::vector<std::string>& out, bool required) {
    const Json* v = Find(key, required);
    if (!v) return;
    if (!v->is_array()) return Bad(key, "a list of texts");
    for (size_t i = 0; i < v->size(); ++i) {
        if ((*v)[i].is_string())
            out.push_back((*v)[i].get<std::string>());
        else
            problems_.push_back(where_ + ", " + key + " " + std::to_string(i + 1) +
                                ": must be a text");
    }
}

void JsonFieldReader::Floats(const char* key, float* out, size_t count, bool required) {
    const Json* v = Find(key, required);
    if (!v) return;
    // The whole list is checked before the first write, so a bad element leaves out untouched. A
    // wrong kind or length makes ok false, which keeps the loop from indexing.
    bool ok = v->is_array() && v->size() == count;
    for (size_t i = 0; ok && i < count; ++i)
        ok = (*v)[i].is_number() && std::isfinite((*v)[i].get<double>());
    if (!ok) return Bad(key, "a list of " + std::to_string(count) + " numbers");
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<float>((*v)[i].get<double>());
}

void JsonFieldReader::Choice(const char* key, std::initializer_list<std::string_view> names,
                             int& out, bool required) {
    const Json* v = Find(key, required);
    if (!v) return;
    if (v->is_string()) {
        const std::string s = v->get<std::string>();
        int i = 0;
        // With names {"low", "high"}, the text "high" sets out to 1. No match, or a value that is
        // not a text, ends in the message listing the names.
        for (std::string_view n : names) {
            if (n == s) {
                out = i;
                return;
            }
            ++i;
        }
    }
    std::string list;
    for (std::string_view n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    Bad(key, "one of " + list);
}

const Json* JsonFieldReader::List(const char* key, bool required) {
    const Json* v = Find(key, required);
    if (v && !v->is_array()) {
        Bad(key, "a list");
        return nullptr;
    }
    return v;
}

const Json* JsonFieldReader::Object(const char* key, bool required) {
    const Json* v = Find(key, required);
    if (v && !v->is_object()) {
        Bad(key, "an object");
        return nullptr;
    }
    return v;
}

void JsonFieldReader::OnlyKeys(const std::vector<std::string_view>& known) {
    if (!o_.is_object()) {
        problems_.push_back(where_ + ": must be an object");
        return;
    }
    for (auto it = o_.begin(); it != o_.end(); ++it) {
        bool found = false;
        for (std::string_view k : known) found = found || k == it.key();
        if (!found) problems_.push_back(where_ + ": unknown field \"" + it.key() + "\"");
    }
}

const Json* JsonFieldReader::Find(const char* key, bool required) {
    if (o_.is_object()) {
        auto it = o_.find(key);
        // An explicit null counts as absent. The returned pointer leads into the object itself,
        // not to a copy.
        if (it != o_.end() && !it->is_null()) return &*it;
    }
    if (required) problems_.push_back(where_ + ": " + key + " is missing");
    return nullptr;
}

void JsonFieldReader::Bad(const char* key, const std::string& kind) {
    problems_.push_back(where_ + ": " + key + " must be " + kind);
}

}  // namespace engine
