#include "game/catalogue/GameMetaAsset.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/data/Resources.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/tools/ReadDataFromJSON.h"

namespace game {
namespace {

std::shared_ptr<GameMetaAsset>& Cached() {
    static std::shared_ptr<GameMetaAsset> asset;
    return asset;
}

std::vector<engine::LogLine>& LastFailure() {
    static std::vector<engine::LogLine> lines;
    return lines;
}

bool SameLines(const std::vector<engine::LogLine>& a, const std::vector<engine::LogLine>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.Level == y.Level && x.Text == y.Text;
           });
}

enum class NameKind { Icon, Template, Material };

struct NamedField {
    const char* Key;
    NameKind Kind;
};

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
    if (list == json.end() || !list->is_array()) return;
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
            if (value.empty()) continue;
            if (!Checked(f.Kind)) {
                ++unchecked[static_cast<int>(f.Kind)];
                continue;
            }
            if (IsRegistered(f.Kind, value)) continue;
            *it = "";
            if (!reported.insert(value).second) continue;
            engine::Debug::LogError(std::string(what) + ": " + character + " " + f.Key +
                                    " names the " + KindName(f.Kind) + " \"" + value +
                                    "\", which is not registered; the field stays empty.");
        }
    }
    for (NameKind kind : {NameKind::Icon, NameKind::Material}) {
        const int n = unchecked[static_cast<int>(kind)];
        if (n == 0) continue;
        engine::Debug::Log(std::string(what) + ": " + KindName(kind) +
                           " names are not checked yet (no " + KindName(kind) +
                           " is registered); " + std::to_string(n) + " taken as they are.");
    }
}

}  // namespace

std::shared_ptr<GameMetaAsset> GameMetaAsset::FromJson(const engine::Json& json,
                                                       std::string_view what, NameCheck names) {
    if (!json.is_object() || !json.contains("MetaData")) {
        engine::Debug::LogError(std::string(what) +
                                " has no \"MetaData\" list; it is not a character catalogue.");
        return nullptr;
    }
    engine::Json checked = json;
    if (names == NameCheck::Registered) ClearUnregisteredNames(checked, what);
    auto asset = std::make_shared<GameMetaAsset>();
    if (!engine::OverwriteFromJson(checked, *asset, what)) return nullptr;
    return asset;
}

std::shared_ptr<GameMetaAsset> GameMetaAsset::Instance() {
    if (Cached()) return Cached();
    const std::string& name = ReadDataFromJSON::Instance().DatabaseAssetName;
    // A failed load is tried again on every use, but its report is given once: the same failure
    // again says nothing new (a refused catalogue would otherwise log dozens of lines per use).
    engine::LogHold hold;
    std::optional<engine::Json> json = engine::Resources::LoadJson(name);
    if (json) Cached() = FromJson(*json, "Character catalogue \"" + name + "\"");
    if (Cached()) {
        LastFailure().clear();
        hold.Release();
        return Cached();
    }
    engine::Debug::LogError("The character catalogue \"" + name +
                            "\" could not be loaded; it is tried again on its next use.");
    if (SameLines(hold.Lines(), LastFailure())) return nullptr;
    LastFailure() = hold.Lines();
    hold.Release();
    return nullptr;
}

void GameMetaAsset::SetInstance(std::shared_ptr<GameMetaAsset> asset) {
    Cached() = std::move(asset);
    LastFailure().clear();
}

}  // namespace game
