/*
 * Turns a catalogue entry into panel text and into the choice that the next placement reads from
 * the game state. Showing a character first proves that the entry exists, then fills whichever
 * labels are attached, and finally calls the static choosing step, which can also be used without
 * a panel. The formatters hold no state.
 */
#include "game/placement/ShowSpecificationOfArmyMan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/Debug.h"
#include "game/catalogue/GameMeta.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"

namespace game {

std::string ShowSpecificationOfArmyMan::FormatNumber(float value) {
    // Plain digits for every stat a character can have; exponents only for absurd magnitudes.
    char buf[64];
    // Fixed notation below 1e15 fits the buffer even for the tiniest floats, which need about 50
    // characters. NaN fails both comparisons and takes the general form.
    const bool plain = value > -1e15f && value < 1e15f;
    auto [end, ec] = plain ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                           : std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::shared_ptr<CharacterMeta> ShowSpecificationOfArmyMan::Choose(int characterid, int upgradeid) {
    std::shared_ptr<CharacterMeta> meta = GameMeta::GetCharacterMeta(characterid, upgradeid);
    // Leaving before the first write keeps the previous choice whole: template, entry, id, price
    // and upgrade must always describe the same character.
    if (!meta) return nullptr;
    engine::Template recipe;
    if (const SaveData* save = SaveData::Instance.get())
        recipe = save->Type == TeamType::USPolice ? meta->TemplateTeamA : meta->TemplateTeamB;
    GameManager& gm = GameManager::Instance();
    gm.Template_to_Instantiate = recipe;
    gm.MetaOfPlayer = meta;
    gm.characterId = characterid;
    gm.PriceOfObjectToInstantiate = meta->CharacterAttributes->CoinsPrice;
    gm.UpgradeId = upgradeid;
    return meta;
}

std::string ShowSpecificationOfArmyMan::FormatDelay(float attackDelay) {
    char buf[32];
    // A delay of 6 gives 6 / 30, shown as "0.20 s"; a negative delay shows as "0.00 s".
    std::snprintf(buf, sizeof buf, "%.2f s", std::max(0.0f, attackDelay) / 30.0f);
    return buf;
}

std::string ShowSpecificationOfArmyMan::FormatReach(float attackRange) {
    char buf[32];
    const float reach = std::sqrt(std::max(0.0f, attackRange) * 0.5f);
    // A range of 800 gives the root of 400, "20 m"; 50 gives "5.0 m". The test uses the unrounded
    // reach, so 9.96 still takes one decimal and reads "10.0 m".
    std::snprintf(buf, sizeof buf, reach < 10.0f ? "%.1f m" : "%.0f m", reach);
    return buf;
}

void ShowSpecificationOfArmyMan::ShowSpecification(int characterid, int upgradeid) {
    std::shared_ptr<CharacterMeta> meta = GameMeta::GetCharacterMeta(characterid, upgradeid);
    if (!meta) {
        engine::Debug::LogError("The roster asked for character " + std::to_string(characterid) +
                                " at upgrade " + std::to_string(upgradeid) +
                                ", which the catalogue does not hold; the choice is unchanged.");
        return;
    }
    const CharacterAttribute& a = *meta->CharacterAttributes;
    if (damage) damage->text = FormatNumber(a.Damage);
    if (speed) speed->text = FormatNumber(a.Speed);
    if (damageRate) damageRate->text = FormatDelay(a.AttackDelay);
    if (health) health->text = FormatNumber(a.Health);
    if (characterName) characterName->text = meta->CharacterName;
    if (role) role->text = CharacterTypeName(meta->CharacterType);
    if (price) price->text = std::to_string(a.CoinsPrice);
    if (range) range->text = FormatReach(a.AttackRange);

    Choose(characterid, upgradeid);
    // Copied back only after the choosing step has stored the template for the player's faction.
    template_to_Instantiate = GameManager::Instance().Template_to_Instantiate;
}

void ShowSpecificationOfArmyMan::ShowSpecification() {
    engine::Debug::Log(kUnlockFirst);
}

}  // namespace game
