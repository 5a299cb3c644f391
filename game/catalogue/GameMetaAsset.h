// The catalogue data asset: the ordered list of every character, loaded once from the packaged
// resource "GameMeta" (assets/GameMeta.json) and never written at run time. The content tool fills
// it with SetMeta and writes it out (see game/tools).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/CatalogueRecords.h"

namespace game {

class GameMetaAsset {
public:
    std::vector<GameMetaData> MetaData;

    // Replaces MetaData with a new list holding the same entries.
    void SetMeta(const std::vector<GameMetaData>& list) { MetaData = list; }

    // The loaded asset, loading it on first use from the resource named by
    // GameMeta::DatabaseAssetName. Null (logged) when the resource is missing or is not a
    // catalogue; a failed load is tried again on the next call.
    static std::shared_ptr<GameMetaAsset> Instance();
    // Whether FromJson checks icon, template and material names against what is registered. The
    // import tool does not load content/, so it checks only the catalogue's shape.
    enum class NameCheck { Registered, Off };
    // Reads a catalogue from its JSON: every icon, template or material name that nothing
    // registers is logged as an error naming it, and its field left empty. Null (logged) when the
    // JSON does not describe a catalogue.
    static std::shared_ptr<GameMetaAsset> FromJson(const engine::Json& json, std::string_view what,
                                                   NameCheck names = NameCheck::Registered);
    // Every value of MetaData no battle can use, one line each naming the entry, the upgrade
    // level and the field ("entry 4 (\"Brawler\"), upgrade 0: Health is 0; it must be above
    // 0"). Empty for a playable catalogue. FromJson refuses a catalogue with any, so the game,
    // the level checker, the battle command and the import all refuse the same catalogues.
    std::vector<std::string> Problems() const;

    // Replaces the cached asset (tests and tools); null forgets it, so the next use loads again.
    static void SetInstance(std::shared_ptr<GameMetaAsset> asset);

    SKIRMISH_JSON_FIELDS(MetaData)
};

}  // namespace game
