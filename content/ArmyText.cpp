/*
 * Turns army text into entries in one left-to-right pass that stops at the first fault. Each piece
 * between commas is split at its last colon, then its name part at the first '@', and the resolver
 * turns the bare name into an id. On failure `out` keeps the entries read before the fault, so
 * callers must go by the return value.
 */
#include "content/ArmyText.h"

#include <charconv>
#include <sstream>

#include "engine/data/Strings.h"

namespace game {

bool ParseArmyText(const std::string& text, int maxUnits, const ArmyNameResolver& resolve,
                   std::vector<ArmyEntry>& out, std::string& error) {
    out.clear();
    const std::string whole = std::string(engine::Strings::Trim(text));
    if (whole.empty()) {
        error =
            "the army is empty; write it as name:count,name@level:count (for example "
            "\"Rifleman:20,Brawler@3:10\")";
        return false;
    }
    long long total = 0;
    std::stringstream entries(whole);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        entry = std::string(engine::Strings::Trim(entry));
        // The last colon splits, so "a:b:3" reads as name "a:b" with count 3.
        const size_t colon = entry.rfind(':');
        if (entry.empty() || colon == std::string::npos) {
            error = "army entry \"" + entry + "\" is not name:count (for example \"Brawler:20\")";
            return false;
        }
        std::string name = std::string(engine::Strings::Trim(entry.substr(0, colon)));
        const std::string countText = std::string(engine::Strings::Trim(entry.substr(colon + 1)));
        long long count = 0;
        if (!engine::Strings::ParseInt(countText, count) || count < 1 || count > maxUnits) {
            error = "army entry \"" + entry + "\" needs a whole count from 1 to " +
                    std::to_string(maxUnits);
            return false;
        }
        long long level = 1;
        if (const size_t at = name.find('@'); at != std::string::npos) {
            const std::string levelText = std::string(engine::Strings::Trim(name.substr(at + 1)));
            if (!engine::Strings::ParseInt(levelText, level) || level < 1 || level > 4) {
                error = "army entry \"" + entry + "\" needs an upgrade level from 1 to 4 after '@'";
                return false;
            }
            name = std::string(engine::Strings::Trim(name.substr(0, at)));
        }
        int id = -1;
        if (!resolve(name, static_cast<int>(level), entry, id, error)) return false;
        // Both terms are at most maxUnits here, so the sum cannot overflow before the check below.
        total += count;
        if (total > maxUnits) {
            error = "an army may hold at most " + std::to_string(maxUnits) + " units";
            return false;
        }
        // Levels count from 1 in the text but from 0 in the entry: "Brawler@3:10" stores UpgradeId
        // 2.
        out.push_back({id, static_cast<int>(level) - 1, static_cast<int>(count)});
    }
    // getline yields no piece after a final comma, so "Rifleman:20," leaves the loop without an
    // error and is caught here.
    if (out.empty() || whole.back() == ',') {
        error = "army text \"" + whole + "\" ends with an empty entry";
        return false;
    }
    return true;
}

}  // namespace game
