/*
 * Fills one panel's texts and icon from the catalogue entry for characterId at level upgradeid.
 * Both the first fill and the refill after a purchase go through Fill, so those two fields must be
 * set before either. Text and image references that are unset are skipped one by one.
 */
#include "game/catalogue/UpgradeInfo.h"

#include <charconv>

#include "engine/core/Debug.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/catalogue/GameMeta.h"
#include "game/state/SaveData.h"

namespace game {

std::string UpgradeInfo::FormatStat(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc{}) return "?";
    // to_chars writes no terminating zero, so the end pointer sets the string's length.
    return std::string(buffer, end);
}

void UpgradeInfo::Fill(bool withName) {
    const std::shared_ptr<CharacterMeta> meta = GameMeta::GetCharacterMeta(characterId, upgradeid);
    if (!meta) {
        engine::Debug::LogError("Upgrade panel: character " + std::to_string(characterId) +
                                " at level " + std::to_string(upgradeid) +
                                " is not in the catalogue.");
        return;
    }
    if (withName)
        if (engine::Text* t = TroopName.Get()) t->text = meta->CharacterName;
    // A reference into meta, which stays alive until the function returns.
    const CharacterAttribute& stats = *meta->CharacterAttributes;
    if (engine::Text* t = Health.Get()) t->text = FormatStat(stats.Health);
    if (engine::Text* t = Damage.Get()) t->text = FormatStat(stats.Damage);
    if (engine::Text* t = Speed.Get()) t->text = FormatStat(stats.Speed);
    if (engine::Text* t = Level.Get()) {
        const auto& list = GameMeta::GetMetaList();
        // Indexing by character id relies on the lookup above, which has already returned for an
        // id outside the catalogue.
        const size_t levels = list[static_cast<size_t>(characterId)].CharacterAttributes.size();
        // Levels count from 0 inside and from 1 on screen: upgradeid 1 of four levels reads "LEVEL
        // 2/4".
        t->text = "LEVEL " + std::to_string(upgradeid + 1) + "/" + std::to_string(levels);
    }
    engine::Image* icon = Icon.Get();
    if (!icon || !SaveData::Instance) return;
    // Another faction value leaves the icon as it is.
    switch (SaveData::Instance->Type) {
        case TeamType::USPolice:
            icon->sprite = CatalogueAssets::FindIcon(meta->IconTeamA);
            break;
        case TeamType::Mob:
            icon->sprite = CatalogueAssets::FindIcon(meta->IconTeamB);
            break;
    }
}

}  // namespace game
