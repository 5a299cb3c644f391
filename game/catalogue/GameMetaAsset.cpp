/*
 * Turns catalogue JSON into a GameMetaAsset and keeps the loaded one for later calls. FromJson
 * blanks unregistered names in a copy of the JSON, fills an asset from that copy and then asks
 * Problems about the result. An unknown name therefore costs one field, while an unusable number
 * refuses the whole catalogue. Instance wraps this in a cache and holds back the log lines, so
 * that it can compare a failure with the previous one before showing it. An asset handed to
 * SetInstance goes into the cache without passing through these checks.
 */
#include "game/catalogue/GameMetaAsset.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/data/Resources.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/catalogue/GameMeta.h"

namespace game {
namespace {

std::shared_ptr<GameMetaAsset>& Cached() {
    static std::shared_ptr<GameMetaAsset> asset;
    return asset;
}

// The lines of the failure reported last. Empty after a successful load or a SetInstance, so that
// the next failure is shown again.
std::vector<engine::LogLine>& LastFailure() {
    static std::vector<engine::LogLine> lines;
    return lines;
}

bool SameLines(const std::vector<engine::LogLine>& a, const std::vector<engine::LogLine>& b) {
    // The sizes are compared first because this form of std::equal reads as many elements from b
    // as a holds.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.Level == y.Level && x.Text == y.Text;
           });
}

// The values double as indexes into the three counters of ClearUnregisteredNames, so a new kind
// needs a larger array there as well as a case in each switch below.
enum class NameKind { Icon, Template, Material };

struct NamedField {
    const char* Key;
    NameKind Kind;
};

// The JSON keys whose text is looked up, each with the registry that answers for it. A name field
// not listed here goes unchecked.
constexpr NamedField kNamedFields[] = {
    {"IconTeamA", NameKind::Icon},         {"IconTeamB", NameKind::Icon},
    {"TemplateTeamA", NameKind::Template}, {"TemplateTeamB", NameKind::Template},
    {"TeamA", NameKind::Material},         {"TeamB", NameKind::Material},
};

bool IsRegistered(NameKind kind, const std::string& name) {
    switch (kind) {
        case NameKind::Icon:
            return CatalogueAssets::IsKnownIcon(name);
        case NameKind::Template:
            return engine::Templates::Exists(name);
        case NameKind::Material:
            return CatalogueAssets::IsKnownMaterial(name);
    }
    return false;
}

const char* KindName(NameKind kind) {
    switch (kind) {
        case NameKind::Icon:
            return "icon";
        case NameKind::Template:
            return "unit template";
        case NameKind::Material:
            return "material";
    }
    return "";
}

// Templates have no inactive state: a template name is checked even when nothing is registered.
bool Checked(NameKind kind) {
    switch (kind) {
        case NameKind::Icon:
            return CatalogueAssets::ChecksIcons();
        case NameKind::Material:
            return CatalogueAssets::ChecksMaterials();
        case NameKind::Template:
            return true;
    }
    return true;
}

// Blanks every name that nothing registered, reporting each missing name once, with the first
// character that names it. Content registers its names before the catalogue is loaded, so a
// missing one is a fault of the data (or of content), not a question of order. A kind whose check
// is not active yet (nothing of that kind registered) is named once, with how many of its names
// went unchecked, so an unchecked catalogue never passes for a checked one.
void ClearUnregisteredNames(engine::Json& json, std::string_view what) {
    auto list = json.find("MetaData");
    // JSON of another shape is left untouched here; FromJson passes it on to OverwriteFromJson.
    if (list == json.end() || !list->is_array()) return;
    // Keyed by the name alone, across characters and kinds: a name missing from five entries is
    // logged once, for the first of them.
    std::set<std::string, std::less<>> reported;
    int unchecked[3] = {0, 0, 0};
    for (size_t i = 0; i < list->size(); ++i) {
        engine::Json& entry = (*list)[i];
        if (!entry.is_object()) continue;
        std::string character = "entry " + std::to_string(i);
        auto name = entry.find("CharacterName");
        if (name != entry.end() && name->is_string())
            character += " (\"" + name->get<std::string>() + "\")";
        for (const NamedField& f : kNamedFields) {
            auto it = entry.find(f.Key);
            if (it == entry.end() || !it->is_string()) continue;
            std::string value = it->get<std::string>();
            // An empty name means that no asset is given, so it is neither counted nor reported.
            if (value.empty()) continue;
            if (!Checked(f.Kind)) {
                ++unchecked[static_cast<int>(f.Kind)];
                continue;
            }
            if (IsRegistered(f.Kind, value)) continue;
            *it = "";
            // The field has been blanked by now, so a repeated name skips just the log line and
            // not the clearing.
            if (!reported.insert(value).second) continue;
            engine::Debug::LogError(std::string(what) + ": " + character + " " + f.Key +
                                    " names the " + KindName(f.Kind) + " \"" + value +
                                    "\", which is not registered; the field stays empty.");
        }
    }
    // Template is left out because Checked is true for it, which keeps its counter at 0.
    for (NameKind kind : {NameKind::Icon, NameKind::Material}) {
        const int n = unchecked[static_cast<int>(kind)];
        if (n == 0) continue;
        engine::Debug::Log(std::string(what) + ": " + KindName(kind) +
                           " names are not checked yet (no " + KindName(kind) +
                           " is registered); " + std::to_string(n) + " taken as they are.");
    }
}

template <class Enum>
bool InRange(Enum value, Enum first, Enum last) {
    // Compared as integers, both ends included, because an enum can hold a number that has no
    // enumerator.
    return static_cast<int>(value) >= static_cast<int>(first) &&
           static_cast<int>(value) <= static_cast<int>(last);
}

std::string Number(float v) {
    std::string text = std::to_string(v);
    // "2.500000" -> "2.5", "0.000000" -> "0"
    text.erase(text.find_last_not_of('0') + 1);
    // The decimal point stops the trimming of zeros: "100.000000" becomes "100." and then "100",
    // not "1".
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

namespace {

struct StatValue {
    const char* Name;
    float Value;
    bool MayBeZero;
};

// A unit without health dies as it is placed; one without a delay attacks every tick; a negative
// number turns damage into healing, speed into reverse and a price into a payment.
void CheckStats(const std::string& where, std::initializer_list<StatValue> numbers,
                std::vector<std::string>& out) {
    // Damage 0 passes because MayBeZero is set, while Health 0 adds "Health is 0; it must be above
    // 0". The negated comparison also rejects a NaN where a value above 0 is required.
    for (const StatValue& n : numbers)
        if (n.MayBeZero ? n.Value < 0.0f : !(n.Value > 0.0f))
            out.push_back(where + ": " + n.Name + " is " + Number(n.Value) + "; it must be " +
                          (n.MayBeZero ? "0 or more" : "above 0"));
}

}  // namespace

// Gathers every problem instead of stopping at the first, so one load shows all that has to be
// corrected. It reads just MetaData, so it also works on a list filled by SetMeta.
std::vector<std::string> GameMetaAsset::Problems() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < MetaData.size(); ++i) {
        const GameMetaData& e = MetaData[i];
        const std::string entry = "entry " + std::to_string(i) +
                                  (e.CharacterName.empty() ? "" : " (\"" + e.CharacterName + "\")");
        auto bad = [&](const std::string& where, const std::string& what) {
            out.push_back(where + ": " + what);
        };
        // The test names the first and last enumerator, and the message spells out their numbers;
        // a type added at either end needs both changed.
        if (!InRange(e.CharacterType, CharacterTypes::Ranged, CharacterTypes::Epic))
            bad(entry, "CharacterType is " + std::to_string(static_cast<int>(e.CharacterType)) +
                           "; it must be 0 (Ranged) to 6 (Epic)");
        if (!InRange(e.PurchaseType, PurchaseTypes::None, PurchaseTypes::Both))
            bad(entry, "PurchaseType is " + std::to_string(static_cast<int>(e.PurchaseType)) +
                           "; it must be 0 to 3");
        if (!InRange(e.RequiredRank, PlayerRanks::None, PlayerRanks::Ten))
            bad(entry, "RequiredRank is " + std::to_string(static_cast<int>(e.RequiredRank)) +
                           "; it must be 0 to 10");
        for (size_t k = 0; k < e.CharacterAttributes.size(); ++k) {
            const CharacterAttribute& a = e.CharacterAttributes[k];
            const std::string where = entry + ", upgrade " + std::to_string(k);
            if (!InRange(a.UpgradeLevel, UpgradeLevels::LevelOne, UpgradeLevels::LevelFour))
                bad(where, "UpgradeLevel is " + std::to_string(static_cast<int>(a.UpgradeLevel)) +
                               "; it must be 0 to 3");
            // Prices are converted to float to share the check with the other stats. Just the sign
            // matters to the test, so rounding of a large price could show only in the message.
            CheckStats(where,
                       {{"Health", a.Health, false},
                        {"AttackDelay", a.AttackDelay, false},
                        {"Damage", a.Damage, true},
                        {"Speed", a.Speed, true},
                        {"AttackRange", a.AttackRange, true},
                        {"CoinsPrice", static_cast<float>(a.CoinsPrice), true},
                        {"GemsPrice", static_cast<float>(a.GemsPrice), true}},
                       out);
        }
        // Carried units belong to the character and not to one of its levels, so they are checked
        // once per entry. They have no prices to check, but need a name.
        for (size_t k = 0; k < e.CarriedUnits.size(); ++k) {
            const CarriedUnitStats& c = e.CarriedUnits[k];
            const std::string where = entry + ", carried unit " + std::to_string(k) +
                                      (c.Name.empty() ? "" : " (\"" + c.Name + "\")");
            if (c.Name.empty()) bad(where, "Name is empty; it names the carried unit");
            CheckStats(where,
                       {{"Health", c.Health, false},
                        {"AttackDelay", c.AttackDelay, false},
                        {"Damage", c.Damage, true},
                        {"Speed", c.Speed, true},
                        {"AttackRange", c.AttackRange, true}},
                       out);
        }
    }
    return out;
}

std::shared_ptr<GameMetaAsset> GameMetaAsset::FromJson(const engine::Json& json,
                                                       std::string_view what, NameCheck names) {
    if (!json.is_object() || !json.contains("MetaData")) {
        engine::Debug::LogError(std::string(what) +
                                " has no \"MetaData\" list; it is not a character catalogue.");
        return nullptr;
    }
    // The caller's JSON is const and names are blanked in place, hence the copy.
    engine::Json checked = json;
    if (names == NameCheck::Registered) ClearUnregisteredNames(checked, what);
    auto asset = std::make_shared<GameMetaAsset>();
    if (!engine::OverwriteFromJson(checked, *asset, what)) return nullptr;
    // Runs after the fields are filled, since it examines the asset and not the JSON. A single
    // problem is enough to refuse the catalogue, but each is logged first, followed by a line with
    // their count.
    const std::vector<std::string> problems = asset->Problems();
    if (problems.empty()) return asset;
    for (const std::string& p : problems) engine::Debug::LogError(std::string(what) + ": " + p);
    engine::Debug::LogError(std::string(what) +
                            " was not read: " + std::to_string(problems.size()) + " value" +
                            (problems.size() == 1 ? "" : "s") + " no battle can use (above).");
    return nullptr;
}

std::shared_ptr<GameMetaAsset> GameMetaAsset::Instance() {
    if (Cached()) return Cached();
    const std::string name(GameMeta::DatabaseAssetName);
    // A failed load is tried again on every use, but its report is given once: the same failure
    // again says nothing new (a refused catalogue would otherwise log dozens of lines per use).
    engine::LogHold hold;
    std::optional<engine::Json> json = engine::Resources::LoadJson(name);
    if (json) Cached() = FromJson(*json, "Character catalogue \"" + name + "\"");
    if (Cached()) {
        // Forgetting the old failure lets the same one be reported if it returns later. The
        // release lets through what a successful load logged, such as names that are not
        // registered.
        LastFailure().clear();
        hold.Release();
        return Cached();
    }
    // Logged while the hold is still active, so this line is part of the comparison and is held
    // back along with the rest on a repeat.
    engine::Debug::LogError("The character catalogue \"" + name +
                            "\" could not be loaded; it is tried again on its next use.");
    // Returning without Release is what keeps a repeated failure out of the log. A failure with
    // different text, say after the file was edited, goes on and is shown.
    if (SameLines(hold.Lines(), LastFailure())) return nullptr;
    LastFailure() = hold.Lines();
    hold.Release();
    return nullptr;
}

// GameMeta holds a pointer of its own, which this call does not change; GameMeta::SetInstance
// replaces both. Clearing the last failure makes the next failed load report itself even if its
// lines are the same.
void GameMetaAsset::SetInstance(std::shared_ptr<GameMetaAsset> asset) {
    Cached() = std::move(asset);
    LastFailure().clear();
}

}  // namespace game
