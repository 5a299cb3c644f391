/*
 * Splits one layout text at the separators and converts its first three fields to whole numbers,
 * writing the result out only when all three succeed.
 */
#include "game/placement/LayoutEntry.h"

#include <charconv>
#include <vector>

#include "engine/data/Strings.h"

namespace game {

namespace {

bool ParseField(std::string_view field, const char* what, int& out, std::string& error) {
    const std::string_view t = engine::Strings::Trim(field);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The end-pointer test rejects trailing text: "12a" yields 12 but stops before the "a". A
    // number too large for int fails through ec.
    if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) {
        error = std::string(what) + " \"" + std::string(t) + "\" is not a whole number";
        return false;
    }
    out = value;
    return true;
}

}  // namespace

bool ParseLayoutEntry(std::string_view text, std::string_view delimiters, LayoutEntry& out,
                      std::string& error) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    // Runs one step past the text so that its end closes the last field; "4,2,0" gives three
    // fields, and "4,,0" gives an empty middle one that ParseField rejects.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || delimiters.find(text[i]) != std::string_view::npos) {
            fields.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (fields.size() < 3) {
        error = "needs three fields (cell, character, upgrade) separated by one of \"" +
                std::string(delimiters) + "\"";
        return false;
    }
    LayoutEntry e;
    if (!ParseField(fields[1], "character id", e.CharacterId, error)) return false;
    if (!ParseField(fields[2], "upgrade id", e.UpgradeId, error)) return false;
    if (!ParseField(fields[0], "cell index", e.CellIndex, error)) return false;
    out = e;
    return true;
}

}  // namespace game
